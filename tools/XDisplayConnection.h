#pragma once

#include <X11/Xlib.h>

// A connection of the host's own to the X server that DISPLAY names, apart from JUCE's and the plug-in's.
class XDisplayConnection
{
public:
    // Throws HostError when the server cannot be reached.
    XDisplayConnection();
    ~XDisplayConnection();

    XDisplayConnection (const XDisplayConnection&) = delete;
    XDisplayConnection& operator= (const XDisplayConnection&) = delete;

    Display* get() const noexcept { return display; }

    static ::Window windowOf (void* nativeWindowHandle);

private:
    Display* display = nullptr;
};

/*
 * Wraps one Xlib connection, opened from DISPLAY in the constructor and closed in the destructor.
 * windowOf turns a native window handle into an X Window id.
 */
#include "XDisplayConnection.h"

#include "HostError.h"

XDisplayConnection::XDisplayConnection()
    : display (XOpenDisplay (nullptr))
{
    if (display == nullptr)
        throw HostError ("cannot open the X display '" + juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}) + "'");
}

XDisplayConnection::~XDisplayConnection()
{
    XCloseDisplay (display);
}

::Window XDisplayConnection::windowOf (void* nativeWindowHandle)
{
    // The handle carries the window id as its integer value, not as an address to dereference.
    return static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (nativeWindowHandle));
}

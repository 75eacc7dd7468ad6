#pragma once

#include <sys/types.h>

// An Xvfb server of our own for a machine without a display; DISPLAY points at it while it lives.
class VirtualDisplay
{
public:
    // Throws HostError when Xvfb cannot be started.
    VirtualDisplay();
    ~VirtualDisplay();

    VirtualDisplay (const VirtualDisplay&) = delete;
    VirtualDisplay& operator= (const VirtualDisplay&) = delete;

private:
    void stop();

    pid_t serverId = -1;
};

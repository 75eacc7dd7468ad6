#pragma once

#include <ctime>

// The share of one core that the thread which made this has used since, read from that
// thread's own CPU clock: other threads of the host and the plug-in, and other processes on
// the machine, do not count.
class ThreadLoad
{
public:
    // Throws HostError when the system gives no clock for the calling thread.
    ThreadLoad();

    double elapsedSeconds() const;

    // CPU seconds over elapsed seconds: 1 for a thread that never waited.
    double coreShare() const;

private:
    clockid_t threadClock {};
    double cpuStart = 0.0;
    double wallStart = 0.0;
};

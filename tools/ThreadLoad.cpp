/*
 * Compares the constructing thread's CPU time with monotonic wall time, both measured from
 * construction. The thread's clock id is fixed in the constructor, so coreShare measures that
 * thread even when it is called from another one.
 */
#include "ThreadLoad.h"

#include "HostError.h"

#include <pthread.h>

namespace
{
double secondsOn (clockid_t clock)
{
    timespec now {};
    clock_gettime (clock, &now);
    // Seconds and nanoseconds are joined into one value in seconds.
    return static_cast<double> (now.tv_sec) + 1.0e-9 * static_cast<double> (now.tv_nsec);
}
} // namespace

ThreadLoad::ThreadLoad()
{
    if (pthread_getcpuclockid (pthread_self(), &threadClock) != 0)
        throw HostError ("the system gives no CPU clock for the message thread");

    cpuStart = secondsOn (threadClock);
    wallStart = secondsOn (CLOCK_MONOTONIC);
}

double ThreadLoad::elapsedSeconds() const
{
    return secondsOn (CLOCK_MONOTONIC) - wallStart;
}

double ThreadLoad::coreShare() const
{
    const auto elapsed = elapsedSeconds();
    // Returns 0 when no time has passed instead of dividing by zero. For example, 0.3 CPU seconds
    // over 2 seconds gives 0.15.
    return elapsed > 0.0 ? (secondsOn (threadClock) - cpuStart) / elapsed : 0.0;
}

#pragma once

// The host's message loop, run as a DAW runs its own: the thread sleeps until an event, a
// plug-in's timer or a message wakes it. The framework's timed loop instead polls every
// millisecond, which would count as the plug-in's load on the message thread.
namespace MessageLoop
{
void runFor (double seconds);
} // namespace MessageLoop

#include "MessageLoop.h"

#include <juce_events/juce_events.h>

// The framework's own blocking step of its Linux loop: it waits in poll() on every registered
// descriptor, the plug-in's included, and dispatches what woke it. Not in the public headers.
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace
{
// Fires once, through the loop itself, so the wait for the next event ends on time.
class Deadline final : private juce::Timer
{
public:
    explicit Deadline (double seconds) { startTimer (juce::jmax (1, juce::roundToInt (seconds * 1000.0))); }
    ~Deadline() override { stopTimer(); }

    bool passed() const noexcept { return reached; }

private:
    void timerCallback() override
    {
        reached = true;
        stopTimer();
    }

    bool reached = false;
};
} // namespace

void MessageLoop::runFor (double seconds)
{
    const Deadline deadline (seconds);

    while (! deadline.passed())
        juce::detail::dispatchNextMessageOnSystemQueue (false);
}

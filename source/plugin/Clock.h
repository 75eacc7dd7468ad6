#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Milliseconds, steadily rising: what measures the pauses between edits. Tests hand in clocks of their own.
using Clock = std::function<double()>;

inline double steadyClock()
{
    return juce::Time::getMillisecondCounterHiRes();
}

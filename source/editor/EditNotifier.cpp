/*
 * Holds the time of the first untold step and clears it on every notice, so each notice covers all
 * steps before it.
 */
#include "EditNotifier.h"

#include <juce_core/juce_core.h>

EditNotifier::EditNotifier (std::function<void()> tellHostFunction, Clock clock)
    : tellHost (std::move (tellHostFunction)), now (std::move (clock))
{
}

EditNotifier::~EditNotifier()
{
    if (untoldStepSince.has_value())
        tell();
}

void EditNotifier::editFinished()
{
    tell();
}

void EditNotifier::stepTaken()
{
    if (! untoldStepSince.has_value())
        untoldStepSince = now();
}

void EditNotifier::tellDueStep()
{
    // Timed from the run's first step, so a steady run is told once each interval.
    if (untoldStepSince.has_value() && now() - *untoldStepSince >= stepIntervalMs)
        tell();
}

double EditNotifier::steadyClock()
{
    return juce::Time::getMillisecondCounterHiRes();
}

void EditNotifier::tell()
{
    // One notice covers every step before it.
    untoldStepSince.reset();
    tellHost();
}

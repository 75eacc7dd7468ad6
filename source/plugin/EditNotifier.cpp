#include "EditNotifier.h"

EditNotifier::EditNotifier (std::function<void()> tellHostFunction, Clock clock)
    : tellHost (std::move (tellHostFunction)), now (std::move (clock))
{
}

EditNotifier::~EditNotifier()
{
    if (untoldStepSince.has_value())
        tell();
}

// A drag's moves wait for its release; a run ending has been told already unless a step still waits.
void EditNotifier::documentChanged (const BandDocument::Change& change)
{
    using Why = BandDocument::Change::Why;
    const auto isRun = change.gesture.kind == BandDocument::Gesture::Kind::wheel;

    switch (change.why)
    {
        case Why::editing:
            if (isRun)
                stepTaken();
            break;

        case Why::finished:
            if (! isRun || untoldStepSince.has_value())
                editFinished();
            break;

        case Why::undone:
        case Why::redone:
            editFinished();
            break;

        case Why::restored:
            break;
    }
}

void EditNotifier::editFinished()
{
    tell();
}

void EditNotifier::stepTaken()
{
    if (untoldStepSince.has_value())
        return;

    untoldStepSince = now();
    startTimer (pollMs);
}

void EditNotifier::tellDueStep()
{
    if (untoldStepSince.has_value() && now() - *untoldStepSince >= stepIntervalMs)
        tell();
}

double EditNotifier::steadyClock()
{
    return juce::Time::getMillisecondCounterHiRes();
}

void EditNotifier::timerCallback()
{
    tellDueStep();
}

void EditNotifier::tell()
{
    // One notice covers every step before it.
    untoldStepSince.reset();
    stopTimer();
    tellHost();
}

/*
 * Turns project changes into calls of tellHost. Finished edits, undo, redo and display choices
 * call it at once. A wheel run's first untold edit stores its time in untoldSince, and the timer
 * polls every pollMs until noticeIntervalMs has passed. tell clears that time and stops the timer,
 * so one notice covers the run so far.
 */
#include "EditNotifier.h"

EditNotifier::EditNotifier (std::function<void()> tellHostFunction, Clock clock)
    : tellHost (std::move (tellHostFunction)), now (std::move (clock))
{
}

EditNotifier::~EditNotifier()
{
    // An edit still waiting is told before the notifier goes.
    if (untoldSince.has_value())
        tell();
}

// A drag's moves wait for its release; a run ending has been told already unless an edit still waits.
void EditNotifier::projectChanged (const ProjectChange& change)
{
    using Why = ProjectChange::Why;
    const auto isRun = change.gesture.kind == EditGesture::Kind::wheel;

    switch (change.why)
    {
        case Why::editing:
            if (isRun)
                runEdited();
            break;

        case Why::finished:
            if (! isRun || untoldSince.has_value())
                editFinished();
            break;

        case Why::undone:
        case Why::redone:
        case Why::displayChosen:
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

void EditNotifier::runEdited()
{
    if (untoldSince.has_value())
        return;

    // Only the first untold edit sets the time, so edits 30 ms apart are told once, when a poll
    // finds that 100 ms have passed.
    untoldSince = now();
    startTimer (pollMs);
}

void EditNotifier::tellDueNotice()
{
    if (untoldSince.has_value() && now() - *untoldSince >= noticeIntervalMs)
        tell();
}

void EditNotifier::timerCallback()
{
    tellDueNotice();
}

void EditNotifier::tell()
{
    // One notice covers every edit before it.
    untoldSince.reset();
    stopTimer();
    tellHost();
}

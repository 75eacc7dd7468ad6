#include "BandDocument.h"

BandDocument::BandDocument (BandStore& bandStore, Clock clock) : store (bandStore), now (std::move (clock))
{
}

BandState BandDocument::getState() const
{
    const juce::ScopedLock scopedLock (stateLock);
    return current;
}

bool BandDocument::apply (const BandEdit& edit, Step step)
{
    auto next = edit.appliedTo (current);

    if (! next.has_value())
        return false;

    if (joinsLastStep (edit, step))
        steps.extendLast (*next);
    else
        steps.record (edit.name(), current);

    openStep = OpenStep { edit.name(), now() };
    change (std::move (*next));
    return true;
}

bool BandDocument::joinsLastStep (const BandEdit& edit, Step step) const
{
    if (step == Step::own || ! openStep.has_value() || openStep->name != edit.name() || ! steps.canUndo())
        return false;

    return step == Step::sameGesture || now() - openStep->lastEditMs < runGapMs;
}

void BandDocument::restore (const BandState& state)
{
    const auto opensProject = ! restoredBefore && ! steps.canUndo();
    restoredBefore = true;

    if (! opensProject)
    {
        apply (BandEdit::replace (state));
        return;
    }

    openStep.reset();
    change (state);
}

bool BandDocument::undo()
{
    auto previous = steps.undo (current);

    if (! previous.has_value())
        return false;

    openStep.reset();
    change (std::move (*previous));
    return true;
}

bool BandDocument::redo()
{
    auto next = steps.redo (current);

    if (! next.has_value())
        return false;

    openStep.reset();
    change (std::move (*next));
    return true;
}

void BandDocument::addListener (Listener* listener) { listeners.add (listener); }
void BandDocument::removeListener (Listener* listener) { listeners.remove (listener); }

double BandDocument::steadyClock()
{
    return juce::Time::getMillisecondCounterHiRes();
}

void BandDocument::change (BandState next)
{
    {
        const juce::ScopedLock scopedLock (stateLock);
        current = std::move (next);
    }

    store.install (current);
    listeners.call ([] (Listener& l) { l.documentChanged(); });
}

/*
 * Holds the current band state and its undo history. apply turns an edit into a new state and
 * records or extends a step; change then stores the state under the lock, installs it in the store
 * and tells the listeners. A restore on the message thread goes straight through takeRestored.
 * From another thread, it is parked in pendingRestore and installed in the store at once, and
 * handleAsyncUpdate takes it in later. openStep keeps the name and time of the last edit so that a
 * drag or a run can join the step before it.
 */
#include "BandDocument.h"

namespace
{
bool isMessageThread()
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // Without a MessageManager, every caller counts as the message thread, so restores are taken
    // at once.
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}
} // namespace

BandDocument::BandDocument (BandStore& bandStore, Clock clock) : store (bandStore), now (std::move (clock))
{
}

BandDocument::~BandDocument()
{
    cancelPendingUpdate();
}

// A restore still on its way to the message thread is what the host saves meanwhile.
BandState BandDocument::getState() const
{
    const juce::ScopedLock scopedLock (stateLock);
    return pendingRestore.value_or (current);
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

    // This is refreshed on every applied edit, so a run is measured from its latest edit: edits at
    // 0, 400 and 800 ms all join.
    openStep = OpenStep { edit.name(), now() };
    change (std::move (*next));
    return true;
}

bool BandDocument::joinsLastStep (const BandEdit& edit, Step step) const
{
    if (step == Step::own || ! openStep.has_value() || openStep->name != edit.name() || ! steps.canUndo())
        return false;

    // A sameGesture edit joins whatever the gap. A run joins only when the gap is under runGapMs,
    // so a 600 ms pause starts a new step.
    return step == Step::sameGesture || now() - openStep->lastEditMs < runGapMs;
}

void BandDocument::restore (const BandState& state)
{
    if (isMessageThread())
    {
        takeRestored (state);
        return;
    }

    {
        const juce::ScopedLock scopedLock (stateLock);
        // The state is parked before it is installed, so a save during the wait returns the
        // restored state.
        pendingRestore = state;
    }

    store.install (state);
    triggerAsyncUpdate();
}

void BandDocument::handleAsyncUpdate()
{
    std::optional<BandState> restored;

    {
        const juce::ScopedLock scopedLock (stateLock);
        // Swapping takes and clears the state in one locked step. When two restores arrive first,
        // only the later one is taken.
        restored.swap (pendingRestore);
    }

    if (restored.has_value())
        takeRestored (*restored);
}

void BandDocument::takeRestored (const BandState& state)
{
    {
        const juce::ScopedLock scopedLock (stateLock);
        pendingRestore.reset();
    }

    // Only a first restore with nothing to undo skips the history.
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
    return goTo (steps.undo (current));
}

bool BandDocument::redo()
{
    return goTo (steps.redo (current));
}

// A step taken back or done again starts no gesture that later edits could join.
bool BandDocument::goTo (std::optional<BandState> state)
{
    if (! state.has_value())
        return false;

    openStep.reset();
    change (std::move (*state));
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

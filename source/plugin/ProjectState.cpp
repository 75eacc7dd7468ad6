#include "ProjectState.h"

#include <utility>

namespace
{
bool isMessageThread()
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}
} // namespace

ProjectState::ProjectState (BandStore& bandStore, Clock clock, std::function<void()> tellHost)
    : store (bandStore), now (clock), hostNotifier (std::move (tellHost), clock)
{
    addListener (&hostNotifier);
}

ProjectState::~ProjectState()
{
    cancelPendingUpdate();
    removeListener (&hostNotifier);
}

Cascade ProjectState::designs() const
{
    return store.installedCascade();
}

SavedState ProjectState::getState() const
{
    const juce::ScopedLock scopedLock (sharedLock);
    return { store.installedState(), savedDisplay };
}

void ProjectState::begin (const Gesture& gesture)
{
    if (open.has_value())
        end (open->gesture.source);

    open = OpenGesture { gesture, bandState };
}

// The step is kept from the gesture's first edit, so the history shows it while the gesture goes on;
// an edit that brings the state back where the gesture began takes the step away again.
bool ProjectState::edit (const Gesture& gesture, const BandEdit& edit)
{
    if (! open.has_value() || open->gesture != gesture)
        return false;

    auto next = edit.appliedTo (bandState);

    if (! next.has_value())
        return false;

    if (open->leftStep)
        steps.extendLast (*next);
    else
        steps.record (edit.name(), bandState);

    open->leftStep = *next != open->start;
    open->lastEditMs = now();
    bandState = std::move (*next);
    publish ({ Change::Why::editing, gesture });
    return true;
}

void ProjectState::end (const void* source)
{
    if (! open.has_value() || open->gesture.source != source)
        return;

    const auto ended = *std::exchange (open, std::nullopt);

    if (ended.leftStep)
        tell ({ Change::Why::finished, ended.gesture });
}

bool ProjectState::apply (const BandEdit& edit, const void* source)
{
    const Gesture single { Gesture::Kind::single, 0, source };
    begin (single);
    const auto changed = this->edit (single, edit);
    end (source);
    return changed;
}

bool ProjectState::turn (const Gesture& run, const BandEdit& edit)
{
    if (! open.has_value() || open->gesture != run || now() - open->lastEditMs >= runGapMs)
        begin (run);

    return this->edit (run, edit);
}

bool ProjectState::choose (const DisplayChoices& choices)
{
    if (choices == displayChoices)
        return false;

    showDisplay (choices);
    tell ({ Change::Why::displayChosen, {} });
    return true;
}

void ProjectState::restore (const SavedState& state)
{
    if (isMessageThread())
    {
        takeRestored (state, true);
        return;
    }

    {
        const juce::ScopedLock scopedLock (sharedLock);
        pendingRestore = state;
        savedDisplay = state.display;
    }

    store.install (state.bands);
    triggerAsyncUpdate();
}

void ProjectState::handleAsyncUpdate()
{
    std::optional<SavedState> restored;

    {
        const juce::ScopedLock scopedLock (sharedLock);
        restored.swap (pendingRestore);
    }

    // Already in the store, unless an edit came in between.
    if (restored.has_value())
        takeRestored (*restored, store.installedState() != restored->bands);
}

// A restore ends any gesture under way without a word: the restore is what the listeners hear. The
// display choices come back with the bands, but only the bands make a step.
void ProjectState::takeRestored (const SavedState& state, bool install)
{
    {
        const juce::ScopedLock scopedLock (sharedLock);
        pendingRestore.reset();
    }

    const auto opensProject = ! restoredBefore && ! steps.canUndo();
    restoredBefore = true;
    open.reset();

    if (! opensProject)
    {
        if (state.bands == bandState && state.display == displayChoices)
            return;

        if (state.bands != bandState)
            steps.record (BandEdit::replaceName, bandState);
    }

    bandState = state.bands;
    showDisplay (state.display);
    publish ({ Change::Why::restored, {} }, install);
}

bool ProjectState::undo()
{
    return goTo (steps.undo (bandState), Change::Why::undone);
}

bool ProjectState::redo()
{
    return goTo (steps.redo (bandState), Change::Why::redone);
}

// A step taken back or done again ends any gesture, so that later edits make a step of their own.
bool ProjectState::goTo (std::optional<BandState> state, Change::Why why)
{
    if (! state.has_value())
        return false;

    open.reset();
    bandState = std::move (*state);
    publish ({ why, {} });
    return true;
}

void ProjectState::addListener (Listener* listener) { listeners.add (listener); }
void ProjectState::removeListener (Listener* listener) { listeners.remove (listener); }

void ProjectState::showDisplay (const DisplayChoices& choices)
{
    displayChoices = choices;
    const juce::ScopedLock scopedLock (sharedLock);
    savedDisplay = choices;
}

void ProjectState::publish (const Change& why, bool install)
{
    if (install)
        store.install (bandState);

    tell (why);
}

void ProjectState::tell (const Change& why)
{
    listeners.call ([&why] (Listener& l) { l.projectChanged (why); });
}

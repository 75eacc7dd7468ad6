#include "BandDocument.h"

#include <utility>

namespace
{
bool isMessageThread()
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}
} // namespace

bool BandDocument::Gesture::operator== (const Gesture& other) const noexcept
{
    return kind == other.kind && band == other.band && source == other.source;
}

BandDocument::BandDocument (BandStore& bandStore, Clock clock) : store (bandStore), now (std::move (clock))
{
}

BandDocument::~BandDocument()
{
    cancelPendingUpdate();
}

BandState BandDocument::getState() const
{
    return store.installedState();
}

void BandDocument::begin (const Gesture& gesture)
{
    if (open.has_value())
        end (open->gesture.source);

    open = OpenGesture { gesture, current };
}

// The step is kept from the gesture's first edit, so the history shows it while the gesture goes on;
// an edit that brings the state back where the gesture began takes the step away again.
bool BandDocument::edit (const Gesture& gesture, const BandEdit& edit)
{
    if (! open.has_value() || open->gesture != gesture)
        return false;

    auto next = edit.appliedTo (current);

    if (! next.has_value())
        return false;

    if (open->leftStep)
        steps.extendLast (*next);
    else
        steps.record (edit.name(), current);

    open->leftStep = *next != open->start;
    open->lastEditMs = now();
    current = std::move (*next);
    publish ({ Change::Why::editing, gesture });
    return true;
}

void BandDocument::end (const void* source)
{
    if (! open.has_value() || open->gesture.source != source)
        return;

    const auto ended = *std::exchange (open, std::nullopt);

    if (ended.leftStep)
        tell ({ Change::Why::finished, ended.gesture });
}

bool BandDocument::apply (const BandEdit& edit, const void* source)
{
    const Gesture single { Gesture::Kind::single, 0, source };
    begin (single);
    const auto changed = this->edit (single, edit);
    end (source);
    return changed;
}

bool BandDocument::turn (const Gesture& run, const BandEdit& edit)
{
    if (! open.has_value() || open->gesture != run || now() - open->lastEditMs >= runGapMs)
        begin (run);

    return this->edit (run, edit);
}

void BandDocument::restore (const BandState& state)
{
    if (isMessageThread())
    {
        takeRestored (state, true);
        return;
    }

    {
        const juce::ScopedLock scopedLock (pendingLock);
        pendingRestore = state;
    }

    store.install (state);
    triggerAsyncUpdate();
}

void BandDocument::handleAsyncUpdate()
{
    std::optional<BandState> restored;

    {
        const juce::ScopedLock scopedLock (pendingLock);
        restored.swap (pendingRestore);
    }

    // Already in the store, unless an edit came in between.
    if (restored.has_value())
        takeRestored (*restored, store.installedState() != *restored);
}

// A restore ends any gesture under way without a word: the restore is what the listeners hear.
void BandDocument::takeRestored (const BandState& state, bool install)
{
    {
        const juce::ScopedLock scopedLock (pendingLock);
        pendingRestore.reset();
    }

    const auto opensProject = ! restoredBefore && ! steps.canUndo();
    restoredBefore = true;
    open.reset();

    if (! opensProject)
    {
        if (state == current)
            return;

        steps.record (BandEdit::replaceName, current);
    }

    current = state;
    publish ({ Change::Why::restored, {} }, install);
}

bool BandDocument::undo()
{
    return goTo (steps.undo (current), Change::Why::undone);
}

bool BandDocument::redo()
{
    return goTo (steps.redo (current), Change::Why::redone);
}

// A step taken back or done again ends any gesture, so that later edits make a step of their own.
bool BandDocument::goTo (std::optional<BandState> state, Change::Why why)
{
    if (! state.has_value())
        return false;

    open.reset();
    current = std::move (*state);
    publish ({ why, {} });
    return true;
}

void BandDocument::addListener (Listener* listener) { listeners.add (listener); }
void BandDocument::removeListener (Listener* listener) { listeners.remove (listener); }

void BandDocument::publish (const Change& why, bool install)
{
    if (install)
        store.install (current);

    tell (why);
}

void BandDocument::tell (const Change& why)
{
    listeners.call ([&why] (Listener& l) { l.documentChanged (why); });
}

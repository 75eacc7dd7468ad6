/*
 * Tests EditHistory's step stack. record stores a named state, and extendLast folds a continuing
 * gesture into the latest step. undo and redo take the current state and return the one to move
 * to, or nothing at either end. The history keeps only the latest maxSteps steps.
 */
#include "model/EditHistory.h"

#include <gtest/gtest.h>

namespace
{
// One enabled bell band at 1000 Hz, so states differ only by gain and compare by value.
BandState stateWithGain (float gainDb)
{
    return { { { 1000.0f, gainDb, 1.0f, Band::Bell, true } }, true };
}
} // namespace

// Undo and redo walk back and forth over the same states, each step keeping its name on whichever
// side it lies.
TEST (EditHistory, UndoAndRedoCrossTheSameStepsBackAndForth)
{
    EditHistory history;
    const auto a = stateWithGain (1.0f), b = stateWithGain (2.0f), c = stateWithGain (3.0f);
    history.record ("first", a);
    history.record ("second", b);

    // undo(c) returns b, the state recorded last, and keeps c so that the later redo(b) can return
    // it.
    EXPECT_EQ (history.undo (c), b);
    EXPECT_EQ (history.nextUndoName(), "first");
    EXPECT_EQ (history.nextRedoName(), "second");
    EXPECT_EQ (history.undo (b), a);
    // At the bottom, undo returns nothing and the next undo name is an empty string.
    EXPECT_FALSE (history.undo (a).has_value());
    EXPECT_EQ (history.nextUndoName(), juce::String());

    EXPECT_EQ (history.redo (a), b);
    EXPECT_EQ (history.redo (b), c);
    EXPECT_FALSE (history.redo (c).has_value());
    EXPECT_EQ (history.nextRedoName(), juce::String());
}

TEST (EditHistory, ANewStepDropsWhatCouldBeDoneAgain)
{
    EditHistory history;
    history.record ("first", stateWithGain (1.0f));
    ASSERT_TRUE (history.undo (stateWithGain (2.0f)).has_value());
    ASSERT_TRUE (history.canRedo());

    // Recording after an undo clears the redo side, even though the recorded state equals one
    // undone before.
    history.record ("other", stateWithGain (1.0f));
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (history.nextUndoName(), "other");
}

// A gesture that ends where it began leaves no step behind; one that went elsewhere keeps it.
TEST (EditHistory, ExtendingTheLastStepBackToWhereItBeganRemovesIt)
{
    EditHistory history;
    history.record ("earlier", stateWithGain (0.0f));
    history.record ("drag", stateWithGain (1.0f));

    history.extendLast (stateWithGain (2.0f));
    EXPECT_EQ (history.nextUndoName(), "drag");

    // Gain 1 is the state "drag" recorded, so the gesture has come back to where it began and the
    // step is removed, leaving "earlier" on top.
    history.extendLast (stateWithGain (1.0f));
    EXPECT_EQ (history.nextUndoName(), "earlier");
}

TEST (EditHistory, KeepsTheLatestStepsUpToItsLimit)
{
    EditHistory history;

    // Records maxSteps + 1 steps with gains 0 to maxSteps; the first one, gain 0, has to be pushed
    // out.
    for (size_t i = 0; i <= EditHistory::maxSteps; ++i)
        history.record ("step " + juce::String (static_cast<int> (i)), stateWithGain (static_cast<float> (i)));

    auto current = stateWithGain (-1.0f);
    size_t undone = 0;

    // Undoes until nothing is left, passing each returned state as the next current one.
    while (const auto previous = history.undo (current))
    {
        current = *previous;
        ++undone;
    }

    EXPECT_EQ (undone, EditHistory::maxSteps);
    EXPECT_EQ (current, stateWithGain (1.0f)) << "the oldest step went";
}

#pragma once

#include "BandState.h"

#include <deque>
#include <optional>
#include <vector>

// The steps that can be taken back and done again, each kept as the whole state on its other side:
// a band list is small, so a snapshot is cheap and gives back exactly what was there.
class EditHistory
{
public:
    static constexpr size_t maxSteps = 100;

    // A new step, taken from this state; the steps that could be done again go.
    void record (const juce::String& name, const BandState& before);

    // Folds a later change into the last step; a step that ends where it began goes.
    void extendLast (const BandState& after);

    // The state to go to, and the step moved to the other side; nothing at the end of the history.
    std::optional<BandState> undo (const BandState& current);
    std::optional<BandState> redo (const BandState& current);

    bool canUndo() const noexcept { return ! undoSteps.empty(); }
    bool canRedo() const noexcept { return ! redoSteps.empty(); }

    // Empty when there is no such step.
    juce::String nextUndoName() const;
    juce::String nextRedoName() const;

private:
    struct Step
    {
        juce::String name;
        BandState state;
    };

    template <typename From, typename To>
    static std::optional<BandState> crossOver (From& from, To& to, const BandState& current);

    std::deque<Step> undoSteps;
    std::vector<Step> redoSteps;
};

/*
 * Keeps undo and redo stacks of whole states. record pushes the state from before an edit and
 * empties the redo side; undo and redo hand back the top of one side while pushing the current
 * state onto the other under the same name.
 */
#include "EditHistory.h"

void EditHistory::record (const juce::String& name, const BandState& before)
{
    undoSteps.push_back ({ name, before });
    redoSteps.clear();

    // Past 100 steps the oldest goes from the front, which is why the undo side is a deque.
    if (undoSteps.size() > maxSteps)
        undoSteps.pop_front();
}

void EditHistory::extendLast (const BandState& after)
{
    // A drag that comes back to where it started leaves no step behind.
    if (canUndo() && undoSteps.back().state == after)
        undoSteps.pop_back();
}

std::optional<BandState> EditHistory::undo (const BandState& current)
{
    return crossOver (undoSteps, redoSteps, current);
}

std::optional<BandState> EditHistory::redo (const BandState& current)
{
    return crossOver (redoSteps, undoSteps, current);
}

// Takes the last step off one side and keeps it, with the state it leaves, on the other.
template <typename From, typename To>
std::optional<BandState> EditHistory::crossOver (From& from, To& to, const BandState& current)
{
    if (from.empty())
        return std::nullopt;

    auto step = std::move (from.back());
    from.pop_back();
    // The step keeps its name on the other side, so undoing "move band 2" offers "move band 2" to
    // redo.
    to.push_back ({ step.name, current });
    return std::move (step.state);
}

juce::String EditHistory::nextUndoName() const
{
    return canUndo() ? undoSteps.back().name : juce::String();
}

juce::String EditHistory::nextRedoName() const
{
    return canRedo() ? redoSteps.back().name : juce::String();
}

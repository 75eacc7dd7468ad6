#include "EditHistory.h"

void EditHistory::record (const juce::String& name, const BandState& before)
{
    undoSteps.push_back ({ name, before });
    redoSteps.clear();

    if (undoSteps.size() > maxSteps)
        undoSteps.pop_front();
}

void EditHistory::extendLast (const BandState& after)
{
    if (canUndo() && undoSteps.back().state == after)
        undoSteps.pop_back();
}

std::optional<BandState> EditHistory::undo (const BandState& current)
{
    if (! canUndo())
        return std::nullopt;

    auto step = std::move (undoSteps.back());
    undoSteps.pop_back();
    redoSteps.push_back ({ step.name, current });
    return std::move (step.state);
}

std::optional<BandState> EditHistory::redo (const BandState& current)
{
    if (! canRedo())
        return std::nullopt;

    auto step = std::move (redoSteps.back());
    redoSteps.pop_back();
    undoSteps.push_back ({ step.name, current });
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

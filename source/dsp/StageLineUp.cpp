#include "StageLineUp.h"

namespace
{
const FilterSlot outOfTheChain {};

// What a stage stands for when it is lined up with a request: what it ends at, but while it warms
// up unheard, what it plays, so that a request for that takes the warm-up back.
const FilterSlot& heardAs (const ChainStage& stage) noexcept
{
    return stage.glide.stage == SlotGlide::Stage::warming ? stage.playing : stage.target();
}

struct Alignment
{
    enum class Kind { stays, changes, leaves, comes };

    struct Step
    {
        Kind kind;
        size_t stage = 0, band = 0;
    };

    std::array<Step, maxStages + numHeardBands> steps;
    size_t size = 0;
};

template <typename Same>
Alignment align (size_t numPresent, size_t numWanted, Same&& same) noexcept
{
    std::array<std::array<unsigned char, numHeardBands + 1>, maxStages + 1> longest {};

    for (auto p = numPresent; p-- > 0;)
        for (auto w = numWanted; w-- > 0;)
            longest[p][w] = same (p, w) ? static_cast<unsigned char> (longest[p + 1][w + 1] + 1)
                                        : juce::jmax (longest[p + 1][w], longest[p][w + 1]);

    Alignment alignment;
    std::array<size_t, maxStages> leaving {};
    std::array<size_t, numHeardBands> coming {};
    size_t numLeaving = 0, numComing = 0;

    const auto closeGap = [&]
    {
        for (size_t i = 0; i < numLeaving; ++i)
            alignment.steps[alignment.size++] = { i < numComing ? Alignment::Kind::changes : Alignment::Kind::leaves, leaving[i], i < numComing ? coming[i] : 0 };

        for (auto i = numLeaving; i < numComing; ++i)
            alignment.steps[alignment.size++] = { Alignment::Kind::comes, 0, coming[i] };

        numLeaving = numComing = 0;
    };

    for (size_t p = 0, w = 0; p < numPresent || w < numWanted;)
    {
        if (p < numPresent && w < numWanted && same (p, w) && longest[p][w] == longest[p + 1][w + 1] + 1)
        {
            closeGap();
            alignment.steps[alignment.size++] = { Alignment::Kind::stays, p++, w++ };
        }
        else if (p < numPresent && (w == numWanted || longest[p + 1][w] >= longest[p][w + 1]))
        {
            leaving[numLeaving++] = p++;
        }
        else
        {
            coming[numComing++] = w++;
        }
    }

    closeGap();
    return alignment;
}

// The stages in their new order, with the design each is asked to end at and where its memories
// come from; false where they do not fit, or a glide carrying several stages would be split.
bool placeStages (const ChainStages& stages, const Alignment& alignment, const std::array<size_t, maxStages>& present,
                  const std::array<const FilterSlot*, numHeardBands>& wanted, StageLineUp& lineUp) noexcept
{
    auto& next = lineUp.next;
    auto& targets = lineUp.targets;
    auto& sources = lineUp.sources;
    sources.fill (-1);
    size_t oldStage = 0;

    const auto keep = [&] (size_t old, const FilterSlot& target)
    {
        if (next.size == maxStages)
            return false;

        sources[next.size] = static_cast<int> (old);
        targets[next.size] = target;
        next.stages[next.size++] = stages.stages[old];
        return true;
    };

    // Stages already on their way out, or not yet heard, keep their places among the others, and leave.
    const auto keepOldStagesBefore = [&] (size_t end)
    {
        for (; oldStage < end; ++oldStage)
            if (! keep (oldStage, outOfTheChain))
                return false;

        return true;
    };

    for (size_t i = 0; i < alignment.size; ++i)
    {
        const auto& step = alignment.steps[i];

        if (step.kind == Alignment::Kind::comes)
        {
            if (next.size == maxStages)
                return false;

            targets[next.size] = *wanted[step.band];
            next.stages[next.size++] = {};
            continue;
        }

        const auto& target = step.kind == Alignment::Kind::leaves ? outOfTheChain : *wanted[step.band];

        if (! (keepOldStagesBefore (present[step.stage]) && keep (oldStage++, target)))
            return false;
    }

    if (! keepOldStagesBefore (stages.size))
        return false;

    for (size_t i = 0; i < next.size; ++i)
        for (size_t inner = 1; ! next.stages[i].glide.isSteady() && inner <= next.stages[i].glide.span; ++inner)
            if (i + inner >= next.size || sources[i + inner] != sources[i] + static_cast<int> (inner))
                return false;

    return true;
}

} // namespace

bool lineUpStages (const ChainStages& stages, const Cascade& requested, StageLineUp& lineUp) noexcept
{
    std::array<const FilterSlot*, numHeardBands> wanted {};
    std::array<size_t, maxStages> present {};
    size_t numWanted = 0, numPresent = 0;

    for (const auto& slot : requested)
        if (! slot.unused)
            wanted[numWanted++] = &slot;

    // Most blocks ask for what already plays or comes: they pay for no more than the comparison.
    auto unchanged = true;
    size_t numEnding = 0;

    for (size_t i = 0; unchanged && i < stages.size; ++i)
        if (const auto& target = stages.stages[i].target(); ! target.unused)
            unchanged = numEnding < numWanted && sameDesign (target, *wanted[numEnding++]);

    if (unchanged && numEnding == numWanted)
        return false;

    for (size_t i = 0; i < stages.size; ++i)
        if (! heardAs (stages.stages[i]).unused)
            present[numPresent++] = i;

    const auto same = [&] (size_t p, size_t w) { return sameDesign (heardAs (stages.stages[present[p]]), *wanted[w]); };
    lineUp.next = {};
    return placeStages (stages, align (numPresent, numWanted, same), present, wanted, lineUp);
}

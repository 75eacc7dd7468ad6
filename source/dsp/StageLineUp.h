#pragma once

#include "SlotGlide.h"

// The chain's stages lined up with the bands a request asks for: the longest run of bands that stay,
// in order, keeps its stages wherever they move; between two that stay, the old stages and the new
// bands pair up in order as changes, the rest of the old ones leave and the rest of the new ones come
// as new stages. A stage already on its way out keeps its place among the others.
struct StageLineUp
{
    ChainStages next;
    // The design each stage is asked to end at: unused for one that leaves.
    std::array<FilterSlot, maxStages> targets;
    // Where each stage's memories come from: an old stage, or none for a new one.
    std::array<int, maxStages> sources;
};

// Fills `lineUp` afresh; false when the request asks for what the stages play or are on their way to already, when the
// stages it needs do not fit, or when it would split a glide that carries several stages.
bool lineUpStages (const ChainStages& stages, const Cascade& requested, StageLineUp& lineUp) noexcept;

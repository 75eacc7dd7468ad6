#pragma once

#include "FilterSlot.h"

#include <array>
#include <cmath>

// How one stage of the chain moves from the design it plays to the one coming in. A design that
// must start from rest first warms up unheard on the stage's input, so that it has settled before it
// is heard; then the output glides from the old design's output to the new one's. Where the change
// reaches a band after it that rings, that band and those between run on a copy of their memories
// beside the new design (they are carried), and the output of the last of them glides instead, once
// they have settled on their new input too. Other stages' changes never wait for a glide.
struct SlotGlide
{
    enum class Stage { steady, warming, gliding, carried };

    Stage stage = Stage::steady;
    // Unused when the stage leaves the chain; a carried stage's own design, or its new one.
    FilterSlot incoming;
    // How many stages after this one the glide carries.
    size_t span = 0;
    // Gliding: the progress from 0 (the playing design) to 1 (the incoming one) before the block's
    // first frame, and its step per frame, negative while it turns back.
    double progress = 0.0, step = 0.0;
    // Warming: the samples left before the glide, and the glide's length.
    int warmUpLeft = 0, length = 0;

    bool isSteady() const noexcept { return stage == Stage::steady; }
};

// While bands are added, removed or moved between slots, a band that stays keeps running where it
// is, those leaving glide out in place and those coming glide in beside them: the chain may hold the
// stages of the old bands and the new ones, each a design with its glide.
inline constexpr size_t maxStages = 2 * numHeardBands;

struct ChainStage
{
    FilterSlot playing;
    SlotGlide glide;

    // What the stage plays once its glide is over, or once it has turned back.
    const FilterSlot& target() const noexcept
    {
        const auto turnsBack = glide.stage == SlotGlide::Stage::gliding && glide.step < 0.0;
        return glide.isSteady() || turnsBack ? playing : glide.incoming;
    }
};

struct ChainStages
{
    std::array<ChainStage, maxStages> stages;
    size_t size = 0;
};

// The new sound's share along a glide rises as the integral of a Hann window: its first and second
// derivatives start and end at zero, so the glide adds no corner of its own. Against a raised cosine
// of the same length it leaves 7 to 16 dB less above 2 kHz after a jump.
inline double glideShare (double progress) noexcept
{
    const auto t = juce::jlimit (0.0, 1.0, progress);
    return t - std::sin (juce::MathConstants<double>::twoPi * t) / juce::MathConstants<double>::twoPi;
}

// old + share * (new - old), exactly the old or the new sound at either end.
template <typename Sample>
Sample mixByShare (Sample oldSample, Sample newSample, double share) noexcept
{
    if (share <= 0.0)
        return oldSample;

    if (share >= 1.0)
        return newSample;

    return static_cast<Sample> (oldSample + share * (static_cast<double> (newSample) - oldSample));
}

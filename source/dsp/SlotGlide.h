#pragma once

#include "FilterSlot.h"

#include <array>
#include <cmath>

// The new sound's share along a glide rises as the integral of a Hann window: its first and second
// derivatives start and end at zero, so the glide adds no corner of its own. Against a raised cosine
// of the same length it leaves 7 to 16 dB less above 2 kHz after a jump.
inline double glideShare (double progress) noexcept
{
    const auto t = juce::jlimit (0.0, 1.0, progress);
    return t - std::sin (juce::MathConstants<double>::twoPi * t) / juce::MathConstants<double>::twoPi;
}

// Where a glide stands: the frames it has come out of its length, and which way it goes (1 towards
// the new sound, -1 back, 0 not at all). Counted in whole frames, so that its end is exactly the
// new sound whatever the blocks.
struct GlideProgress
{
    int position = 0, length = 1, direction = 0;

    // The new sound's share at a frame, counted from the block's first (0), once that frame is done.
    double shareAt (int frame) const noexcept
    {
        return glideShare (static_cast<double> (juce::jlimit (0, length, position + direction * (frame + 1))) / length);
    }

    void advance (int frames) noexcept { position = juce::jlimit (0, length, position + direction * frames); }
    bool hasArrived() const noexcept { return direction > 0 && position == length; }
    bool hasReturned() const noexcept { return direction < 0 && position == 0; }
};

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
    // Gliding: how far it has come, going back while it turns back; warming: the glide to come.
    GlideProgress progress;
    // Warming: the samples left before the glide.
    int warmUpLeft = 0;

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
        const auto turnsBack = glide.stage == SlotGlide::Stage::gliding && glide.progress.direction < 0;
        return glide.isSteady() || turnsBack ? playing : glide.incoming;
    }
};

struct ChainStages
{
    std::array<ChainStage, maxStages> stages;
    size_t size = 0;
};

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

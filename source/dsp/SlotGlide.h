#pragma once

#include "FilterSlot.h"

#include <array>
#include <cmath>
#include <complex>

// Where a glide stands: the frames it has come out of its length, and which way it goes (1 towards
// the new sound, -1 back, 0 not at all). Counted in whole frames, so that its end is exactly the
// new sound whatever the blocks.
struct GlideProgress
{
    int position = 0, length = 1, direction = 0;

    // The new sound's shares at `count` frames from `first` on (counted from the block's first), each
    // once that frame is done. The share rises as the integral of a Hann window, t - sin (2 pi t) / 2 pi:
    // its first and second derivatives start and end at zero, so the glide adds no corner of its own
    // (against a raised cosine of the same length it leaves 7 to 16 dB less above 2 kHz after a jump).
    // A turning phasor stands in for the sine at each frame.
    void sharesAt (int first, int count, double* shares) const noexcept
    {
        constexpr auto twoPi = juce::MathConstants<double>::twoPi;
        const auto turn = std::polar (1.0, twoPi * direction / length);
        auto phasor = std::polar (1.0, twoPi * (position + direction * (first + 1)) / length);

        for (int i = 0; i < count; ++i)
        {
            const auto frames = position + direction * (first + i + 1);
            shares[i] = frames >= length ? 1.0 : (frames <= 0 ? 0.0 : static_cast<double> (frames) / length - phasor.imag() / twoPi);
            phasor *= turn;
        }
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

#pragma once

#include "Band.h"

#include <array>

// What the product knows of each shape, in the order the menu offers them: the name it is shown by,
// the Q a new band of it starts at, and whether a gain or a slope means anything for it.
struct BandShape
{
    juce::int32 shape;
    const char* name;
    float startingQ;
    bool hasGain;
    bool hasSlope;

    // A band of this shape as a click or the menu adds it.
    Band startingBand (float frequencyHz, float gainDb) const noexcept;

    // Nothing for a value that is none of the shapes.
    static const BandShape* find (juce::int32 shape) noexcept;
    // A value that is none of the shapes is designed as a bell, and so shown as one.
    static const BandShape& of (juce::int32 shape) noexcept;
};

inline constexpr std::array<BandShape, 5> bandShapes { {
    { Band::Bell, "Bell", 1.0f, true, false },
    { Band::LowShelf, "Low shelf", 0.71f, true, false },
    { Band::HighShelf, "High shelf", 0.71f, true, false },
    { Band::LowCut, "Low cut", 0.71f, false, true },
    { Band::HighCut, "High cut", 0.71f, false, true },
} };

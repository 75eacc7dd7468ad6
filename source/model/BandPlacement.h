#pragma once

#include "Band.h"

#include <array>

// What the product knows of each placement, in the order the menu offers them: the name it is shown
// by and the letter that marks a band placed there (none for stereo, every band's default).
struct BandPlacement
{
    juce::int32 placement;
    const char* name;
    const char* letter;

    // Nothing for a value that is none of the placements.
    static const BandPlacement* find (juce::int32 placement) noexcept;
};

inline constexpr std::array<BandPlacement, 5> bandPlacements { {
    { Band::Stereo, "Stereo", "" },
    { Band::Left, "Left", "L" },
    { Band::Right, "Right", "R" },
    { Band::Mid, "Mid", "M" },
    { Band::Side, "Side", "S" },
} };

inline const BandPlacement* BandPlacement::find (juce::int32 placement) noexcept
{
    for (const auto& known : bandPlacements)
        if (known.placement == placement)
            return &known;

    return nullptr;
}

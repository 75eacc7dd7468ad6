#pragma once

#include "BandPlacement.h"
#include "BandShape.h"

#include <array>
#include <cmath>
#include <optional>

// The values a band can take, wherever they come from: a saved state, a gesture, a menu or a typed
// value. A band inside them lies on the plot, where it is drawn and taken hold of, and its filter
// is designed from the values it shows.
namespace BandRange
{
struct Limits
{
    float lowest;
    float highest;

    // A value inside stays exactly as it is, so a band that needs no holding keeps its every bit.
    float hold (float value) const { return juce::jlimit (lowest, highest, value); }
};

inline constexpr Limits frequencyHz { 20.0f, 20000.0f };
inline constexpr Limits gainDb { -18.0f, 18.0f };
inline constexpr Limits q { 0.1f, 10.0f };

// A cut's slopes in dB per octave, each a biquad section more than the one before.
inline constexpr std::array<juce::int32, 4> slopesDbPerOctave { 12, 24, 36, 48 };

// The nearest slope there is, a tie going to the gentler one.
inline juce::int32 holdSlope (juce::int32 slopeDbPerOctave)
{
    auto nearest = slopesDbPerOctave.front();

    for (const auto slope : slopesDbPerOctave)
        if (std::abs (static_cast<juce::int64> (slope) - slopeDbPerOctave) < std::abs (static_cast<juce::int64> (nearest) - slopeDbPerOctave))
            nearest = slope;

    return nearest;
}

inline bool hasFiniteValues (const Band& band)
{
    return std::isfinite (band.frequencyHz) && std::isfinite (band.gainDb) && std::isfinite (band.q);
}

// The band with each value held to its limits; nothing for a band with a value that is not a
// finite number, or a shape or placement that does not exist: that marks a damaged record rather
// than a setting, so no value can stand for it.
inline std::optional<Band> held (Band band)
{
    if (! hasFiniteValues (band) || BandShape::find (band.shape) == nullptr || BandPlacement::find (band.placement) == nullptr)
        return std::nullopt;

    band.frequencyHz = frequencyHz.hold (band.frequencyHz);
    band.gainDb = gainDb.hold (band.gainDb);
    band.q = q.hold (band.q);
    band.slopeDbPerOctave = holdSlope (band.slopeDbPerOctave);
    return band;
}
} // namespace BandRange

#pragma once

#include "model/BandRange.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// The frequencies the spectra are published at: evenly spaced in octaves over the plot's ten octaves
// from 20 Hz, fine enough that a peak between two points loses nothing visible.
namespace SpectrumGrid
{
inline constexpr float lowestHz = BandRange::frequencyHz.lowest;
inline constexpr int pointsPerOctave = 48;
inline constexpr int octaves = 10;
inline constexpr size_t size = static_cast<size_t> (pointsPerOctave * octaves + 1);

inline float frequencyOf (float point) noexcept
{
    return lowestHz * std::exp2 (point / static_cast<float> (pointsPerOctave));
}

// Where a frequency lies between the points, as a fractional point.
inline float pointOf (float frequencyHz) noexcept
{
    return static_cast<float> (pointsPerOctave) * std::log2 (frequencyHz / lowestHz);
}

// How many points, from the lowest, lie below a frequency: below half a stream's rate, all it can hold.
inline size_t pointsBelow (double frequencyHz) noexcept
{
    const auto point = std::ceil (static_cast<double> (pointsPerOctave) * std::log2 (frequencyHz / lowestHz));
    return point <= 0.0 ? 0 : std::min (size, static_cast<size_t> (point));
}
} // namespace SpectrumGrid

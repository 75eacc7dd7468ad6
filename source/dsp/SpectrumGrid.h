#pragma once

#include <cmath>
#include <cstddef>

// The frequencies the spectra are published at: evenly spaced in octaves over the plot's ten octaves
// from 20 Hz, fine enough that a peak between two points loses nothing visible.
namespace SpectrumGrid
{
inline constexpr float lowestHz = 20.0f;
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
} // namespace SpectrumGrid

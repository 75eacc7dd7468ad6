/*
 * Looks shapes up in the bandShapes table and answers the questions a Band asks about its own
 * shape.
 */
#include "BandShape.h"

const BandShape* BandShape::find (juce::int32 shape) noexcept
{
    for (const auto& known : bandShapes)
        if (known.shape == shape)
            return &known;

    return nullptr;
}

const BandShape& BandShape::of (juce::int32 shape) noexcept
{
    const auto* known = find (shape);
    // An unknown value falls back to the first entry, the bell, so every value gets a shape.
    return known != nullptr ? *known : bandShapes.front();
}

Band BandShape::startingBand (float frequencyHz, float gainDb) const noexcept
{
    // A shape without gain starts at 0 dB whatever gain the click gave.
    return { frequencyHz, hasGain ? gainDb : 0.0f, startingQ, shape, true };
}

bool Band::usesGain() const noexcept
{
    return BandShape::of (shape).hasGain;
}

bool Band::usesSlope() const noexcept
{
    return BandShape::of (shape).hasSlope;
}

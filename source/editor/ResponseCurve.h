#pragma once

#include "PlotGeometry.h"

#include <array>
#include <vector>

// The equaliser's gain across the plot, at evenly spaced points of its logarithmic axis, as the
// filters designed from the heard bands (the first eight) give it at one sample rate.
class ResponseCurve
{
public:
    static constexpr int numPoints = 501;

    ResponseCurve() = default;
    ResponseCurve (const std::vector<Band>&, double sampleRate);

    static float frequencyOfPoint (size_t index);
    float gainDbAt (size_t index) const { return gainsDb[index]; }

    // The curve through every point, held inside the plot.
    juce::Path path (const PlotGeometry&) const;

private:
    std::array<float, numPoints> gainsDb {};
};

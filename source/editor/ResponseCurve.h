#pragma once

#include "PlotGeometry.h"

#include <array>
#include <vector>

// The equaliser's gain across the plot, at evenly spaced points of its logarithmic axis, as the
// filters designed from the heard bands (the first eight) give it at one sample rate. Only points up
// to half the rate have a gain: no filter acts beyond it.
class ResponseCurve
{
public:
    static constexpr int numPoints = 501;

    ResponseCurve() = default;
    ResponseCurve (const std::vector<Band>&, double sampleRate);

    static float frequencyOfPoint (size_t index);
    size_t numPointsUpToHalfRate() const noexcept { return pointsUpToHalfRate; }
    float gainDbAt (size_t index) const { return gainsDb[index]; }

    // The curve through every point up to half the rate, held inside the plot.
    juce::Path path (const PlotGeometry&) const;

private:
    std::array<float, numPoints> gainsDb {};
    size_t pointsUpToHalfRate = numPoints;
};

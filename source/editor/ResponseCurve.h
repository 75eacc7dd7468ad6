#pragma once

#include "PlotGeometry.h"
#include "dsp/FilterSlot.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// The equaliser's gain across the plot, at evenly spaced points of its logarithmic axis, as the
// designs the audio thread plays give it at their sample rate. Only points up to half the rate have a
// gain: no filter acts beyond it.
class ResponseCurve
{
public:
    static constexpr int numPoints = 501;

    ResponseCurve() = default;
    ResponseCurve (const Cascade& designs, double sampleRate);

    static float frequencyOfPoint (size_t index);
    size_t numPointsUpToHalfRate() const noexcept { return pointsUpToHalfRate; }
    float gainDbAt (size_t index) const { return gainsDb[index]; }

    // The curve through every point up to half the rate, kept inside the plot.
    juce::Path path (const PlotGeometry&) const;

    // A run of points beyond a gain range, and the furthest the gain goes beyond it there, found
    // between the points as well.
    struct Excursion
    {
        size_t firstPoint, lastPoint;
        float peakHz, peakDb;
    };

    // The runs above the range and below it, left to right.
    std::vector<Excursion> excursionsBeyond (juce::Range<float> gainRangeDb) const;

private:
    float gainDbAtFrequency (double frequencyHz) const;
    Excursion excursionOver (size_t firstPoint, size_t lastPoint, bool above) const;

    Cascade designs;
    double sampleRate = 44100.0;
    std::array<float, numPoints> gainsDb {};
    size_t pointsUpToHalfRate = numPoints;
};

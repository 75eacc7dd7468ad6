/*
 * Samples the cascade's combined magnitude response once, at construction, at the plot's
 * logarithmically spaced points. Only the points at or below half the rate are computed. The path
 * and the excursion search read only that stored prefix. excursionOver re-evaluates the response
 * at finer frequencies around a run's furthest point, so a narrow peak falling between two stored
 * points is not missed.
 */
#include "ResponseCurve.h"

#include <cmath>

namespace
{
// Index 0 gives 0 and index 500 (numPoints - 1) gives 1, so index 250 lands at 0.5.
float fractionAcross (size_t index)
{
    return static_cast<float> (index) / static_cast<float> (ResponseCurve::numPoints - 1);
}

size_t pointsUpTo (double frequencyHz)
{
    size_t count = 0;

    // Point frequencies rise with the index, so counting stops at the first point above the limit;
    // the result runs from 0 to numPoints.
    while (count < ResponseCurve::numPoints && ResponseCurve::frequencyOfPoint (count) <= frequencyHz)
        ++count;

    return count;
}
} // namespace

ResponseCurve::ResponseCurve (const Cascade& designsToShow, double rate)
    : designs (designsToShow),
      sampleRate (rate),
      pointsUpToHalfRate (pointsUpTo (rate * 0.5))
{
    // Points past half the rate keep the zero they were initialised with and are never read.
    for (size_t i = 0; i < pointsUpToHalfRate; ++i)
        gainsDb[i] = gainDbAtFrequency (frequencyOfPoint (i));
}

float ResponseCurve::gainDbAtFrequency (double frequencyHz) const
{
    // The unit-circle point at angle −2πf/rate; at a quarter of the rate that angle is −π/2.
    const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequencyHz / sampleRate);
    std::complex<double> response { 1.0, 0.0 };

    // The cascade's response is the product of its slots' responses; with no slots it stays 1,
    // which is 0 dB.
    for (const auto& slot : designs)
        response *= slot.responseAt (z);

    // A zero magnitude reads as −1000 dB rather than minus infinity.
    return static_cast<float> (juce::Decibels::gainToDecibels (std::abs (response), -1000.0));
}

float ResponseCurve::frequencyOfPoint (size_t index)
{
    // Geometric spacing: point 0 sits at lowestHz, point 500 at highestHz, and point 250 at the
    // square root of their product.
    return PlotGeometry::lowestHz * std::pow (PlotGeometry::highestHz / PlotGeometry::lowestHz, fractionAcross (index));
}

juce::Path ResponseCurve::path (const PlotGeometry& geometry) const
{
    const auto plot = geometry.area();
    juce::Path curve;
    curve.preallocateSpace (3 * static_cast<int> (pointsUpToHalfRate));

    for (size_t i = 0; i < pointsUpToHalfRate; ++i)
    {
        // Points past half the rate are not drawn, so the curve ends short of the right edge;
        // gains outside the plot are drawn on its edge.
        const juce::Point<float> point (plot.getX() + plot.getWidth() * fractionAcross (i),
                                        juce::jlimit (plot.getY(), plot.getBottom(), geometry.gainToY (gainsDb[i])));

        // With no points below half the rate, the path stays empty.
        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }

    return curve;
}

std::vector<ResponseCurve::Excursion> ResponseCurve::excursionsBeyond (juce::Range<float> gainRangeDb) const
{
    // A band set right at the range's edge lands on it give or take the rounding, which no mark should show.
    constexpr float unseenDb = 0.01f;
    // With a range of −18 to 18 dB, 18.005 dB gives 0 and 18.02 dB gives 1.
    const auto sideOf = [gainRangeDb] (float db)
    { return db > gainRangeDb.getEnd() + unseenDb ? 1 : db < gainRangeDb.getStart() - unseenDb ? -1 : 0; };
    std::vector<Excursion> excursions;

    for (size_t first = 0; first < pointsUpToHalfRate; ++first)
    {
        const auto side = sideOf (gainsDb[first]);

        if (side == 0)
            continue;

        auto last = first;

        // A curve that jumps straight from above the range to below it becomes two runs.
        while (last + 1 < pointsUpToHalfRate && sideOf (gainsDb[last + 1]) == side)
            ++last;

        excursions.push_back (excursionOver (first, last, side > 0));
        // The loop's increment then resumes at the point after the run.
        first = last;
    }

    return excursions;
}

// Between the points either side of the furthest one, where a sharp band's peak may lie.
ResponseCurve::Excursion ResponseCurve::excursionOver (size_t firstPoint, size_t lastPoint, bool above) const
{
    constexpr int steps = 256;
    const auto beyond = [above] (float a, float b) { return above ? a > b : a < b; };

    // The strict comparison keeps the leftmost of several equal points.
    auto furthest = firstPoint;

    for (auto i = firstPoint; i <= lastPoint; ++i)
        if (beyond (gainsDb[i], gainsDb[furthest]))
            furthest = i;

    // At either end, the neighbour is clamped to the furthest point itself, which narrows the
    // search to one side.
    const auto low = static_cast<double> (frequencyOfPoint (furthest == 0 ? 0 : furthest - 1));
    const auto high = static_cast<double> (frequencyOfPoint (juce::jmin (furthest + 1, pointsUpToHalfRate - 1)));
    Excursion excursion { firstPoint, lastPoint, frequencyOfPoint (furthest), gainsDb[furthest] };

    for (int step = 0; step <= steps; ++step)
    {
        // Step 0 gives low, step 256 gives high, and step 128 gives their geometric mean.
        const auto hz = low * std::pow (high / low, step / static_cast<double> (steps));

        // Only the peak changes here; the run's first and last points stay as found.
        if (const auto db = gainDbAtFrequency (hz); beyond (db, excursion.peakDb))
            excursion = { firstPoint, lastPoint, static_cast<float> (hz), db };
    }

    return excursion;
}

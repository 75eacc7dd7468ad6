#include "SpectrumTrace.h"

#include <algorithm>
#include <cmath>

SpectrumTrace::SpectrumTrace (const PlotGeometry& plot, double sampleRate) : geometry (plot)
{
    // A bin exactly on the right edge belongs to the last column inside the plot.
    const auto lastColumn = static_cast<int> (std::ceil (plot.area().getRight())) - 1;

    for (size_t bin = 0; bin < SpectrumLevels::numBins; ++bin)
    {
        const auto frequencyHz = static_cast<float> (static_cast<double> (bin) * sampleRate / AudioAnalyzer::fftSize);

        if (frequencyHz < PlotGeometry::lowestHz || frequencyHz > PlotGeometry::highestHz)
            continue;

        const auto x = plot.frequencyToX (frequencyHz);
        const auto column = std::min (static_cast<int> (std::floor (x)), lastColumn);

        if (points.empty() || points.back().column != column)
        {
            points.push_back ({ x, column, bin, bin + 1 });
            continue;
        }

        auto& shared = points.back();
        shared.x = static_cast<float> (column) + 0.5f;
        shared.endBin = bin + 1;
    }
}

float SpectrumTrace::levelAt (const Point& point, const SpectrumLevels::Levels& levels) const
{
    return *std::max_element (levels.begin() + static_cast<std::ptrdiff_t> (point.firstBin),
                              levels.begin() + static_cast<std::ptrdiff_t> (point.endBin));
}

juce::Path SpectrumTrace::line (const SpectrumLevels::Levels& levels) const
{
    juce::Path path;

    if (points.empty())
        return path;

    path.preallocateSpace (3 * static_cast<int> (points.size()) + 12);
    path.startNewSubPath (points.front().x, geometry.levelToY (levelAt (points.front(), levels)));

    for (auto point = points.begin() + 1; point != points.end(); ++point)
        path.lineTo (point->x, geometry.levelToY (levelAt (*point, levels)));

    return path;
}

juce::Path SpectrumTrace::area (const SpectrumLevels::Levels& levels) const
{
    auto path = line (levels);

    if (points.empty())
        return path;

    // Whole pixel columns, from the first drawn bin's to the last's: no column is left partly filled.
    const auto left = std::floor (points.front().x);
    const auto right = std::ceil (points.back().x);
    const auto bottom = geometry.area().getBottom();
    path.lineTo (right, geometry.levelToY (levelAt (points.back(), levels)));
    path.lineTo (right, bottom);
    path.lineTo (left, bottom);
    path.lineTo (left, geometry.levelToY (levelAt (points.front(), levels)));
    path.closeSubPath();
    return path;
}

float SpectrumTrace::highestLevel (const SpectrumLevels::Levels& levels) const
{
    auto highest = 0.0f;

    for (const auto& point : points)
        highest = std::max (highest, levelAt (point, levels));

    return highest;
}

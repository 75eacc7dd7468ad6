/*
 * Works out where a spectrum's line crosses each pixel column of the plot. The levels are mapped
 * to y once; each column then takes y at its left and right edges by straight interpolation
 * between neighbouring centre points, running flat past either end, and spans from the least to
 * the greatest of edge and centre.
 */
#include "SpectrumTrace.h"

#include <algorithm>
#include <cmath>

SpectrumTrace::SpectrumTrace (const PlotGeometry& plot)
    : geometry (plot),
      reached (static_cast<int> (std::floor (plot.area().getX())), static_cast<int> (std::ceil (plot.area().getRight())))
{
}

float SpectrumTrace::centreOf (size_t column) const noexcept
{
    return static_cast<float> (reached.getStart()) + static_cast<float> (column) + 0.5f;
}

// The line's y at x, given the first point right of x.
float SpectrumTrace::yAt (const std::vector<float>& ys, float x, size_t firstPointRight) const
{
    if (firstPointRight == 0)
        return ys.front();

    if (firstPointRight == ys.size())
        return ys.back();

    const auto leftX = centreOf (firstPointRight - 1);
    // Points lie one pixel apart, so the distance from the left point is already the fraction
    // along the segment.
    const auto t = x - leftX;
    return ys[firstPointRight - 1] + t * (ys[firstPointRight] - ys[firstPointRight - 1]);
}

void SpectrumTrace::cross (const std::vector<float>& levelsDb, std::vector<Crossing>& crossings) const
{
    crossings.resize (std::min (levelsDb.size(), static_cast<size_t> (reached.getLength())));
    std::vector<float> ys (levelsDb.size());

    for (size_t i = 0; i < levelsDb.size(); ++i)
        ys[i] = geometry.spectrumLevelToY (levelsDb[i]);

    for (size_t i = 0; i < crossings.size(); ++i)
    {
        // Along the line from the column's left edge through its centre to its right edge.
        const auto left = static_cast<float> (reached.getStart()) + static_cast<float> (i);
        const auto leftY = yAt (ys, left, i);
        const auto centreY = ys[i];
        const auto rightY = yAt (ys, left + 1.0f, i + 1);
        // The mean averages the two half-columns, so left 10, centre 20, right 40 gives 0.25·30 +
        // 0.25·60 = 22.5.
        crossings[i] = { std::min ({ leftY, centreY, rightY }), std::max ({ leftY, centreY, rightY }),
                         0.25f * (leftY + centreY) + 0.25f * (centreY + rightY) };
    }
}

#include "SpectrumTrace.h"

#include <algorithm>
#include <cmath>

SpectrumTrace::SpectrumTrace (const PlotGeometry& plot)
    : geometry (plot),
      reached (static_cast<int> (std::floor (plot.area().getX())), static_cast<int> (std::ceil (plot.area().getRight())))
{
}

float SpectrumTrace::xOf (size_t point) const noexcept
{
    return static_cast<float> (reached.getStart()) + static_cast<float> (point) + 0.5f;
}

// The line's height at x, given the first point right of x.
float SpectrumTrace::heightAt (const std::vector<float>& heights, float x, size_t firstPointRight) const
{
    if (firstPointRight == 0)
        return heights.front();

    if (firstPointRight == heights.size())
        return heights.back();

    const auto leftX = xOf (firstPointRight - 1);
    const auto t = x - leftX;
    return heights[firstPointRight - 1] + t * (heights[firstPointRight] - heights[firstPointRight - 1]);
}

void SpectrumTrace::cross (const std::vector<float>& levels, std::vector<Crossing>& crossings) const
{
    crossings.resize (std::min (levels.size(), static_cast<size_t> (reached.getLength())));
    std::vector<float> heights (levels.size());

    for (size_t i = 0; i < levels.size(); ++i)
        heights[i] = geometry.levelToY (levels[i]);

    for (size_t i = 0; i < crossings.size(); ++i)
    {
        // Along the line from the column's left edge through its centre to its right edge.
        const auto left = static_cast<float> (reached.getStart()) + static_cast<float> (i);
        const auto leftY = heightAt (heights, left, i);
        const auto centreY = heights[i];
        const auto rightY = heightAt (heights, left + 1.0f, i + 1);
        crossings[i] = { std::min ({ leftY, centreY, rightY }), std::max ({ leftY, centreY, rightY }),
                         0.25f * (leftY + centreY) + 0.25f * (centreY + rightY) };
    }
}

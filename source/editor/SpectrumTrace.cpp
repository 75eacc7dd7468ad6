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

    // Whole pixel columns, from the first drawn bin's to the last's: no column is left partly filled.
    if (! points.empty())
        reached = { static_cast<int> (std::floor (points.front().x)), static_cast<int> (std::ceil (points.back().x)) };
}

float SpectrumTrace::levelAt (const Point& point, const SpectrumLevels::Levels& levels) const
{
    return *std::max_element (levels.begin() + static_cast<std::ptrdiff_t> (point.firstBin),
                              levels.begin() + static_cast<std::ptrdiff_t> (point.endBin));
}

// The line's height at x, given the first point right of x.
float SpectrumTrace::heightAt (const std::vector<float>& heights, float x, size_t firstPointRight) const
{
    if (firstPointRight == 0)
        return heights.front();

    if (firstPointRight == points.size())
        return heights.back();

    const auto& left = points[firstPointRight - 1];
    const auto& right = points[firstPointRight];
    const auto t = (x - left.x) / (right.x - left.x);
    return heights[firstPointRight - 1] + t * (heights[firstPointRight] - heights[firstPointRight - 1]);
}

void SpectrumTrace::cross (const SpectrumLevels::Levels& levels, std::vector<Crossing>& crossings) const
{
    crossings.resize (static_cast<size_t> (reached.getLength()));

    if (points.empty())
        return;

    std::vector<float> heights (points.size());

    for (size_t i = 0; i < points.size(); ++i)
        heights[i] = geometry.levelToY (levelAt (points[i], levels));

    size_t next = 0; // the first point right of the column's left edge

    for (int column = reached.getStart(); column < reached.getEnd(); ++column)
    {
        const auto left = static_cast<float> (column);
        const auto right = left + 1.0f;

        while (next < points.size() && points[next].x <= left)
            ++next;

        // Along the line from the column's left edge through the points inside it to its right edge.
        auto x = left;
        auto y = heightAt (heights, left, next);
        Crossing crossing { y, y, 0.0f };
        auto inside = next;

        const auto walkTo = [&] (float nextX, float nextY)
        {
            crossing.top = std::min (crossing.top, nextY);
            crossing.bottom = std::max (crossing.bottom, nextY);
            crossing.mean += 0.5f * (y + nextY) * (nextX - x);
            x = nextX;
            y = nextY;
        };

        for (; inside < points.size() && points[inside].x < right; ++inside)
            walkTo (points[inside].x, heights[inside]);

        walkTo (right, heightAt (heights, right, inside));
        crossings[static_cast<size_t> (column - reached.getStart())] = crossing;
    }
}

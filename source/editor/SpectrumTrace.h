#pragma once

#include "PlotGeometry.h"

#include <vector>

// A spectrum's line through a point at the centre of each pixel column of the plot, drawn column by
// column: in each column the line spans the rows it passes there, and the area beneath fills the
// column from the line's mean y there down.
class SpectrumTrace
{
public:
    // Where the line crosses one pixel column, in pixels down the editor.
    struct Crossing
    {
        float top, bottom, mean;
    };

    explicit SpectrumTrace (const PlotGeometry&);

    // The pixel columns the line reaches: every column the plot touches.
    juce::Range<int> columns() const noexcept { return reached; }

    // The x of a column's centre, where the line has its point, counted from the first column.
    float centreOf (size_t column) const noexcept;

    // Where the line through these levels in dB, one per column from the first, crosses each of those
    // columns, left to right; past its end points it runs flat. Levels that stop short of the last
    // column, as a spectrum does at half the rate, leave the rest uncrossed.
    void cross (const std::vector<float>& levelsDb, std::vector<Crossing>&) const;

private:
    float yAt (const std::vector<float>& ys, float x, size_t firstPointRight) const;

    PlotGeometry geometry;
    juce::Range<int> reached;
};

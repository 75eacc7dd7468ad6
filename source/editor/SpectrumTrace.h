#pragma once

#include "PlotGeometry.h"
#include "SpectrumLevels.h"

#include <vector>

// Where the spectrum's bins are drawn on one plot at one sample rate. Only bins from 20 Hz to 20 kHz
// are drawn. Where bins lie further apart than pixel columns each bin is a point of its own; where
// several fall into one column, as they do in the top octaves, the column has one point at its
// centre at the highest of their levels, so no bin's level is lost and the line never crowds.
//
// The line through the points is drawn column by column: in each pixel column it reaches, the line
// runs between the heights it takes there, and the area beneath fills the column from the line's
// mean height there down.
class SpectrumTrace
{
public:
    // Where the line crosses one pixel column, in pixels down the editor.
    struct Crossing
    {
        float top, bottom, mean;
    };

    SpectrumTrace (const PlotGeometry&, double sampleRate);

    // The pixel columns the line reaches, from the first drawn bin's to the last's; empty when no bin
    // is drawn.
    juce::Range<int> columns() const noexcept { return reached; }

    // Where the line at these levels crosses each of those columns, left to right; past its end points
    // it runs level.
    void cross (const SpectrumLevels::Levels&, std::vector<Crossing>&) const;

private:
    struct Point
    {
        float x;
        int column;
        size_t firstBin, endBin;
    };

    float levelAt (const Point&, const SpectrumLevels::Levels&) const;
    float heightAt (const std::vector<float>& heights, float x, size_t firstPointRight) const;

    PlotGeometry geometry;
    std::vector<Point> points;
    juce::Range<int> reached;
};

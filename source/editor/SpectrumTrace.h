#pragma once

#include "PlotGeometry.h"
#include "SpectrumLevels.h"

#include <vector>

// Where the spectrum's bins are drawn on one plot at one sample rate. Only bins from 20 Hz to 20 kHz
// are drawn. Where bins lie further apart than pixel columns each bin is a point of its own; where
// several fall into one column, as they do in the top octaves, the column has one point at its
// centre at the highest of their levels, so no bin's level is lost and the line never crowds.
class SpectrumTrace
{
public:
    SpectrumTrace (const PlotGeometry&, double sampleRate);

    // The line through the points at these levels, left to right; empty when no bin is drawn.
    juce::Path line (const SpectrumLevels::Levels&) const;

    // The area between that line and the bottom of the plot, over the pixel columns the line reaches.
    juce::Path area (const SpectrumLevels::Levels&) const;

    // The highest of these levels among the bins that are drawn.
    float highestLevel (const SpectrumLevels::Levels&) const;

private:
    struct Point
    {
        float x;
        int column;
        size_t firstBin, endBin;
    };

    float levelAt (const Point&, const SpectrumLevels::Levels&) const;

    PlotGeometry geometry;
    std::vector<Point> points;
};

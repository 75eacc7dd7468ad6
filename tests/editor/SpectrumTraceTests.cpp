#include "editor/SpectrumTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    for (juce::Path::Iterator element (path); element.next();)
        if (element.elementType == juce::Path::Iterator::startNewSubPath || element.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (element.x1, element.y1);

    return points;
}

float binFrequency (size_t bin, double sampleRate)
{
    return static_cast<float> (static_cast<double> (bin) * sampleRate / 2048.0);
}

SpectrumLevels::Levels levelsWith (std::initializer_list<std::pair<size_t, float>> bins)
{
    SpectrumLevels::Levels levels {};

    for (auto [bin, level] : bins)
        levels[bin] = level;

    return levels;
}

const auto plot = PlotGeometry::forEditorSize (800, 500);
constexpr double sampleRate = 48000.0;
} // namespace

// Low and high, odd and even: a lone bin's level is what the trace shows at its frequency.
TEST (SpectrumTrace, LoneBinShowsItsLevelAtItsFrequency)
{
    const SpectrumTrace trace (plot, sampleRate);

    for (size_t bin : { 3u, 4u, 301u, 302u, 851u })
    {
        SCOPED_TRACE (bin);
        const auto points = pointsOf (trace.line (levelsWith ({ { bin, 0.8f } })));
        const auto x = plot.frequencyToX (binFrequency (bin, sampleRate));
        int raised = 0;

        for (const auto& point : points)
        {
            if (point.y < plot.levelToY (0.0f))
            {
                ++raised;
                EXPECT_FLOAT_EQ (point.y, plot.levelToY (0.8f));
                EXPECT_EQ (std::floor (point.x), std::floor (x));
            }
        }

        EXPECT_EQ (raised, 1);
    }
}

TEST (SpectrumTrace, DrawsNoBinBelowTwentyHertzOrAboveTwentyKilohertz)
{
    for (auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const SpectrumTrace trace (plot, rate);
        auto outside = levelsWith ({ { 0, 1.0f } });

        for (auto bin = static_cast<size_t> (std::floor (20000.0 * 2048.0 / rate)) + 1; bin < outside.size(); ++bin)
            outside[bin] = 1.0f;

        const auto points = pointsOf (trace.line (outside));
        ASSERT_FALSE (points.empty());
        EXPECT_FLOAT_EQ (points.front().x, plot.frequencyToX (binFrequency (1, rate)));
        EXPECT_LT (points.back().x, plot.area().getRight());
        EXPECT_FLOAT_EQ (trace.highestLevel (outside), 0.0f);

        for (const auto& point : points)
            EXPECT_FLOAT_EQ (point.y, plot.area().getBottom());

        // The fill goes no further than the pixel columns of the line's ends.
        const auto area = trace.area (outside).getBounds();
        EXPECT_FLOAT_EQ (area.getX(), std::floor (points.front().x));
        EXPECT_FLOAT_EQ (area.getRight(), std::ceil (points.back().x));
        EXPECT_LE (area.getRight(), plot.area().getRight());
        EXPECT_FLOAT_EQ (area.getBottom(), plot.area().getBottom());
    }
}

// Where hundreds of bins share few columns, each column shows the highest of its bins at its centre.
TEST (SpectrumTrace, CrowdedTopOctaveHasOnePointPerColumn)
{
    const SpectrumTrace trace (plot, sampleRate);
    SpectrumLevels::Levels levels {};

    for (size_t bin = 0; bin < levels.size(); ++bin)
        levels[bin] = bin % 3 == 1 ? 0.9f : 0.1f;

    const auto firstColumn = static_cast<int> (plot.frequencyToX (10000.0f)) + 1;
    const auto endColumn = static_cast<int> (plot.area().getRight());
    std::vector<float> columnsDrawn;

    for (const auto& point : pointsOf (trace.line (levels)))
        if (point.x >= static_cast<float> (firstColumn))
        {
            columnsDrawn.push_back (point.x - 0.5f);
            EXPECT_FLOAT_EQ (point.y, plot.levelToY (0.9f)) << point.x;
        }

    ASSERT_EQ (columnsDrawn.size(), static_cast<size_t> (endColumn - firstColumn));

    for (size_t i = 0; i < columnsDrawn.size(); ++i)
        EXPECT_FLOAT_EQ (columnsDrawn[i], static_cast<float> (firstColumn + static_cast<int> (i)));
}

// Where bins lie columns apart, each keeps its own point, so the low end is drawn as finely as it is measured.
TEST (SpectrumTrace, SparseLowEndHasOnePointPerBin)
{
    const SpectrumTrace trace (plot, sampleRate);
    const auto points = pointsOf (trace.line ({}));

    for (size_t bin = 1; bin <= 12; ++bin)
        EXPECT_FLOAT_EQ (points[bin - 1].x, plot.frequencyToX (binFrequency (bin, sampleRate))) << bin;
}

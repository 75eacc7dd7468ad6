#include "editor/SpectrumTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Crossings = std::vector<SpectrumTrace::Crossing>;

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

Crossings crossingsOf (const SpectrumTrace& trace, const SpectrumLevels::Levels& levels)
{
    Crossings crossings;
    trace.cross (levels, crossings);
    return crossings;
}

const auto plot = PlotGeometry::forEditorSize (800, 500);
constexpr double sampleRate = 48000.0;
} // namespace

// Low and high, odd and even: a lone bin's level is what the trace shows at its frequency, in its column alone.
TEST (SpectrumTrace, LoneBinShowsItsLevelAtItsFrequency)
{
    const SpectrumTrace trace (plot, sampleRate);

    for (size_t bin : { 3u, 4u, 301u, 302u, 851u })
    {
        SCOPED_TRACE (bin);
        const auto crossings = crossingsOf (trace, levelsWith ({ { bin, 0.8f } }));
        const auto column = static_cast<int> (std::floor (plot.frequencyToX (binFrequency (bin, sampleRate))));
        int raised = 0;

        for (size_t i = 0; i < crossings.size(); ++i)
        {
            if (juce::exactlyEqual (crossings[i].top, plot.levelToY (0.8f)))
            {
                ++raised;
                EXPECT_EQ (trace.columns().getStart() + static_cast<int> (i), column);
            }

            EXPECT_GE (crossings[i].top, plot.levelToY (0.8f));
            EXPECT_LE (crossings[i].top, crossings[i].mean);
            EXPECT_LE (crossings[i].mean, crossings[i].bottom);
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
        const auto firstAbove = static_cast<size_t> (std::floor (20000.0 * 2048.0 / rate)) + 1;

        for (auto bin = firstAbove; bin < outside.size(); ++bin)
            outside[bin] = 1.0f;

        // Whole columns, from the first drawn bin's to the last's, all inside the plot.
        EXPECT_EQ (trace.columns().getStart(), static_cast<int> (std::floor (plot.frequencyToX (binFrequency (1, rate)))));
        EXPECT_EQ (trace.columns().getEnd(), static_cast<int> (std::ceil (plot.frequencyToX (binFrequency (firstAbove - 1, rate)))));
        EXPECT_LE (trace.columns().getEnd(), static_cast<int> (plot.area().getRight()));

        const auto crossings = crossingsOf (trace, outside);
        ASSERT_EQ (crossings.size(), static_cast<size_t> (trace.columns().getLength()));

        for (const auto& crossing : crossings)
        {
            EXPECT_FLOAT_EQ (crossing.top, plot.area().getBottom());
            EXPECT_FLOAT_EQ (crossing.bottom, plot.area().getBottom());
            EXPECT_FLOAT_EQ (crossing.mean, plot.area().getBottom());
        }
    }
}

// Where hundreds of bins share few columns, each column shows the highest of its bins at its centre.
TEST (SpectrumTrace, CrowdedTopOctaveShowsTheHighestBinOfEachColumn)
{
    const SpectrumTrace trace (plot, sampleRate);
    SpectrumLevels::Levels levels {};

    for (size_t bin = 0; bin < levels.size(); ++bin)
        levels[bin] = bin % 3 == 1 ? 0.9f : 0.1f;

    const auto firstColumn = static_cast<int> (plot.frequencyToX (10000.0f)) + 1;
    const auto crossings = crossingsOf (trace, levels);
    ASSERT_EQ (trace.columns().getEnd(), static_cast<int> (plot.area().getRight()));

    for (auto column = firstColumn; column < trace.columns().getEnd(); ++column)
    {
        const auto& crossing = crossings[static_cast<size_t> (column - trace.columns().getStart())];
        EXPECT_FLOAT_EQ (crossing.top, plot.levelToY (0.9f)) << column;
        EXPECT_FLOAT_EQ (crossing.bottom, plot.levelToY (0.9f)) << column;
    }
}

// Where bins lie columns apart, the line runs straight from bin to bin: each column between two bins
// spans the heights at its edges, and its fill reaches the height at its centre.
TEST (SpectrumTrace, SparseLowEndRunsStraightFromBinToBin)
{
    const SpectrumTrace trace (plot, sampleRate);
    const auto crossings = crossingsOf (trace, levelsWith ({ { 3, 0.2f }, { 4, 0.8f } }));
    const auto x3 = plot.frequencyToX (binFrequency (3, sampleRate));
    const auto x4 = plot.frequencyToX (binFrequency (4, sampleRate));
    const auto heightAt = [&] (float x) { return plot.levelToY (0.2f + 0.6f * (x - x3) / (x4 - x3)); };

    ASSERT_GT (x4 - x3, 4.0f);
    int between = 0;

    for (auto column = static_cast<int> (std::ceil (x3)); static_cast<float> (column + 1) <= x4; ++column, ++between)
    {
        SCOPED_TRACE (column);
        const auto left = static_cast<float> (column);
        const auto& crossing = crossings[static_cast<size_t> (column - trace.columns().getStart())];
        EXPECT_NEAR (crossing.top, heightAt (left + 1.0f), 1.0e-3f);
        EXPECT_NEAR (crossing.bottom, heightAt (left), 1.0e-3f);
        EXPECT_NEAR (crossing.mean, heightAt (left + 0.5f), 1.0e-3f);
    }

    EXPECT_GE (between, 4);
}

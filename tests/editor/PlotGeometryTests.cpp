/*
 * Tests the mapping between the plot's pixels and its frequency, gain and spectrum-level axes,
 * built by PlotGeometry::forEditorSize for a given editor size. The plot area keeps fixed left and
 * top margins while its right and bottom edges follow the editor size. Frequency runs
 * logarithmically from 20 Hz to 20 kHz, and gain from +18 dB at the top to -18 dB at the bottom.
 * Spectrum levels run from full scale at the top down by the chosen range. Tests check that
 * pointer positions map back to values and that band nodes are clamped into the area.
 */
#include "editor/PlotGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (PlotGeometry, RangesEndOnThePlotEdgesAtEveryEditorSize)
{
    for (auto [width, height] : { std::pair (800, 500), std::pair (500, 300), std::pair (1400, 900) })
    {
        SCOPED_TRACE (std::to_string (width) + "x" + std::to_string (height));
        const auto plot = PlotGeometry::forEditorSize (width, height);
        // At 800x500 this gives a plot from x 44 to 760 and y 56 to 478.
        const auto right = static_cast<float> (width - 40);
        const auto bottom = static_cast<float> (height - 22);

        EXPECT_EQ (plot.area(), juce::Rectangle<float>::leftTopRightBottom (44.0f, 56.0f, right, bottom));
        EXPECT_FLOAT_EQ (plot.frequencyToX (20.0f), 44.0f);
        EXPECT_FLOAT_EQ (plot.frequencyToX (20000.0f), right);
        // 20 * sqrt(1000) lies 1.5 of the three decades above 20 Hz, so the log axis puts it
        // halfway across.
        EXPECT_FLOAT_EQ (plot.frequencyToX (20.0f * std::sqrt (1000.0f)), (44.0f + right) / 2.0f);
        EXPECT_FLOAT_EQ (plot.gainToY (18.0f), 56.0f);
        EXPECT_FLOAT_EQ (plot.gainToY (-18.0f), bottom);
        EXPECT_FLOAT_EQ (plot.gainToY (0.0f), (56.0f + bottom) / 2.0f);
        EXPECT_FLOAT_EQ (plot.spectrumLevelToY (0.0f), 56.0f);
        // With no display choices passed, the spectrum spans 0 down to -90 dB.
        EXPECT_FLOAT_EQ (plot.spectrumLevelToY (-90.0f), bottom);
    }
}

TEST (PlotGeometry, SpectrumLevelsMapOntoTheChosenRangeFromFullScaleDown)
{
    for (const auto range : offeredSpectrumRanges)
    {
        DisplayChoices choices;
        choices.spectrumRangeDb = range;
        const auto plot = PlotGeometry::forEditorSize (800, 500, choices);
        const auto area = plot.area();

        EXPECT_FLOAT_EQ (plot.spectrumLevelToY (0.0f), area.getY());
        // Levels above full scale stay pinned at the top.
        EXPECT_FLOAT_EQ (plot.spectrumLevelToY (6.0f), area.getY());
        EXPECT_FLOAT_EQ (plot.spectrumLevelToY (-0.5f * range), area.getCentreY());
        // Levels below the chosen range stay pinned at the bottom.
        EXPECT_FLOAT_EQ (plot.spectrumLevelToY (-range - 10.0f), area.getBottom());
    }
}

TEST (PlotGeometry, PointerPositionsMapBackToFrequencyAndGain)
{
    const auto plot = PlotGeometry::forEditorSize (800, 500);

    for (auto hz : { 20.0f, 57.0f, 1000.0f, 13500.0f, 20000.0f })
        EXPECT_NEAR (plot.xToFrequency (plot.frequencyToX (hz)), hz, hz * 1.0e-5f);

    for (auto db : { -18.0f, -3.5f, 0.0f, 12.0f, 18.0f })
        EXPECT_NEAR (plot.yToGain (plot.gainToY (db)), db, 1.0e-4f);

    // Past the edges a pointer means the edge's frequency, while the gain carries on.
    EXPECT_FLOAT_EQ (plot.xToFrequency (0.0f), 20.0f);
    EXPECT_FLOAT_EQ (plot.xToFrequency (799.0f), 20000.0f);
    // 36 dB span 422 pixels; y 0 lies 56 pixels above the top, so the gain is 18 + 36 * 56 / 422,
    // about 22.8 dB.
    EXPECT_NEAR (plot.yToGain (0.0f), 18.0f + 36.0f * 56.0f / 422.0f, 1.0e-4f);
}

TEST (PlotGeometry, NodesSitInsideThePlotOnBothAxes)
{
    struct Case { float hz, db, x, y; };
    // 1000 Hz is log10(50) of three decades above 20 Hz across 716 pixels; 12 dB is a sixth of the
    // 36 dB span below the top.
    const Case cases[] = { { 1000.0f, 12.0f, 44.0f + 716.0f * std::log10 (50.0f) / 3.0f, 56.0f + 422.0f / 6.0f },
                           { 1000.0f, 30.0f, 44.0f + 716.0f * std::log10 (50.0f) / 3.0f, 56.0f },
                           { 25000.0f, -30.0f, 760.0f, 478.0f },
                           { 10.0f, 0.0f, 44.0f, 267.0f } };
    const auto plot = PlotGeometry::forEditorSize (800, 500);

    for (const auto& c : cases)
    {
        Band band;
        band.frequencyHz = c.hz;
        band.gainDb = c.db;
        const auto centre = plot.nodeCentre (band);
        EXPECT_NEAR (centre.x, c.x, 1.0e-3f) << c.hz << " Hz, " << c.db << " dB";
        EXPECT_NEAR (centre.y, c.y, 1.0e-3f) << c.hz << " Hz, " << c.db << " dB";
    }
}

TEST (PlotGeometry, ContainsItsEdgesAndNothingBeyond)
{
    const auto plot = PlotGeometry::forEditorSize (800, 500);

    // Both edges count as inside; a tenth of a pixel past any edge does not.
    for (auto [x, y, inside] : { std::tuple (44.0f, 56.0f, true), std::tuple (760.0f, 478.0f, true), std::tuple (402.0f, 267.0f, true),
                                 std::tuple (43.9f, 267.0f, false), std::tuple (760.1f, 267.0f, false), std::tuple (402.0f, 55.9f, false),
                                 std::tuple (402.0f, 478.1f, false) })
        EXPECT_EQ (plot.contains ({ x, y }), inside) << x << "," << y;
}

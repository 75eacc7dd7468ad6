#include "editor/SpectrumColumns.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const auto plot = PlotGeometry::forEditorSize (800, 500);

// Every point of both streams at one power, as the analysis at this rate publishes it.
SpectrumLevels levelsAt (float inputPower, float outputPower, double sampleRate = 48000.0)
{
    SpectrumAnalysis analysis;
    analysis.prepare (sampleRate, 2);

    for (size_t point = 0; point < SpectrumGrid::size; ++point)
    {
        analysis.input[point].store (inputPower);
        analysis.output[point].store (outputPower);
    }

    SpectrumLevels levels;
    levels.update (analysis);
    return levels;
}
} // namespace

TEST (SpectrumColumns, OneEntryPerPixelColumnOfThePlotAtItsCentresFrequency)
{
    SpectrumColumns columns;
    columns.read (levelsAt (0.01f, 0.001f), plot, {});

    const auto first = static_cast<int> (std::floor (plot.area().getX()));
    const auto count = static_cast<size_t> (static_cast<int> (std::ceil (plot.area().getRight())) - first);

    EXPECT_EQ (columns.firstColumn, first);
    ASSERT_EQ (columns.frequencyHz.size(), count);

    for (size_t i = 0; i < count; i += 37)
        EXPECT_FLOAT_EQ (columns.frequencyHz[i], plot.xToFrequency (static_cast<float> (first) + static_cast<float> (i) + 0.5f));

    EXPECT_TRUE (columns.hasSignal);
}

TEST (SpectrumColumns, TheSlopeTiltsBothSpectraAroundOneKilohertz)
{
    for (const auto slope : offeredSpectrumSlopes)
    {
        DisplayChoices choices;
        choices.spectrumSlopeDbPerOctave = slope;
        SpectrumColumns columns;
        columns.read (levelsAt (0.01f, 0.001f), plot, choices);

        for (size_t i = 0; i < columns.frequencyHz.size(); i += 23)
        {
            const auto tilt = slope * std::log2 (columns.frequencyHz[i] / 1000.0f);
            EXPECT_NEAR (columns.inputDb[i], -20.0f + tilt, 1.0e-3f) << slope << " dB/oct at " << columns.frequencyHz[i] << " Hz";
            EXPECT_NEAR (columns.outputDb[i], -30.0f + tilt, 1.0e-3f) << slope << " dB/oct at " << columns.frequencyHz[i] << " Hz";
            EXPECT_NEAR (columns.outputPeakDb[i], -30.0f + tilt, 1.0e-3f) << slope << " dB/oct at " << columns.frequencyHz[i] << " Hz";
        }
    }
}

TEST (SpectrumColumns, ASpectrumNotChosenHasNoEntries)
{
    struct Case { DisplayChoices::Spectra spectra; bool input, output; };

    for (const auto& c : { Case { DisplayChoices::Spectra::input, true, false }, Case { DisplayChoices::Spectra::output, false, true },
                           Case { DisplayChoices::Spectra::both, true, true } })
    {
        DisplayChoices choices;
        choices.spectra = c.spectra;
        SpectrumColumns columns;
        columns.read (levelsAt (0.01f, 0.001f), plot, choices);
        const auto count = columns.frequencyHz.size();

        EXPECT_EQ (columns.inputDb.size(), c.input ? count : 0u);
        EXPECT_EQ (columns.inputPeakDb.size(), c.input ? count : 0u);
        EXPECT_EQ (columns.outputDb.size(), c.output ? count : 0u);
        EXPECT_EQ (columns.outputPeakDb.size(), c.output ? count : 0u);
    }
}

// Above half the rate a signal holds nothing: the columns there have no level, and their fields are left
// empty, while those below it reach up to it.
TEST (SpectrumColumns, ColumnsAboveHalfTheRateHaveNoLevelsAndEmptyFields)
{
    for (const auto rate : { 8000.0, 22050.0, 32000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        SpectrumColumns columns;
        columns.read (levelsAt (0.01f, 0.001f, rate), plot, {});
        const auto shown = columns.inputDb.size();

        ASSERT_EQ (columns.outputDb.size(), shown);
        ASSERT_GT (shown, 0u);
        EXPECT_LT (columns.frequencyHz[shown - 1], rate / 2.0);

        if (shown < columns.frequencyHz.size())
        {
            EXPECT_GT (columns.frequencyHz[shown], rate / 2.0 * std::exp2 (-1.0 / 24.0)) << "the levels reach up to half the rate";
        }

        juce::StringArray lines;
        lines.addLines (csvOf (columns));

        for (size_t i = 0; i < columns.frequencyHz.size(); ++i)
        {
            const auto line = lines[static_cast<int> (i) + 1];
            EXPECT_EQ (line.endsWith (",,"), i >= shown) << line;
        }
    }
}

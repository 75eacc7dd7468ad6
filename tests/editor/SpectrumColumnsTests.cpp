/*
 * Checks SpectrumColumns, which turns SpectrumLevels into one entry per pixel column of the plot
 * for each of the input and output streams. The helpers publish a flat power across every analysis
 * point at a chosen rate, then have columns read the resulting levels. The tests cover column
 * positions and frequencies, the slope tilt around 1 kHz, the emptiness of spectra that are not
 * chosen or are silent, and the cut-off at half the rate, including the CSV text's empty trailing
 * fields.
 */
#include "editor/SpectrumColumns.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The same 800 by 500 plot for every test, so column counts stay fixed across them.
const auto plot = PlotGeometry::forEditorSize (800, 500);

// Every point of both streams at one power, as the analysis at this rate publishes it.
SpectrumLevels levelsAt (float inputPower, float outputPower, double sampleRate = 48000.0)
{
    SpectrumAnalysis analysis;
    analysis.prepare (sampleRate, 2);

    // Every point of both streams is given the same power, so any slope across columns comes from
    // the display tilt alone.
    for (size_t point = 0; point < SpectrumGrid::size; ++point)
    {
        analysis.input[point].store (inputPower);
        analysis.output[point].store (outputPower);
    }

    SpectrumLevels levels;
    levels.update (analysis);
    return levels;
}

SpectrumColumns columnsReading (const SpectrumLevels& levels, const DisplayChoices& choices = {})
{
    SpectrumColumns columns (plot, choices);
    columns.read (levels);
    return columns;
}
} // namespace

TEST (SpectrumColumns, OneEntryPerPixelColumnOfThePlotAtItsCentresFrequency)
{
    const auto columns = columnsReading (levelsAt (0.01f, 0.001f));
    const auto& frequencies = columns.frequencies();

    const auto first = static_cast<int> (std::floor (plot.area().getX()));
    // Columns cover every pixel the plot touches, from the floor of its left edge to the ceiling
    // of its right edge.
    const auto count = static_cast<size_t> (static_cast<int> (std::ceil (plot.area().getRight())) - first);

    EXPECT_EQ (columns.firstColumn(), first);
    ASSERT_EQ (frequencies.size(), count);

    // Every 37th column is sampled; each frequency is read at the pixel's centre, 0.5 px in.
    for (size_t i = 0; i < count; i += 37)
        EXPECT_FLOAT_EQ (frequencies[i], plot.xToFrequency (static_cast<float> (first) + static_cast<float> (i) + 0.5f));

    EXPECT_TRUE (columns.hasSignal());
}

TEST (SpectrumColumns, TheSlopeTiltsBothSpectraAroundOneKilohertz)
{
    for (const auto slope : offeredSpectrumSlopes)
    {
        DisplayChoices choices;
        choices.spectrumSlopeDbPerOctave = slope;
        const auto columns = columnsReading (levelsAt (0.01f, 0.001f), choices);
        const auto& frequencies = columns.frequencies();

        for (size_t i = 0; i < frequencies.size(); i += 23)
        {
            // Tilt in dB is zero at 1 kHz. Example: 3 dB/oct at 2 kHz adds +3. The base levels are
            // 10 * log10(0.01) = -20 dB and 10 * log10(0.001) = -30 dB.
            const auto tilt = slope * std::log2 (frequencies[i] / 1000.0f);
            EXPECT_NEAR (columns.input().levelDb[i], -20.0f + tilt, 1.0e-3f) << slope << " dB/oct at " << frequencies[i] << " Hz";
            EXPECT_NEAR (columns.output().levelDb[i], -30.0f + tilt, 1.0e-3f) << slope << " dB/oct at " << frequencies[i] << " Hz";
            EXPECT_NEAR (columns.output().peakDb[i], -30.0f + tilt, 1.0e-3f) << slope << " dB/oct at " << frequencies[i] << " Hz";
        }
    }
}

// A spectrum not chosen, or silence, has no levels and no lines in any column, and leaves its fields in
// the text empty.
TEST (SpectrumColumns, ASpectrumNotChosenOrSilentHasNoEntries)
{
    struct Case { const char* name; DisplayChoices::Spectra spectra; float power; bool input, output; };

    for (const auto& c : { Case { "input", DisplayChoices::Spectra::input, 0.01f, true, false },
                           Case { "output", DisplayChoices::Spectra::output, 0.01f, false, true },
                           Case { "both", DisplayChoices::Spectra::both, 0.01f, true, true },
                           Case { "both, silent", DisplayChoices::Spectra::both, 0.0f, false, false } })
    {
        SCOPED_TRACE (c.name);
        DisplayChoices choices;
        choices.spectra = c.spectra;
        // Output power is a tenth of input power, and both are zero in the silent case.
        const auto columns = columnsReading (levelsAt (c.power, 0.1f * c.power), choices);
        const auto count = columns.frequencies().size();

        for (const auto& [stream, shown] : { std::pair (&columns.input(), c.input), std::pair (&columns.output(), c.output) })
        {
            EXPECT_EQ (stream->levelDb.size(), shown ? count : 0u);
            EXPECT_EQ (stream->peakDb.size(), shown ? count : 0u);
            EXPECT_EQ (stream->line.size(), shown ? count : 0u);
            EXPECT_EQ (stream->peaks.size(), shown ? count : 0u);
        }

        juce::StringArray lines;
        lines.addLines (csvOf (columns));

        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ (lines[static_cast<int> (i) + 1].endsWith (",,"), ! c.input && ! c.output) << lines[static_cast<int> (i) + 1];
    }
}

// Above half the rate a signal holds nothing: the columns there have no level, and their fields are left
// empty, while those below it reach up to it.
TEST (SpectrumColumns, ColumnsAboveHalfTheRateHaveNoLevelsAndEmptyFields)
{
    for (const auto rate : { 8000.0, 22050.0, 32000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        const auto columns = columnsReading (levelsAt (0.01f, 0.001f, rate));
        const auto& frequencies = columns.frequencies();
        const auto shown = columns.input().levelDb.size();

        ASSERT_EQ (columns.output().levelDb.size(), shown);
        ASSERT_GT (shown, 0u);
        // The last column with levels lies below half the rate.
        EXPECT_LT (frequencies[shown - 1], rate / 2.0);

        if (shown < frequencies.size())
        {
            // The first column without levels lies within 1/24 octave below half the rate or above
            // it. At 44100 Hz every column lies below 22050 Hz, so this check is skipped.
            EXPECT_GT (frequencies[shown], rate / 2.0 * std::exp2 (-1.0 / 24.0)) << "the levels reach up to half the rate";
        }

        juce::StringArray lines;
        lines.addLines (csvOf (columns));

        for (size_t i = 0; i < frequencies.size(); ++i)
        {
            const auto line = lines[static_cast<int> (i) + 1];
            // Only the columns from the first unshown one onward end in empty fields.
            EXPECT_EQ (line.endsWith (",,"), i >= shown) << line;
        }
    }
}

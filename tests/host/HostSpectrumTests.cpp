/*
 * Runs the built plug-in bundle in a host program that plays a WAV file for five seconds and
 * writes the editor's spectrum to a CSV file, then checks that spectrum for each rate in
 * hostRates. spectrumShown writes the signal and an optional saved state, runs the host, and
 * parses the CSV into a Trace of parallel columns. untilted takes the display's default slope back
 * out, and peakNear uses it to find the level of a peak. stateWith makes the saved state that a
 * test passes to spectrumShown.
 */
#include "model/DisplayChoices.h"
#include "plugin/QavoProcessor.h"
#include "support/EngineTestSupport.h"
#include "support/HostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace host_test;
using engine_test::hostRates;

namespace
{
// Level of each test sine; a peak must read within 1 dB of it once untilted.
constexpr float sineDb = -12.0f;

// A field left empty reads as not a number.
struct Trace
{
    // Parallel columns: index i in all three is one CSV row, and the decibel columns hold NaN
    // where the row's field was empty.
    std::vector<float> frequencyHz, inputDb, outputDb;
};

// What the editor showed after playing the file for a few seconds, with the plug-in in this state.
Trace spectrumShown (const ScratchFolder& scratch, const juce::AudioBuffer<float>& signal, double rate, const juce::MemoryBlock& state = {})
{
    // The file is written at the test's rate, so the host plays the signal at that rate.
    writeFloatWav (scratch.file ("signal.wav"), signal, rate);
    juce::StringArray arguments { builtBundle().getFullPathName(), "--xvfb", "--input", scratch.path ("signal.wav"), "--wait", "5" };

    // An empty block means no state file is passed, so the plug-in starts from its defaults.
    if (! state.isEmpty())
    {
        scratch.file ("bands.state").replaceWithData (state.getData(), state.getSize());
        arguments.addArray ({ "--load-component-state", scratch.path ("bands.state") });
    }

    arguments.addArray ({ "--spectrum", scratch.path ("spectrum.csv") });
    const auto run = runHost (arguments, true);
    // EXPECT rather than ASSERT, so a failed run still reports the host's output and whatever CSV
    // it left.
    EXPECT_EQ (run.exitCode, 0) << run.output;

    juce::StringArray lines;
    lines.addLines (scratch.file ("spectrum.csv").loadFileAsString());
    lines.removeEmptyStrings();
    // If the CSV is missing, lines[0] is an empty string, so this check fails and the loop below
    // adds no rows.
    EXPECT_EQ (lines[0], "frequency_hz,input_db,output_db");
    Trace trace;

    for (int i = 1; i < lines.size(); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (lines[i], ",", "");
        // An empty field becomes NaN, not 0, so a column the editor left blank cannot pass as a
        // level; a missing trailing field is also empty because StringArray returns an empty
        // string past its end.
        const auto decibels = [] (const juce::String& field) { return field.isEmpty() ? std::nanf ("") : field.getFloatValue(); };
        trace.frequencyHz.push_back (fields[0].getFloatValue());
        trace.inputDb.push_back (decibels (fields[1]));
        trace.outputDb.push_back (decibels (fields[2]));
    }

    return trace;
}

// The level as it reads with no slope: the editor shows the default slope.
float untilted (float db, float frequencyHz)
{
    // Pivots at 1 kHz, where nothing changes: at 4 kHz log2(4) is 2, so twice the default slope in
    // dB per octave is taken off the shown level.
    return db - DisplayChoices {}.spectrumSlopeDbPerOctave * std::log2 (frequencyHz / 1000.0f);
}

// The highest column within a sixth of an octave of a frequency: where it lies and its level with no slope.
std::pair<float, float> peakNear (const Trace& trace, const std::vector<float>& levels, float frequencyHz)
{
    // Starts at -1000 dB so any real column wins; NaN columns never win because every comparison
    // with NaN is false. With no column in range, the result stays (0, -1000) and the callers'
    // frequency checks fail.
    std::pair<float, float> peak { 0.0f, -1000.0f };

    // A sixth of an octave each way: around 31.5 Hz that is about 28.1 to 35.4 Hz, so the windows
    // for 31.5 Hz and 40 Hz, about 0.35 octave apart, do not overlap.
    for (size_t i = 0; i < trace.frequencyHz.size(); ++i)
        if (std::abs (std::log2 (trace.frequencyHz[i] / frequencyHz)) < 1.0f / 6.0f && untilted (levels[i], trace.frequencyHz[i]) > peak.second)
            peak = { trace.frequencyHz[i], untilted (levels[i], trace.frequencyHz[i]) };

    return peak;
}

juce::MemoryBlock stateWith (const std::vector<Band>& bands)
{
    // The plug-in's factory function makes the instance; the reference dynamic_cast throws
    // std::bad_cast if it is not a QavoProcessor.
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    engine_test::setBands (dynamic_cast<QavoProcessor&> (*plugin), bands);
    juce::MemoryBlock state;
    // The state is taken after setBands, so it carries those bands into the host run.
    plugin->getStateInformation (state);
    return state;
}
} // namespace

TEST (HostSpectrum, BassNotesAThirdOfAnOctaveApartShowAsTwoPeaksAtTheirLevels)
{
    for (const auto rate : hostRates)
    {
        SCOPED_TRACE (rate);
        ScratchFolder scratch;
        // 31.5 Hz and 40 Hz are log2(40/31.5), about 0.35 octave, apart.
        const auto trace = spectrumShown (scratch, engine_test::tones ({ { 31.5, sineDb }, { 40.0, sineDb } }, rate, 2.0, 2), rate);
        const auto low = peakNear (trace, trace.inputDb, 31.5f);
        const auto high = peakNear (trace, trace.inputDb, 40.0f);
        // Lowest untilted level strictly between the two peaks; if no column lies between them, it
        // stays at 1000 and the last check fails, so the display must resolve the gap.
        auto dip = 1000.0f;

        for (size_t i = 0; i < trace.frequencyHz.size(); ++i)
            if (trace.frequencyHz[i] > low.first && trace.frequencyHz[i] < high.first)
                dip = std::min (dip, untilted (trace.inputDb[i], trace.frequencyHz[i]));

        // A twelfth of an octave is about 6 % of the tone's frequency.
        EXPECT_LT (std::abs (std::log2 (low.first / 31.5f)), 1.0f / 12.0f);
        EXPECT_LT (std::abs (std::log2 (high.first / 40.0f)), 1.0f / 12.0f);
        EXPECT_NEAR (low.second, sineDb, 1.0f);
        EXPECT_NEAR (high.second, sineDb, 1.0f);
        // The valley must lie at least 6 dB below the weaker peak.
        EXPECT_LE (dip, std::min (low.second, high.second) - 6.0f);
    }
}

TEST (HostSpectrum, ASineInTheTreblePeaksAtItsLevel)
{
    for (const auto rate : hostRates)
    {
        SCOPED_TRACE (rate);
        ScratchFolder scratch;
        const auto trace = spectrumShown (scratch, engine_test::tones ({ { 16000.0, sineDb }, { 2000.0, sineDb } }, rate, 2.0, 2), rate);

        for (const auto frequencyHz : { 2000.0f, 16000.0f })
        {
            // Reads the output column, which here has the plug-in's default state between input
            // and output.
            const auto peak = peakNear (trace, trace.outputDb, frequencyHz);
            EXPECT_LT (std::abs (std::log2 (peak.first / frequencyHz)), 1.0f / 12.0f) << frequencyHz;
            EXPECT_NEAR (peak.second, sineDb, 1.0f) << frequencyHz;
        }
    }
}

// Pink noise through a -9 dB bell at 2.5 kHz: both spectra straight, and level as the editor first
// shows them, the output under the input by the bell.
TEST (HostSpectrum, PinkNoiseReadsStraightAndTheOutputShowsTheBell)
{
    // Built once and reused at every rate.
    const auto state = stateWith ({ engine_test::peak (2500.0f, -9.0f, 1.4f) });

    for (const auto rate : hostRates)
    {
        SCOPED_TRACE (rate);
        ScratchFolder scratch;
        const auto trace = spectrumShown (scratch, engine_test::pinkNoise (rate, 4.0, 2, -12.0f), rate, state);
        // Least-squares line through input dB against log2 of frequency over 40 Hz to 16 kHz, so
        // its slope is in dB per octave; one NaN level makes the sums NaN and the checks fail.
        double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;

        for (size_t i = 0; i < trace.frequencyHz.size(); ++i)
        {
            if (trace.frequencyHz[i] < 40.0f || trace.frequencyHz[i] > 16000.0f)
                continue;

            const auto x = std::log2 (static_cast<double> (trace.frequencyHz[i]));
            n += 1.0;
            sx += x;
            sy += trace.inputDb[i];
            sxx += x * x;
            sxy += x * trace.inputDb[i];
        }

        const auto slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        const auto offset = (sy - slope * sx) / n;
        auto largest = 0.0;

        for (size_t i = 0; i < trace.frequencyHz.size(); ++i)
        {
            const auto x = std::log2 (static_cast<double> (trace.frequencyHz[i]));

            // The raw shown level is fitted, tilt included: the test requires the display's tilt
            // to show pink noise flat, within 1.5 dB of a line sloping at most 0.3 dB per octave.
            if (trace.frequencyHz[i] >= 40.0f && trace.frequencyHz[i] <= 16000.0f)
                largest = std::max (largest, std::abs (trace.inputDb[i] - (offset + slope * x)));

            // Within 0.02 octave of 2.5 kHz (about ±35 Hz) the cut must be 9 dB; below 400 Hz and
            // above 15 kHz, away from the bell, it must be zero; columns between go unchecked.
            const auto cut = trace.inputDb[i] - trace.outputDb[i];

            if (std::abs (std::log2 (trace.frequencyHz[i] / 2500.0f)) < 0.02f)
            {
                EXPECT_NEAR (cut, 9.0f, 1.5f) << trace.frequencyHz[i];
            }
            else if (trace.frequencyHz[i] < 400.0f || trace.frequencyHz[i] > 15000.0f)
            {
                EXPECT_NEAR (cut, 0.0f, 1.5f) << trace.frequencyHz[i];
            }
        }

        EXPECT_LE (largest, 1.5);
        EXPECT_NEAR (slope, 0.0, 0.3) << "dB per octave";
    }
}

// White noise below 40 kHz: every column up to half the rate reads it, none above full scale, and every
// one above half the rate, where a signal holds nothing, is left empty.
TEST (HostSpectrum, NothingShowsAboveHalfTheRate)
{
    // These rates put half the rate at 11025 Hz and 16000 Hz.
    for (const auto rate : { 22050.0, 32000.0 })
    {
        SCOPED_TRACE (rate);
        ScratchFolder scratch;
        juce::AudioBuffer<float> noise (2, juce::roundToInt (3.0 * rate));
        // A fixed seed gives the same noise on every run.
        juce::Random random (3);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < noise.getNumSamples(); ++i)
                noise.setSample (channel, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));

        const auto trace = spectrumShown (scratch, noise, rate);
        // ASSERT stops the test here, since an empty trace would pass every loop check vacuously.
        ASSERT_FALSE (trace.frequencyHz.empty());

        for (size_t i = 0; i < trace.frequencyHz.size(); ++i)
        {
            const auto frequencyHz = trace.frequencyHz[i];

            for (const auto db : { trace.inputDb[i], trace.outputDb[i] })
            {
                if (frequencyHz > rate / 2.0)
                {
                    // Above half the rate the field must be empty, read as NaN.
                    EXPECT_TRUE (std::isnan (db)) << frequencyHz;
                }
                else if (frequencyHz < rate / 2.0 * std::exp2 (-1.0 / 24.0))
                {
                    EXPECT_LE (untilted (db, frequencyHz), 0.0f) << frequencyHz;
                }
            }
        }
    }
}

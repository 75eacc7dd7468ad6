/*
 * Checks how SpectrumLevels turns the per-point powers of a SpectrumAnalysis into decibel levels,
 * held peaks and a signal flag. The fixture writes powers into the analysis's input and output
 * streams, zeroes both streams between cases, and runs one update of the levels per tick. Each
 * test sets powers, ticks, then reads latest, peaks or hasSignal. The readings are what the levels
 * hold after the last update.
 */
#include "editor/SpectrumLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct SpectrumLevelsTest : testing::Test
{
    // Writes through the point's store call, the same way the analysis publishes its spectra.
    void setPoint (SpectrumAnalysis::Published& stream, size_t point, float power) { stream[point].store (power); }

    // A power of zero reads as silenceDb, so clearing both streams puts every point back to
    // silence before a case or a signal check.
    void clear()
    {
        for (auto* stream : { &analysis.input, &analysis.output })
            for (auto& value : *stream)
                value.store (0.0f);
    }

    // Each call of update counts as one tick. The peak test's 12 dB fall over 60 ticks is how it
    // reads as 12 dB a second.
    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            levels.update (analysis);
    }

    SpectrumAnalysis analysis;
    SpectrumLevels levels;
};
} // namespace

TEST_F (SpectrumLevelsTest, EachPointReadsItsPowerInDecibelsOnEitherStream)
{
    struct Case { const char* name; size_t point; float power, db; };
    // Powers read as 10·log10: 0.01 gives -20 dB and 4.0 gives 10·log10(4) ≈ 6.0206 dB. Zero and
    // NaN both read as silenceDb.
    const Case cases[] = {
        { "full scale", 43, 1.0f, 0.0f },
        { "-20 dB", 301, 0.01f, -20.0f },
        { "above full scale", 479, 4.0f, 6.0206f },
        { "silence", 2, 0.0f, SpectrumLevels::silenceDb },
        { "not a number", 3, std::numeric_limits<float>::quiet_NaN(), SpectrumLevels::silenceDb },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clear();
        // Fresh levels for each case, so nothing left from the previous case's update carries
        // over.
        levels = {};
        setPoint (analysis.input, c.point, c.power);
        // The output uses the neighbouring point, so the last two checks show a power reaches
        // neither the next point nor the other stream.
        setPoint (analysis.output, c.point + 1, c.power);
        tick();

        EXPECT_NEAR (levels.input().latest[c.point], c.db, 1.0e-3f);
        EXPECT_NEAR (levels.output().latest[c.point + 1], c.db, 1.0e-3f);
        EXPECT_EQ (levels.input().latest[c.point + 1], SpectrumLevels::silenceDb);
        EXPECT_EQ (levels.output().latest[c.point], SpectrumLevels::silenceDb);
    }
}

TEST_F (SpectrumLevelsTest, PeaksHoldAndFallTwelveDecibelsASecond)
{
    setPoint (analysis.output, 200, 1.0f);
    tick (10);
    EXPECT_FLOAT_EQ (levels.output().peaks[200], 0.0f);

    // The level drops from 0 to -20 dB. Over 60 ticks the held peak falls 12 dB, from 0 to -12.
    setPoint (analysis.output, 200, 0.01f);
    tick (60);
    EXPECT_NEAR (levels.output().peaks[200], -12.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (levels.output().latest[200], -20.0f);

    // Another 60 ticks would take the peak to -24 dB, but it stops at the level of -20 dB.
    tick (60);
    EXPECT_FLOAT_EQ (levels.output().peaks[200], -20.0f) << "a peak falls no lower than the level";
}

// Decided anew at each tick from the latest spectra.
TEST_F (SpectrumLevelsTest, SignalIsAnyPointOfEitherStreamAboveMinusNinetyDecibels)
{
    tick();
    EXPECT_FALSE (levels.hasSignal());

    for (auto* stream : { &analysis.input, &analysis.output })
    {
        // The first, a middle and the last point of the grid, so the check covers both ends of
        // each stream.
        for (size_t point : { size_t { 0 }, size_t { 240 }, SpectrumGrid::size - 1 })
        {
            // -90 dB is a power of 1e-9: 1.01e-9 is just above it here, and 0.99e-9 further down
            // is just below.
            setPoint (*stream, point, 1.01e-9f);
            tick();
            EXPECT_TRUE (levels.hasSignal()) << point;
            // Clearing and ticking again must drop the flag, so a signal is not held from an
            // earlier tick.
            clear();
            tick();
            EXPECT_FALSE (levels.hasSignal()) << point;
        }
    }

    setPoint (analysis.input, 8, 0.99e-9f);
    tick();
    EXPECT_FALSE (levels.hasSignal()) << "just under -90 dB";
}

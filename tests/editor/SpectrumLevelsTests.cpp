#include "editor/SpectrumLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The magnitude the analyser gives a sine centred on a bin, at this level relative to full scale.
float magnitudeAtDb (float db)
{
    return 1024.0f * std::pow (10.0f, db / 20.0f);
}

struct SpectrumLevelsTest : testing::Test
{
    void setBin (size_t bin, float magnitude) { analyzer.spectrum[bin].store (magnitude); }

    void clear()
    {
        for (auto& value : analyzer.spectrum)
            value.store (0.0f);
    }

    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            levels.update (analyzer);
    }

    AudioAnalyzer analyzer;
    SpectrumLevels levels;
};
} // namespace

// Odd bins as well as even ones: each bin reads its own level.
TEST_F (SpectrumLevelsTest, EachBinSettlesOnItsLevelOverAHundredDecibels)
{
    struct Case { const char* name; size_t bin; float magnitude, level; };
    const Case cases[] = {
        { "full scale", 43, magnitudeAtDb (0.0f), 1.0f },
        { "-20 dB on an odd bin", 301, magnitudeAtDb (-20.0f), 0.8f },
        { "-20 dB on an even bin", 302, magnitudeAtDb (-20.0f), 0.8f },
        { "above full scale", 851, 2.0f * magnitudeAtDb (0.0f), 1.0f },
        { "just above the floor", 1, 0.10241f, 0.2f },
        { "at the floor", 2, 0.1024f, 0.0f },
        { "not a number", 3, std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clear();
        levels = {};
        setBin (c.bin, c.magnitude);
        tick (400);

        EXPECT_NEAR (levels.smoothed()[c.bin], c.level, 1.0e-4f);
        // A level that has stopped rising no longer holds its peak up: it falls for a tick.
        EXPECT_NEAR (levels.peaks()[c.bin], c.level, 0.002f * c.level + 1.0e-4f);
        EXPECT_FLOAT_EQ (levels.smoothed()[c.bin + 1], 0.0f);
    }
}

TEST_F (SpectrumLevelsTest, LevelsMoveAnEighthOfTheWayPerTickAndPeaksFallSlowly)
{
    setBin (500, magnitudeAtDb (0.0f));
    tick();
    EXPECT_FLOAT_EQ (levels.smoothed()[500], 0.12f);
    tick();
    EXPECT_FLOAT_EQ (levels.smoothed()[500], 0.12f + 0.88f * 0.12f);
    EXPECT_FLOAT_EQ (levels.peaks()[500], levels.smoothed()[500]);

    // Once the signal goes, the level falls by the same eighth per tick and the peak by a five-hundredth.
    tick (200);
    const auto held = levels.peaks()[500];
    clear();
    tick (10);
    EXPECT_NEAR (levels.smoothed()[500], std::pow (0.88f, 10.0f), 1.0e-5f);
    EXPECT_NEAR (levels.peaks()[500], held * std::pow (0.998f, 10.0f), 1.0e-5f);
}

// Decided anew at each tick from the raw spectrum, whatever the smoothed levels still show.
TEST_F (SpectrumLevelsTest, SignalIsAnyBinAboveMinusNinetyDecibels)
{
    tick();
    EXPECT_FALSE (levels.hasSignal());

    for (size_t bin : { 0u, 1u, 511u, 1023u })
    {
        setBin (bin, 0.10241f);
        tick();
        EXPECT_TRUE (levels.hasSignal()) << bin;
        clear();
        tick();
        EXPECT_FALSE (levels.hasSignal()) << bin;
    }

    setBin (7, magnitudeAtDb (0.0f));
    tick (50);
    clear();
    setBin (8, 0.1024f);
    tick();
    EXPECT_FALSE (levels.hasSignal());
    EXPECT_GT (levels.smoothed()[7], 0.8f);
}

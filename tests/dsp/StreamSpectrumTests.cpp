/*
 * Tests a streaming spectrum analyser by pushing generated signals into it in blocks and reading
 * its linear power at each point of a fixed frequency grid, converted to decibels. Helpers take
 * one reading per signal, then find a peak within a sixth of an octave of a frequency, the lowest
 * level between two frequencies, or the worst deviation from a line fitted over log frequency. The
 * tests cover the resolution of close bass tones, sine level and placement, averaging over
 * channels, flatness on pink noise, the update rate, silence from half the sample rate upwards,
 * and how fast a level falls and recovers. Each reading builds a fresh analyser; only the decay
 * test pushes several stretches into one.
 */
#include "dsp/StreamSpectrum.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine_test;

namespace
{
// A sine's peak should read back at this level, and a sine on one channel of two should read 3 dB
// below it.
constexpr float sineLevelDb = -12.0f;

// The rates a host may run the plug-in at, the low ones below 40 kHz too.
const std::vector<double> everyRate { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

struct Reading
{
    // Parallel vectors in grid order: entry i of each belongs to the same grid point.
    std::vector<float> frequencyHz, levelDb;
};

// The spectrum after the whole signal, read at the grid's points from `lowestHz` to `highestHz`.
Reading analyse (const juce::AudioBuffer<float>& signal, double sampleRate, float lowestHz = 20.0f, float highestHz = 20000.0f)
{
    StreamSpectrum spectrum (sampleRate, signal.getNumChannels());
    // Pushing in blocks of 480, with a shorter last block, drives the analyser across many calls
    // rather than one.
    constexpr int blockSize = 480;

    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        // For a mono signal both pointers address channel 0.
        const float* channels[2] { signal.getReadPointer (0, start), signal.getReadPointer (signal.getNumChannels() - 1, start) };
        spectrum.push (channels, juce::jmin (blockSize, signal.getNumSamples() - start));
    }

    Reading reading;

    for (size_t point = 0; point < SpectrumGrid::size; ++point)
    {
        const auto frequencyHz = SpectrumGrid::frequencyOf (static_cast<float> (point));

        if (frequencyHz < lowestHz || frequencyHz > highestHz)
            continue;

        reading.frequencyHz.push_back (frequencyHz);
        // The 1e-30 floor keeps log10 finite on a silent point, which then reads -300 dB.
        reading.levelDb.push_back (10.0f * std::log10 (juce::jmax (1.0e-30f, spectrum.powers()[point])));
    }

    return reading;
}

// The highest level within a sixth of an octave of a frequency, and where it lies.
std::pair<float, float> peakNear (const Reading& reading, double frequencyHz)
{
    // With no point in range this stays at 0 Hz and -1000 dB.
    std::pair<float, float> peak { 0.0f, -1000.0f };

    // The window is |log2(f / target)| < 1/6: for 1000 Hz, points from about 891 to 1122 Hz.
    for (size_t i = 0; i < reading.frequencyHz.size(); ++i)
        if (std::abs (std::log2 (reading.frequencyHz[i] / frequencyHz)) < 1.0 / 6.0 && reading.levelDb[i] > peak.second)
            peak = { reading.frequencyHz[i], reading.levelDb[i] };

    return peak;
}

// The lowest level strictly between two frequencies, ends excluded; it returns 1000 dB when no
// point lies between them, so that case shows no dip.
float lowestBetween (const Reading& reading, float lowHz, float highHz)
{
    auto lowest = 1000.0f;

    for (size_t i = 0; i < reading.frequencyHz.size(); ++i)
        if (reading.frequencyHz[i] > lowHz && reading.frequencyHz[i] < highHz)
            lowest = std::min (lowest, reading.levelDb[i]);

    return lowest;
}

// The largest distance of the levels from their least-squares line over log frequency.
float largestDistanceFromStraightLine (const Reading& reading)
{
    const auto n = static_cast<double> (reading.levelDb.size());
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;

    for (size_t i = 0; i < reading.levelDb.size(); ++i)
    {
        const auto x = std::log2 (static_cast<double> (reading.frequencyHz[i]));
        const auto y = static_cast<double> (reading.levelDb[i]);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }

    // The least-squares slope in dB per octave, since x is log2 of frequency.
    const auto slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    // The fitted level at x = 0, so the line reads offset + slope * log2(f).
    const auto offset = (sy - slope * sx) / n;
    double largest = 0.0;

    for (size_t i = 0; i < reading.levelDb.size(); ++i)
        largest = std::max (largest, std::abs (static_cast<double> (reading.levelDb[i]) - (offset + slope * std::log2 (static_cast<double> (reading.frequencyHz[i])))));

    return static_cast<float> (largest);
}
} // namespace

TEST (StreamSpectrum, BassNotesAThirdOfAnOctaveApartShowAsTwoPeaksWithADipBetween)
{
    for (const auto rate : hostRates)
    {
        // Each pair is a third of an octave apart: each peak must lie within a twelfth of an
        // octave of its tone, and the lowest point between the peaks must be at least 6 dB below
        // the weaker one.
        for (const auto& [lowHz, highHz] : { std::pair { 25.0, 31.5 }, std::pair { 31.5, 40.0 }, std::pair { 80.0, 100.0 }, std::pair { 160.0, 200.0 } })
        {
            const auto reading = analyse (tones ({ { lowHz, sineLevelDb }, { highHz, sineLevelDb } }, rate, 3.0, 2), rate);
            const auto low = peakNear (reading, lowHz);
            const auto high = peakNear (reading, highHz);
            // The same context is attached to all three expectations.
            const auto trace = ::testing::Message() << rate << " Hz, " << lowHz << " and " << highHz << " Hz";

            EXPECT_LT (std::abs (std::log2 (low.first / lowHz)), 1.0 / 12.0) << trace;
            EXPECT_LT (std::abs (std::log2 (high.first / highHz)), 1.0 / 12.0) << trace;
            EXPECT_LE (lowestBetween (reading, low.first, high.first), std::min (low.second, high.second) - 6.0f) << trace;
        }
    }
}

TEST (StreamSpectrum, ASinePeaksAtItsOwnLevelAtEveryFrequencyAndRate)
{
    for (const auto rate : hostRates)
    {
        // A sine must read within 1 dB of its level and peak within a twenty-fourth of an octave
        // of its frequency, about 2.9 percent either way.
        for (const auto frequencyHz : { 30.0, 47.3, 100.0, 197.0, 211.0, 700.0, 1590.0, 1650.0, 4321.0, 10000.0, 16000.0 })
        {
            const auto reading = analyse (tones ({ { frequencyHz, sineLevelDb } }, rate, 2.0, 2), rate);
            const auto peak = peakNear (reading, frequencyHz);

            EXPECT_NEAR (peak.second, sineLevelDb, 1.0f) << rate << " Hz, a sine at " << frequencyHz << " Hz";
            EXPECT_LT (std::abs (std::log2 (peak.first / frequencyHz)), 1.0 / 24.0) << rate << " Hz, a sine at " << frequencyHz << " Hz";
        }
    }
}

// The channels' mean power: a sine on one side of two reads 3 dB below the same sine on both.
TEST (StreamSpectrum, ASineOnOneChannelOfTwoReadsThreeDecibelsLower)
{
    auto oneSide = tones ({ { 1000.0, sineLevelDb } }, 48000.0, 1.0, 2);
    // Clearing channel 1 leaves the sine on channel 0 only; the mean of the two channels' powers
    // halves it, -3.01 dB, inside the 0.1 dB tolerance.
    oneSide.clear (1, 0, oneSide.getNumSamples());

    EXPECT_NEAR (peakNear (analyse (oneSide, 48000.0), 1000.0).second, sineLevelDb - 3.0f, 0.1f);
}

TEST (StreamSpectrum, PinkNoiseReadsAStraightLineFromFortyHertzToSixteenKilohertz)
{
    for (const auto rate : hostRates)
    {
        const auto reading = analyse (pinkNoise (rate, 6.0, 2, -12.0f), rate, 40.0f, 16000.0f);

        // The levels must lie within 1.5 dB of their fitted line over the whole span.
        EXPECT_LE (largestDistanceFromStraightLine (reading), 1.5f) << rate << " Hz";
        // The ends must also match within 1.5 dB, so the line is level, not merely straight.
        EXPECT_NEAR (reading.levelDb.front(), reading.levelDb.back(), 1.5f) << rate << " Hz: pink noise reads level";
    }
}

TEST (StreamSpectrum, TheTrebleIsAnalysedAtLeastThirtyTimesASecond)
{
    for (const auto rate : hostRates)
    {
        StreamSpectrum spectrum (rate, 1);
        std::vector<float> second (static_cast<size_t> (rate), 0.0f);
        const float* channels[] { second.data() };
        // Exactly one second goes in one call, so the last entry of transformCounts must reach 30
        // within that second.
        spectrum.push (channels, static_cast<int> (second.size()));

        EXPECT_GE (spectrum.transformCounts().back(), 30) << rate << " Hz";
    }
}

// A transform holds nothing past half the rate: a point there, summing the last few bins with weights
// made to read a sine it cannot hold, would read white noise far over full scale.
TEST (StreamSpectrum, WhiteNoiseReadsNothingAboveHalfTheRateAndNowhereMoreThanItsWholePower)
{
    // The list includes 22050 and 32000 Hz, whose half rates of 11025 and 16000 Hz fall inside the
    // grid.
    for (const auto rate : everyRate)
    {
        juce::AudioBuffer<float> noise (2, juce::roundToInt (2.0 * rate));
        juce::Random random (7);

        // Uniform noise from -0.5 to 0.5 has a mean square of 0.25 / 3, about 0.083; on the scale
        // where a unit sine reads 1 that doubles to about 0.167, which no point may exceed. Seed 7
        // makes the noise the same on every run.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < noise.getNumSamples(); ++i)
                noise.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

        StreamSpectrum spectrum (rate, 2);
        spectrum.push (noise.getArrayOfReadPointers(), noise.getNumSamples());
        // A sine of amplitude one reads 1: twice its mean square.
        const auto wholePower = 2.0f * 0.25f / 3.0f;

        for (size_t point = 0; point < SpectrumGrid::size; ++point)
        {
            const auto frequencyHz = SpectrumGrid::frequencyOf (static_cast<float> (point));
            const auto power = spectrum.powers()[point];

            // Points at or above half the rate must read exactly zero, not merely little.
            if (frequencyHz >= 0.5 * rate)
            {
                EXPECT_EQ (power, 0.0f) << rate << " Hz, at " << frequencyHz << " Hz";
            }
            else
            {
                EXPECT_LE (power, wholePower) << rate << " Hz, at " << frequencyHz << " Hz";
            }
        }

        // The last point below half the rate must read above zero, so the noise is analysed right
        // up to the limit.
        const auto lastBelowHalfRate = SpectrumGrid::pointsBelow (0.5 * rate) - 1;
        EXPECT_GT (spectrum.powers()[lastBelowHalfRate], 0.0f) << rate << " Hz: the noise reads up to half the rate";
    }
}

// A sound that stops falls 40 dB within 1.5 s, and one that starts again reads its level within
// 2 dB in well under a second, in the bass too, where a point steady for long averages over seconds.
TEST (StreamSpectrum, ASineThatStopsFallsFortyDecibelsSoonAndOneThatReturnsReadsItsLevelSoon)
{
    for (const auto rate : everyRate)
    {
        for (const auto frequencyHz : { 25.0, 100.0, 1000.0, 5000.0 })
        {
            const auto trace = ::testing::Message() << rate << " Hz, a sine at " << frequencyHz << " Hz";
            const auto tone = tones ({ { frequencyHz, sineLevelDb } }, rate, 3.0, 2);
            juce::AudioBuffer<float> silence (2, tone.getNumSamples());
            silence.clear();
            StreamSpectrum spectrum (rate, 2);
            // The sine's fractional grid position is rounded to the nearest point.
            const auto point = static_cast<size_t> (juce::roundToInt (SpectrumGrid::pointOf (static_cast<float> (frequencyHz))));
            // Each call pushes the given seconds from the start of the signal and returns the
            // watched point's level in dB.
            const auto play = [&spectrum, point, rate] (const juce::AudioBuffer<float>& signal, double seconds)
            {
                spectrum.push (signal.getArrayOfReadPointers(), juce::roundToInt (seconds * rate));
                return 10.0f * std::log10 (juce::jmax (1.0e-30f, spectrum.powers()[point]));
            };

            // Three seconds of tone, then 1.5 s of silence, which must fall 40 dB; another second
            // of silence, then 0.8 s of tone, which must come back within 2 dB.
            const auto steadyDb = play (tone, 3.0);
            EXPECT_LE (play (silence, 1.5), steadyDb - 40.0f) << trace << ": 1.5 s after it stopped";
            play (silence, 1.0);
            EXPECT_NEAR (play (tone, 0.8), steadyDb, 2.0f) << trace << ": 0.8 s after it returned";
        }
    }
}

#include "dsp/FilterChain.h"
#include "model/BandShape.h"
#include "support/EngineTestSupport.h"
#include "support/ReferenceEqualiser.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
void process (FilterChain& chain, juce::AudioBuffer<float>& buffer, const Cascade& cascade)
{
    chain.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(), cascade);
}

// Any band the editor could hand over, disabled ones (which leave their slot out) included.
std::vector<Band> randomBandsOf (int numBands, std::mt19937& random)
{
    std::vector<Band> bands;

    for (int i = 0; i < numBands; ++i)
        bands.push_back (randomBand (random));

    return bands;
}
} // namespace

// Each grouping of channels into lanes, with the cascades changing between blocks of every length.
TEST (FilterChain, EqualsThePlainDoublePrecisionEqualiser)
{
    struct Case
    {
        const char* name;
        int numChannels, numBands;
    };

    const Case cases[] = {
        { "mono", 1, 3 },
        { "stereo", 2, 8 },
        { "stereo, one band", 2, 1 },
        { "three channels: a full group and half of one", 3, 8 },
        { "six channels", 6, 5 },
    };

    constexpr double sampleRate = 48000.0;
    std::mt19937 random (1234);
    std::uniform_int_distribution<int> blockSize (0, 200);

    for (const auto& testCase : cases)
    {
        FilterChain chain;
        chain.prepare (testCase.numChannels);
        Cascade cascade;
        ReferenceEqualiser reference (testCase.numChannels);
        reference.engaged = true;

        for (int blockIndex = 0; blockIndex < 300; ++blockIndex)
        {
            if (blockIndex % 4 == 1)
            {
                // The reference plays the bands with a design in order and restarts one that moves
                // far, as the plug-in does; here the slots in use come first.
                const auto bands = randomBandsOf (testCase.numBands, random);
                auto next = cascadeFor (bands, sampleRate);
                std::stable_partition (next.begin(), next.end(), [] (const FilterSlot& slot) { return ! slot.unused; });

                for (size_t slot = 0; slot < next.size(); ++slot)
                    if (! keepsMemoriesAcross (cascade[slot].band, next[slot].band))
                        chain.restartSlot (slot);

                cascade = next;
                reference.setBands (bands, sampleRate);
            }

            juce::AudioBuffer<float> buffer (testCase.numChannels, blockSize (random));
            fillWithNoise (buffer, random);
            auto expected = buffer;

            process (chain, buffer, cascade);
            reference.process (expected);

            ASSERT_TRUE (matchesReference (buffer, expected)) << testCase.name << ", block " << blockIndex;
        }
    }
}

namespace
{
Band placed (Band band, juce::int32 placement)
{
    band.placement = placement;
    return band;
}

// Noise on the left, and on the right the same, its negative or noise of its own.
enum class Pair
{
    same,
    opposite,
    independent
};

juce::AudioBuffer<float> noisePair (Pair pair)
{
    std::mt19937 random (29);
    juce::AudioBuffer<float> buffer (2, 4096);
    fillWithNoise (buffer, random, 0.5f);

    if (pair != Pair::independent)
        buffer.copyFrom (1, 0, buffer.getReadPointer (0), buffer.getNumSamples(), pair == Pair::same ? 1.0f : -1.0f);

    return buffer;
}

juce::AudioBuffer<float> filtered (juce::AudioBuffer<float> buffer, const std::vector<Band>& bands, double rate)
{
    FilterChain chain;
    chain.prepare (buffer.getNumChannels());
    const auto cascade = cascadeFor (bands, rate);

    for (int start = 0; start < buffer.getNumSamples(); start += 1000)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, juce::jmin (1000, buffer.getNumSamples() - start));
        process (chain, block, cascade);
    }

    return buffer;
}

bool sameChannel (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    return std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * static_cast<size_t> (a.getNumSamples())) == 0;
}
} // namespace

// Between stereo bands, a placed band acts on its part of the signal alone: a left band leaves the
// right channel bit for bit as the stereo bands alone leave it, and a side band a signal with L = R;
// where its part holds the whole signal, it acts exactly as a stereo band. Every shape and slope, at
// every rate.
TEST (FilterChain, EachPlacementActsOnItsPartOfTheSignalAloneExactly)
{
    struct Case
    {
        const char* name;
        Pair input;
        juce::int32 placement;
        // Whether each channel comes out as through the band as a stereo one, or as without it.
        bool leftFiltered, rightFiltered;
    };

    const Case cases[] = {
        { "a left band", Pair::independent, Band::Left, true, false },
        { "a right band", Pair::independent, Band::Right, false, true },
        { "a mid band on L = R", Pair::same, Band::Mid, true, true },
        { "a side band on L = R", Pair::same, Band::Side, false, false },
        { "a mid band on L = -R", Pair::opposite, Band::Mid, false, false },
        { "a side band on L = -R", Pair::opposite, Band::Side, true, true },
    };

    const auto before = peak (300.0f, 6.0f, 0.7f), after = Band { 6000.0f, -4.0f, 0.71f, Band::HighShelf, true };

    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto& known : bandShapes)
        {
            for (const auto slope : slopesOf (known.shape))
            {
                const Band band { 1000.0f, 9.0f, 2.0f, known.shape, true, slope };

                for (const auto& c : cases)
                {
                    SCOPED_TRACE (juce::String (c.name) + ": " + known.name + " of " + juce::String (slope) + " dB/oct at " + juce::String (rate) + " Hz");
                    const auto input = noisePair (c.input);
                    const auto output = filtered (input, { before, placed (band, c.placement), after }, rate);
                    const auto withBand = filtered (input, { before, band, after }, rate);
                    const auto withoutBand = filtered (input, { before, after }, rate);

                    EXPECT_TRUE (sameChannel (output, c.leftFiltered ? withBand : withoutBand, 0));
                    EXPECT_TRUE (sameChannel (output, c.rightFiltered ? withBand : withoutBand, 1));
                }
            }
        }
    }
}

// What follows a bad sample, or a run of them, reaches the next plug-ins in the chain, many of
// which never recover from a non-finite value; the other channels carry on exactly as without it.
TEST (FilterChain, EverythingAfterARunOfNonFiniteSamplesIsFinite)
{
    struct Case
    {
        int numChannels, spoiltChannel, position, runLength;
    };

    const Case cases[] = { { 2, 1, 100, 1 }, { 2, 0, 0, 1 }, { 2, 1, 511, 1 }, { 1, 0, 37, 1 }, { 6, 4, 300, 1 },
                           { 2, 0, 0, 512 }, { 2, 1, 10, 400 }, { 3, 2, 200, 312 } };

    const auto cascade = cascadeFor ({ peak (1000.0f, 6.0f), { 200.0f, 0.0f, 0.7f, Band::LowCut, true } }, 48000.0);

    for (const auto spoiler : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (spoiler) + " in channel " + juce::String (c.spoiltChannel) + " of "
                          + juce::String (c.numChannels) + " from " + juce::String (c.position) + " for " + juce::String (c.runLength));

            FilterChain spoilt, clean;
            spoilt.prepare (c.numChannels);
            clean.prepare (c.numChannels);
            std::mt19937 random (11);

            for (int blockIndex = 0; blockIndex < 2; ++blockIndex)
            {
                juce::AudioBuffer<float> buffer (c.numChannels, 512);
                fillWithNoise (buffer, random);
                auto unspoilt = buffer;
                const auto runEnd = c.position + c.runLength;

                if (blockIndex == 0)
                    for (int i = c.position; i < runEnd; ++i)
                        buffer.setSample (c.spoiltChannel, i, spoiler);

                process (spoilt, buffer, cascade);
                process (clean, unspoilt, cascade);

                for (int channel = 0; channel < c.numChannels; ++channel)
                {
                    const auto firstChecked = channel == c.spoiltChannel && blockIndex == 0 ? runEnd : 0;

                    for (int i = firstChecked; i < buffer.getNumSamples(); ++i)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << "channel " << channel << ", block " << blockIndex << ", sample " << i;

                    if (channel != c.spoiltChannel)
                    {
                        EXPECT_EQ (std::memcmp (buffer.getReadPointer (channel), unspoilt.getReadPointer (channel), 512 * sizeof (float)), 0)
                            << "channel " << channel << ", block " << blockIndex;
                    }
                }
            }
        }
    }
}

namespace
{
// The band's own design run in extended precision: what the chain would give without rounding.
std::vector<long double> exactlyFiltered (const std::vector<float>& input, const BandSections& design)
{
    std::vector<long double> output (input.begin(), input.end());

    for (const auto& section : design)
    {
        const auto* c = section->getRawCoefficients();
        long double s1 = 0, s2 = 0;

        for (auto& x : output)
        {
            const auto y = c[0] * x + s1;
            s1 = c[1] * x - c[3] * y + s2;
            s2 = c[2] * x - c[4] * y;
            x = y;
        }
    }

    return output;
}

// A -12 dBFS sine, and the sine and cosine of its phase to find it again in what comes out.
struct Tone
{
    Tone (double frequencyHz, double sampleRate)
        : samples (static_cast<size_t> (sampleRate / 4)), sines (samples.size()), cosines (samples.size())
    {
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const auto phase = juce::MathConstants<double>::twoPi * frequencyHz * static_cast<double> (i) / sampleRate;
            sines[i] = std::sin (phase);
            cosines[i] = std::cos (phase);
            samples[i] = static_cast<float> (amplitude * sines[i]);
        }
    }

    static constexpr double amplitude = 0.25118864315095801; // -12 dBFS
    std::vector<float> samples;
    std::vector<double> sines, cosines;
};

struct Residual
{
    double belowToneDb, dcDbfs;
};

// What the chain adds beyond the exact filter, with the part of it at the tone's own frequency
// taken out (a tiny change of the tone's level or phase is no noise): the rest against the level of
// the tone as it goes in or, where a band raises it, as it comes out (the output's own rounding
// grows with it), and its mean.
Residual residualOf (const std::vector<float>& actual, const std::vector<long double>& exact, const Tone& tone)
{
    const auto n = actual.size();
    std::vector<double> error (n);
    double errorSin = 0.0, errorCos = 0.0, toneSin = 0.0, toneCos = 0.0;

    for (size_t i = 0; i < n; ++i)
    {
        error[i] = static_cast<double> (static_cast<long double> (actual[i]) - exact[i]);
        errorSin += error[i] * tone.sines[i];
        errorCos += error[i] * tone.cosines[i];
        toneSin += static_cast<double> (exact[i]) * tone.sines[i];
        toneCos += static_cast<double> (exact[i]) * tone.cosines[i];
    }

    double sum = 0.0, sumOfSquares = 0.0;

    for (size_t i = 0; i < n; ++i)
    {
        const auto rest = error[i] - 2.0 * (errorSin * tone.sines[i] + errorCos * tone.cosines[i]) / static_cast<double> (n);
        sum += rest;
        sumOfSquares += rest * rest;
    }

    const auto mean = sum / static_cast<double> (n);
    const auto residualRms = std::sqrt (juce::jmax (0.0, sumOfSquares / static_cast<double> (n) - mean * mean));
    const auto toneRms = juce::jmax (Tone::amplitude, 2.0 * std::hypot (toneSin, toneCos) / static_cast<double> (n)) / std::sqrt (2.0);
    return { 20.0 * std::log10 (toneRms / juce::jmax (residualRms, 1.0e-30)), juce::Decibels::gainToDecibels (std::abs (mean), -400.0) };
}
} // namespace

// Near 0 Hz the poles crowd against the unit circle, more so at high rates, and rounding in the
// filter turns into audible noise and DC. Over the bands' whole range, at every common rate, what
// the chain adds to a -12 dBFS tone stays 120 dB below it, and no DC appears above -120 dBFS.
TEST (FilterChain, AddsNoAudibleNoiseOrDcAtAnyFrequencyOrRate)
{
    const float frequencies[] = { 20.0f, 25.0f, 30.0f, 100.0f, 1000.0f, 10000.0f, 20000.0f };
    auto worstResidual = 1000.0, worstDc = -1000.0;

    for (const auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        for (const auto toneHz : { 60.0, 1000.0 })
        {
            const Tone tone (toneHz, rate);

            for (const auto& known : bandShapes)
                for (const auto slope : slopesOf (known.shape))
                    for (const auto frequency : frequencies)
                        for (const auto q : { 0.1f, 0.71f, 4.0f, 10.0f })
                            for (const auto gain : { -18.0f, 12.0f, 18.0f })
                            {
                                const Band band { frequency, gain, q, known.shape, true, slope };
                                const auto design = designBand (band, rate);
                                ASSERT_FALSE (design.empty());

                                FilterChain chain;
                                chain.prepare (1);
                                auto output = tone.samples;
                                auto* samples = output.data();
                                chain.process (&samples, 1, static_cast<int> (output.size()), cascadeFor ({ band }, rate));

                                const auto residual = residualOf (output, exactlyFiltered (tone.samples, design), tone);
                                worstResidual = juce::jmin (worstResidual, residual.belowToneDb);
                                worstDc = juce::jmax (worstDc, residual.dcDbfs);
                                const auto name = juce::String (known.name) + " of " + juce::String (slope) + " dB/oct at "
                                                + juce::String (frequency) + " Hz, Q " + juce::String (q) + ", " + juce::String (gain) + " dB, " + juce::String (rate)
                                                + " Hz, tone " + juce::String (toneHz);

                                EXPECT_GE (residual.belowToneDb, 120.0) << name;
                                EXPECT_LE (residual.dcDbfs, -120.0) << name;
                            }
        }
    }

    std::cout << "worst residual " << juce::String (worstResidual, 1) << " dB below the tone, worst DC "
              << juce::String (worstDc, 1) << " dBFS" << std::endl;
}

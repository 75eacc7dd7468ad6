#include "dsp/FilterChain.h"
#include "support/EngineTestSupport.h"
#include "support/ReferenceEqualiser.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
using Designs = ReferenceEqualiser::Designs;

// As the band store hands them over: a slot without a design keeps its set and is bypassed.
void install (ChainSettings& settings, const Designs& designs)
{
    for (size_t slot = 0; slot < settings.size(); ++slot)
    {
        settings[slot].bypassed = true;

        if (designs[slot] != nullptr)
            settings[slot] = FilterSection::fromCoefficients (*designs[slot]);
    }
}

void process (FilterChain& chain, juce::AudioBuffer<float>& buffer, const ChainSettings& settings)
{
    chain.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(), settings);
}

// What a slot is given whenever the sets change. A first-order slot is never bypassed: the chain
// relies on a bypassed first-order slot holding JUCE's default set, as the band store's do.
enum class Slot
{
    band,       // any band the editor could hand over, disabled ones included
    firstOrder, // a first-order low or high pass
    anyOrder    // either of the above, so the slot's order changes
};

Coefficients::Ptr firstOrderDesign (std::mt19937& random, double sampleRate)
{
    const auto frequency = std::uniform_real_distribution<float> (20.0f, 20000.0f) (random);
    return random() % 2 == 0 ? Coefficients::makeFirstOrderLowPass (sampleRate, frequency)
                             : Coefficients::makeFirstOrderHighPass (sampleRate, frequency);
}

Designs designsFor (const std::vector<Slot>& slots, std::mt19937& random, double sampleRate)
{
    Designs designs;

    for (size_t i = 0; i < slots.size(); ++i)
    {
        const auto firstOrder = slots[i] == Slot::firstOrder || (slots[i] == Slot::anyOrder && random() % 2 == 0);
        designs[i] = firstOrder ? firstOrderDesign (random, sampleRate) : designBand (randomBand (random), sampleRate);

        if (slots[i] == Slot::anyOrder && designs[i] == nullptr)
            designs[i] = firstOrderDesign (random, sampleRate);
    }

    return designs;
}

const std::vector<Slot> eightBands (8, Slot::band);
} // namespace

// Each layout of the lanes, with the sets changing between blocks of every length.
TEST (FilterChain, EqualsEightJuceFiltersPerChannelBitForBit)
{
    struct Case
    {
        const char* name;
        int numChannels;
        std::vector<Slot> slots;
    };

    const Case cases[] = {
        { "mono, paired lanes", 1, { Slot::band, Slot::band, Slot::band } },
        { "stereo, paired lanes", 2, eightBands },
        { "stereo, at most one live slot", 2, { Slot::band } },
        { "three channels, plain lanes", 3, eightBands },
        { "six channels: a full group and a paired one", 6, { Slot::band, Slot::band, Slot::band, Slot::band, Slot::band } },
        { "stereo with first-order slots", 2, { Slot::band, Slot::firstOrder, Slot::band, Slot::firstOrder } },
        { "mono, slots changing order", 1, { Slot::anyOrder, Slot::anyOrder, Slot::band } },
    };

    constexpr double sampleRate = 48000.0;
    std::mt19937 random (1234);
    std::uniform_int_distribution<int> blockSize (0, 200);

    for (const auto& testCase : cases)
    {
        FilterChain chain;
        chain.prepare (testCase.numChannels);
        ChainSettings settings;
        ReferenceEqualiser reference (testCase.numChannels);
        reference.active = true;

        for (int blockIndex = 0; blockIndex < 300; ++blockIndex)
        {
            if (blockIndex % 4 == 1)
            {
                const auto designs = designsFor (testCase.slots, random, sampleRate);
                install (settings, designs);
                reference.setSlots (designs);
            }

            juce::AudioBuffer<float> buffer (testCase.numChannels, blockSize (random));
            fillWithNoise (buffer, random);
            auto expected = buffer;

            process (chain, buffer, settings);
            reference.process (expected);

            ASSERT_TRUE (bitIdentical (buffer, expected)) << testCase.name << ", block " << blockIndex;
        }
    }
}

// What follows a bad sample reaches the next plug-ins in the chain, many of which never recover
// from a non-finite value; the other channels carry on exactly as without it.
TEST (FilterChain, EverythingAfterANonFiniteSampleIsFinite)
{
    struct Case
    {
        int numChannels, spoiltChannel, position;
    };

    const Case cases[] = { { 2, 1, 100 }, { 2, 0, 0 }, { 2, 1, 511 }, { 1, 0, 37 }, { 6, 4, 300 } };

    Designs designs;
    designs[0] = designBand (peak (1000.0f, 6.0f), 48000.0);
    designs[1] = designBand ({ 200.0f, 0.0f, 0.7f, Band::HighPass, true }, 48000.0);
    ChainSettings settings;
    install (settings, designs);

    for (const auto spoiler : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (spoiler) + " in channel " + juce::String (c.spoiltChannel) + " of "
                          + juce::String (c.numChannels) + " at " + juce::String (c.position));

            FilterChain spoilt, clean;
            spoilt.prepare (c.numChannels);
            clean.prepare (c.numChannels);
            std::mt19937 random (11);

            for (int blockIndex = 0; blockIndex < 2; ++blockIndex)
            {
                juce::AudioBuffer<float> buffer (c.numChannels, 512);
                fillWithNoise (buffer, random);
                auto unspoilt = buffer;

                if (blockIndex == 0)
                    buffer.setSample (c.spoiltChannel, c.position, spoiler);

                process (spoilt, buffer, settings);
                process (clean, unspoilt, settings);

                for (int channel = 0; channel < c.numChannels; ++channel)
                {
                    const auto firstChecked = channel == c.spoiltChannel && blockIndex == 0 ? c.position + 1 : 0;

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

#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
struct BitIdentityCase
{
    const char* name;
    juce::AudioChannelSet layout;
    double sampleRate;
    bool engagedBeforeAnyBand;
};

void runAgainstReference (const BitIdentityCase& testCase, std::mt19937& random)
{
    auto processor = makeProcessor();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (testCase.layout);
    layout.outputBuses.add (testCase.layout);
    ASSERT_TRUE (processor->setBusesLayout (layout));
    processor->prepareToPlay (testCase.sampleRate, 1024);

    const auto numChannels = testCase.layout.size();
    ReferenceEqualiser reference (numChannels);

    // The editor may engage the equaliser before it ever hands over a band.
    processor->setEqActive (testCase.engagedBeforeAnyBand);
    reference.active = testCase.engagedBeforeAnyBand;

    std::uniform_int_distribution<int> blockSize (0, 700);
    std::uniform_int_distribution<int> event (0, 9);

    // Each change glides in over a fade, so the output equals the reference outside fades only:
    // changes come further apart than a fade, and blocks that a fade reaches are not compared.
    const auto fadeLength = CrossfadingChain::fadeLengthAt (testCase.sampleRate);
    auto samplesSinceChange = fadeLength;

    for (int blockIndex = 0; blockIndex < 400; ++blockIndex)
    {
        const auto mayChange = blockIndex >= 20 && samplesSinceChange >= fadeLength;

        if (mayChange && event (random) < 3)
        {
            const auto bands = randomBands (random);
            processor->setBands (bands);
            reference.setBands (bands, testCase.sampleRate);
            samplesSinceChange = 0;
        }
        else if (mayChange && event (random) == 0)
        {
            const bool engaged = ! processor->isEqActive();
            processor->setEqActive (engaged);
            reference.active = engaged;
            samplesSinceChange = 0;
        }

        juce::AudioBuffer<float> buffer (numChannels, blockSize (random));
        fillWithNoise (buffer, random);

        if (buffer.getNumSamples() > 3)
            buffer.setSample (0, 3, -0.0f);

        auto expected = buffer;
        process (*processor, buffer);
        reference.process (expected);

        const auto outsideFades = samplesSinceChange >= fadeLength;
        samplesSinceChange += buffer.getNumSamples();

        if (outsideFades)
        {
            ASSERT_TRUE (bitIdentical (buffer, expected)) << testCase.name << ", block " << blockIndex;
        }
    }
}
} // namespace

TEST (FilterChain, EqualsJuceFiltersBitForBitWhileBandsChange)
{
    const BitIdentityCase cases[] = {
        { "stereo at 48 kHz", juce::AudioChannelSet::stereo(), 48000.0, false },
        { "mono at 44.1 kHz", juce::AudioChannelSet::mono(), 44100.0, false },
        { "5.1 at 96 kHz", juce::AudioChannelSet::create5point1(), 96000.0, false },
        { "stereo engaged before any band", juce::AudioChannelSet::stereo(), 48000.0, true },
    };

    std::mt19937 random (1234);

    for (const auto& testCase : cases)
        runAgainstReference (testCase, random);
}

TEST (FilterChain, LeavesTheBlockUntouchedWhenNothingFilters)
{
    struct Case
    {
        const char* name;
        std::vector<Band> bands;
        bool engaged;
    };

    const Case cases[] = {
        { "disengaged with bands", { peak (1000.0f, 12.0f) }, false },
        { "empty list", {}, false },
        { "only a disabled band", { { 1000.0f, 12.0f, 1.0f, Band::Peak, false } }, true },
    };

    std::mt19937 random (7);

    for (const auto& testCase : cases)
    {
        auto processor = makeProcessor();
        processor->prepareToPlay (48000.0, 512);
        processor->setBands ({ peak (500.0f, -9.0f), peak (3000.0f, 6.0f) });
        processor->setBands (testCase.bands);
        processor->setEqActive (testCase.engaged);

        juce::AudioBuffer<float> buffer (2, 512);
        fillWithNoise (buffer, random);
        const auto input = buffer;
        process (*processor, buffer);

        EXPECT_TRUE (bitIdentical (buffer, input)) << testCase.name;
    }
}

TEST (FilterChain, PassesEmptyBlocks)
{
    auto processor = makeProcessor();
    processor->setBands ({ peak (1000.0f, 6.0f) });

    for (const auto channels : { 0, 2 })
    {
        juce::AudioBuffer<float> empty (channels, 0);
        process (*processor, empty);
        EXPECT_EQ (empty.getNumSamples(), 0);
    }
}

TEST (FilterChain, FiltersEveryChannelAloneWithTheSameResponse)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, 512);
    processor->setBands ({ peak (800.0f, 9.0f, 2.0f), { 5000.0f, 0.0f, 0.7f, Band::LowPass, true } });

    std::mt19937 random (3);
    juce::AudioBuffer<float> buffer (2, 512);
    fillWithNoise (buffer, random);
    buffer.copyFrom (1, 0, buffer, 0, 0, 512);
    process (*processor, buffer);

    EXPECT_EQ (std::memcmp (buffer.getReadPointer (0), buffer.getReadPointer (1), 512 * sizeof (float)), 0);
}

TEST (FilterChain, RaisesASineByTheBandsGain)
{
    struct Case
    {
        int numBands;
        double sampleRate;
        double expectedRiseDb;
    };

    for (const auto& testCase : { Case { 1, 48000.0, 6.0 }, Case { 2, 48000.0, 12.0 }, Case { 1, 96000.0, 6.0 } })
    {
        auto processor = makeProcessor();
        processor->prepareToPlay (testCase.sampleRate, 4096);
        processor->setBands (std::vector<Band> (static_cast<size_t> (testCase.numBands), peak (1000.0f, 6.0f)));

        juce::AudioBuffer<float> buffer (2, static_cast<int> (testCase.sampleRate / 2));
        fillWithSine (buffer, 1000.0, testCase.sampleRate);
        const auto input = buffer;
        process (*processor, buffer);

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto skip = buffer.getNumSamples() / 2;
            const auto riseDb = juce::Decibels::gainToDecibels (rms (buffer, channel, skip) / rms (input, channel, skip));
            EXPECT_NEAR (riseDb, testCase.expectedRiseDb, 0.05) << testCase.numBands << " bands at " << testCase.sampleRate;
        }
    }
}

TEST (FilterChain, MovesBandsWithTheSampleRate)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (44100.0, 4096);
    processor->setBands ({ peak (1000.0f, 6.0f) });
    processor->prepareToPlay (96000.0, 4096);

    juce::AudioBuffer<float> buffer (1, 48000);
    fillWithSine (buffer, 1000.0, 96000.0);
    const auto input = buffer;
    process (*processor, buffer);

    EXPECT_EQ (processor->getFilterSampleRate(), 96000.0);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rms (buffer, 0, 24000) / rms (input, 0, 24000)), 6.0, 0.05);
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

    for (const auto spoiler : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (spoiler) + " in channel " + juce::String (c.spoiltChannel) + " of "
                          + juce::String (c.numChannels) + " at " + juce::String (c.position));

            const auto makeEqualiser = [&c]
            {
                auto processor = makeProcessor();
                juce::AudioProcessor::BusesLayout layout;
                layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.numChannels));
                layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.numChannels));
                EXPECT_TRUE (processor->setBusesLayout (layout));
                processor->prepareToPlay (48000.0, 512);
                processor->setBands ({ peak (1000.0f, 6.0f), { 200.0f, 0.0f, 0.7f, Band::HighPass, true },
                                       { 900.0f, -3.0f, 1.0f, Band::Peak, false } });
                return processor;
            };

            auto spoilt = makeEqualiser();
            auto clean = makeEqualiser();
            std::mt19937 random (11);

            for (int blockIndex = 0; blockIndex < 2; ++blockIndex)
            {
                juce::AudioBuffer<float> buffer (c.numChannels, 512);
                fillWithNoise (buffer, random);
                auto unspoilt = buffer;

                if (blockIndex == 0)
                    buffer.setSample (c.spoiltChannel, c.position, spoiler);

                process (*spoilt, buffer);
                process (*clean, unspoilt);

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

TEST (FilterChain, PassesChannelsBeyondThePreparedOnesUnfiltered)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, 512);
    processor->setBands ({ peak (1000.0f, 12.0f) });

    std::mt19937 random (5);
    juce::AudioBuffer<float> buffer (3, 512);
    fillWithNoise (buffer, random);
    const auto input = buffer;
    process (*processor, buffer);

    EXPECT_NE (std::memcmp (buffer.getReadPointer (0), input.getReadPointer (0), 512 * sizeof (float)), 0);
    EXPECT_EQ (std::memcmp (buffer.getReadPointer (2), input.getReadPointer (2), 512 * sizeof (float)), 0);
}

TEST (ProcessorLifecycle, AFreshProcessorPassesAudioAndFeedsTheAnalyser)
{
    auto processor = makeProcessor();
    std::mt19937 random (41);

    for (int block = 0; block < 5; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        fillWithNoise (buffer, random);
        const auto input = buffer;
        process (*processor, buffer);
        ASSERT_TRUE (bitIdentical (buffer, input));
    }

    EXPECT_GT (processor->getAnalyzer().spectrum[10].load(), 0.0f);
}

// After the host prepares again or releases, the filters start from silence, as freshly designed ones do.
TEST (ProcessorLifecycle, PreparingOrReleasingClearsTheFilterMemories)
{
    const std::vector<Band> bands { peak (700.0f, 9.0f, 4.0f), { 3000.0f, 0.0f, 2.0f, Band::LowPass, true } };

    for (const auto release : { false, true })
    {
        auto used = makeProcessor();
        used->prepareToPlay (48000.0, 512);
        used->setBands (bands);

        std::mt19937 random (43);
        juce::AudioBuffer<float> buffer (2, 512);
        fillWithNoise (buffer, random);
        process (*used, buffer);

        if (release)
            used->releaseResources();
        else
            used->prepareToPlay (48000.0, 512);

        auto fresh = makeProcessor();
        fresh->prepareToPlay (48000.0, 512);
        fresh->setBands (bands);

        fillWithNoise (buffer, random);
        auto expected = buffer;
        process (*used, buffer);
        process (*fresh, expected);

        EXPECT_TRUE (bitIdentical (buffer, expected)) << (release ? "released" : "prepared again");
        EXPECT_TRUE (used->isEqActive());
    }
}

TEST (ProcessorLifecycle, PreparingClearsTheSpectrum)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, 4096);

    std::mt19937 random (47);
    juce::AudioBuffer<float> buffer (1, 4096);
    fillWithNoise (buffer, random);
    process (*processor, buffer);
    ASSERT_GT (processor->getAnalyzer().spectrum[10].load(), 0.0f);

    processor->prepareToPlay (44100.0, 4096);
    for (const auto& value : processor->getAnalyzer().spectrum)
        ASSERT_EQ (value.load(), 0.0f);
}

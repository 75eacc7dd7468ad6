#include "plugin/QavoProcessor.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
std::unique_ptr<QavoProcessor> makeProcessor()
{
    return std::unique_ptr<QavoProcessor> (dynamic_cast<QavoProcessor*> (createPluginFilter()));
}
} // namespace

TEST (QavoProcessorShell, AnswersTheHostsQueries)
{
    auto processor = makeProcessor();
    ASSERT_NE (processor, nullptr);

    EXPECT_EQ (processor->getName(), "Skarvel Qavo");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_FALSE (processor->supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor->getLatencySamples(), 0);
    EXPECT_EQ (processor->getParameters().size(), 0);
    EXPECT_EQ (processor->getBypassParameter(), nullptr);
}

TEST (QavoProcessorShell, DeclaresOneStereoBusEachWay)
{
    auto processor = makeProcessor();

    ASSERT_EQ (processor->getBusCount (true), 1);
    ASSERT_EQ (processor->getBusCount (false), 1);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor->getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor->getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor->getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor->getBus (false, 0)->isEnabledByDefault());
}

TEST (QavoProcessorShell, AcceptsEveryLayoutOnItsTwoBuses)
{
    const juce::AudioChannelSet layouts[][2] = {
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono() },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1() },
    };

    for (const auto& [input, output] : layouts)
    {
        auto processor = makeProcessor();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        EXPECT_TRUE (processor->setBusesLayout (layout)) << input.getDescription() << " -> " << output.getDescription();
    }
}

// The host's buffer for an output without an input holds whatever it held before: in
// JUCE-based hosts that can be NaN, which must not reach the next plug-in.
TEST (QavoProcessorShell, AnOutputWithoutAnInputCarriesSilence)
{
    for (const auto engaged : { true, false })
    {
        auto processor = makeProcessor();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        ASSERT_TRUE (processor->setBusesLayout (layout));
        processor->prepareToPlay (48000.0, 512);
        processor->setBands ({ engine_test::peak (1000.0f, 6.0f) });
        processor->setEqActive (engaged);

        engine_test::ReferenceEqualiser reference (1);
        reference.setBands ({ engine_test::peak (1000.0f, 6.0f) }, 48000.0);
        reference.active = engaged;

        juce::AudioBuffer<float> buffer (2, 512);
        engine_test::fillWithSine (buffer, 1000.0, 48000.0);
        buffer.getWritePointer (1)[0] = std::numeric_limits<float>::quiet_NaN();
        juce::AudioBuffer<float> expected (1, 512);
        expected.copyFrom (0, 0, buffer, 0, 0, 512);

        engine_test::process (*processor, buffer);
        reference.process (expected);

        EXPECT_EQ (std::memcmp (buffer.getReadPointer (0), expected.getReadPointer (0), 512 * sizeof (float)), 0) << "engaged " << engaged;
        EXPECT_EQ (buffer.findMinMax (1, 0, 512), juce::Range<float>()) << "engaged " << engaged;
    }
}

TEST (QavoProcessorShell, HasOneNamedProgramThatChangesNothing)
{
    auto processor = makeProcessor();

    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default");

    processor->setCurrentProgram (3);
    processor->changeProgramName (0, "Renamed");
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default");
}

// Hosts run many instances side by side, each on its own audio thread and with editors
// opened and closed at will: nothing may be shared between instances but the palette.
TEST (QavoProcessorShell, ManyInstancesWithEditorsFilterIndependently)
{
    constexpr int numInstances = 12;
    constexpr int blockSize = 37;
    std::vector<std::unique_ptr<QavoProcessor>> processors;

    for (int i = 0; i < numInstances; ++i)
    {
        processors.push_back (engine_test::makeProcessor());
        processors.back()->prepareToPlay (48000.0, blockSize);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processors.back()->createEditor());
        processors.back()->setBands ({ engine_test::peak (1000.0f, 6.0f), engine_test::peak (80.0f, -12.0f, 4.0f) });
    }

    std::mt19937 random (7);
    juce::AudioBuffer<float> input (2, 48000);
    engine_test::fillWithNoise (input, random, 0.5f);

    std::vector<juce::AudioBuffer<float>> outputs (numInstances, input);
    std::vector<std::thread> audioThreads;

    for (size_t i = 0; i < processors.size(); ++i)
        audioThreads.emplace_back ([&, i]
        {
            juce::MidiBuffer midi;

            for (int start = 0; start + blockSize <= input.getNumSamples(); start += blockSize)
            {
                juce::AudioBuffer<float> block (outputs[i].getArrayOfWritePointers(), 2, start, blockSize);
                processors[i]->processBlock (block, midi);
            }
        });

    for (int cycle = 0; cycle < 20; ++cycle)
        for (auto& processor : processors)
            std::unique_ptr<juce::AudioProcessorEditor> (processor->createEditor());

    for (auto& thread : audioThreads)
        thread.join();

    for (size_t i = 1; i < outputs.size(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            ASSERT_EQ (std::memcmp (outputs[i].getReadPointer (channel), outputs[0].getReadPointer (channel),
                                    sizeof (float) * static_cast<size_t> (input.getNumSamples())), 0)
                << "instance " << i << " channel " << channel;

    EXPECT_NE (std::memcmp (outputs[0].getReadPointer (0), input.getReadPointer (0), sizeof (float) * 1000), 0);
}

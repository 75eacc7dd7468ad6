/*
 * Checks the fixed answers the processor shell gives a host: its name, no MIDI, tail or latency,
 * an editor, no parameters, one default-stereo bus each way that accepts several layouts, and a
 * single program that ignores changes. Each test builds its own processor through the plugin's
 * factory function, so no state carries from one test to the next.
 */
#include "QavoProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
std::unique_ptr<QavoProcessor> makeProcessor()
{
    // The factory returns a plain AudioProcessor pointer. dynamic_cast yields null if the object
    // is not a QavoProcessor, which the first test asserts against, and the unique_ptr then owns
    // the processor.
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
    // With no parameters, a host sees neither automatable controls nor a bypass parameter.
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
    // Mono into stereo and 5.1 pairs are included, so acceptance must not depend on the input
    // matching the output or on there being two channels.
    const juce::AudioChannelSet layouts[][2] = {
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono() },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1() },
    };

    for (const auto& [input, output] : layouts)
    {
        // A fresh processor for each pair, so a layout accepted earlier cannot help a later one
        // pass.
        auto processor = makeProcessor();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        EXPECT_TRUE (processor->setBusesLayout (layout)) << input.getDescription() << " -> " << output.getDescription();
    }
}

TEST (QavoProcessorShell, HasOneNamedProgramThatChangesNothing)
{
    auto processor = makeProcessor();

    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default");

    // Program 3 does not exist, and the rename targets the only program; both calls must leave
    // program 0 and its name untouched.
    processor->setCurrentProgram (3);
    processor->changeProgramName (0, "Renamed");
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default");
}

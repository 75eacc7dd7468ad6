#include "model/BandState.h"
#include "support/EngineTestSupport.h"
#include "support/HostTestSupport.h"

#include <gtest/gtest.h>

using namespace host_test;

namespace
{
double riseDb (const juce::File& wav, float inputPeakDb)
{
    const auto contents = readWav (wav);
    const auto half = contents.audio.getNumSamples() / 2;
    const auto inputRms = juce::Decibels::decibelsToGain (inputPeakDb) / std::sqrt (2.0f);
    return juce::Decibels::gainToDecibels (contents.audio.getRMSLevel (0, half, half) / inputRms);
}

// The plug-in's own state with one +6 dB bell at 1 kHz, Q 1, as a file.
juce::String oneBellState (const ScratchFolder& scratch)
{
    juce::MemoryBlock state;
    BandState { { engine_test::peak (1000.0f, 6.0f, 1.0f) }, true }.writeTo (state);
    EXPECT_TRUE (scratch.file ("band.state").replaceWithData (state.getData(), state.getSize()));
    return scratch.path ("band.state");
}
} // namespace

// One +6 dB bell at 1 kHz, Q 1, handed over as the plug-in's own state: the host hears it
// at 48 kHz, again after preparing at 96 kHz, and again from the project state it saved.
TEST (HostEngine, AStateWithOneBellRaisesASineAtEveryRateAndAfterReloading)
{
    ScratchFolder scratch;
    const auto bandState = oneBellState (scratch);

    const auto bundle = builtBundle().getFullPathName();
    const juce::StringArray sine { "--signal", "sine", "--frequency", "1000", "--level", "-12", "--seconds", "1" };

    auto first = juce::StringArray { bundle };
    first.addArray (sine);
    first.addArray ({ "--load-component-state", bandState, "--render", scratch.path ("48k.wav"),
                      "--rate", "96000", "--render", scratch.path ("96k.wav"), "--save-state", scratch.path ("project.state") });
    const auto firstRun = runHost (first, true);
    ASSERT_EQ (firstRun.exitCode, 0) << firstRun.output;

    auto second = juce::StringArray { bundle, "--load-state", scratch.path ("project.state") };
    second.addArray (sine);
    second.addArray ({ "--render", scratch.path ("reloaded.wav") });
    const auto secondRun = runHost (second, true);
    ASSERT_EQ (secondRun.exitCode, 0) << secondRun.output;

    for (const auto* name : { "48k.wav", "96k.wav", "reloaded.wav" })
        EXPECT_NEAR (riseDb (scratch.file (name), -12.0f), 6.0, 0.05) << name;
}

// The host's buffer for an output without an input holds whatever it held before; the plug-in
// must write silence there, filtering or not, while the first output carries the filtered input.
TEST (HostEngine, MonoInStereoOutLeavesTheSecondOutputSilent)
{
    ScratchFolder scratch;
    const auto bandState = oneBellState (scratch);

    const auto run = runHost ({ builtBundle().getFullPathName(), "--load-component-state", bandState,
                                "--signal", "sine", "--frequency", "1000", "--level", "-12", "--seconds", "0.5",
                                "--channels", "1", "--render", scratch.path ("mono.wav"),
                                "--channels", "2", "--input-channels", "1", "--render", scratch.path ("filtered.wav"),
                                "--bypass", "on", "--render", scratch.path ("bypassed.wav"),
                                "--channels", "1", "--render", scratch.path ("dry.wav") },
                              true);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto mono = readWav (scratch.file ("mono.wav")).audio;
    const auto dry = readWav (scratch.file ("dry.wav")).audio;

    for (const auto& [name, expectedFirst] : { std::pair { "filtered.wav", &mono }, std::pair { "bypassed.wav", &dry } })
    {
        const auto output = readWav (scratch.file (name)).audio;
        ASSERT_EQ (output.getNumChannels(), 2) << name;
        EXPECT_EQ (output.findMinMax (1, 0, output.getNumSamples()), juce::Range<float>()) << name;

        const auto n = static_cast<size_t> (output.getNumSamples());
        EXPECT_EQ (std::memcmp (output.getReadPointer (0), expectedFirst->getReadPointer (0), n * sizeof (float)), 0) << name;
    }
}

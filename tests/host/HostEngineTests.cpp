#include "model/SavedState.h"
#include "support/EngineTestSupport.h"
#include "support/HostTestSupport.h"
#include "support/ReferenceEqualiser.h"

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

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
    SavedState { { { engine_test::peak (1000.0f, 6.0f, 1.0f) }, true } }.writeTo (state);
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

// A steep cut saved in the plug-in's own state, as a host hands it over: at its frequency 3 dB down
// (Q 0.71), one and two octaves into its stop band down by its slope once and twice, at every rate.
TEST (HostEngine, AStateWithASteepCutIsHeardAtItsSlopeAtEveryRate)
{
    struct Case
    {
        juce::int32 shape;
        juce::int32 slope;
        double towardsStopBand; // -1 below the cut's frequency, +1 above it
    };

    for (const auto& [shape, slope, towardsStopBand] : { Case { Band::LowCut, 48, -1.0 }, Case { Band::HighCut, 48, 1.0 },
                                                   Case { Band::LowCut, 24, -1.0 }, Case { Band::HighCut, 36, 1.0 } })
    {
        SCOPED_TRACE (juce::String (shape == Band::LowCut ? "low cut, " : "high cut, ") + juce::String (slope) + " dB/oct");
        ScratchFolder scratch;
        juce::MemoryBlock state;
        SavedState { { { Band { 1000.0f, 0.0f, 0.71f, shape, true, slope } }, true } }.writeTo (state);
        ASSERT_TRUE (scratch.file ("cut.state").replaceWithData (state.getData(), state.getSize()));

        auto arguments = juce::StringArray { builtBundle().getFullPathName(), "--load-component-state", scratch.path ("cut.state"),
                                             "--signal", "sine", "--level", "-12", "--seconds", "1" };

        for (const auto rate : engine_test::hostRates)
            for (const auto octaves : { 0, 1, 2 })
                arguments.addArray ({ "--rate", juce::String (rate), "--frequency", juce::String (1000.0 * std::exp2 (towardsStopBand * octaves)),
                                      "--render", scratch.path (juce::String (rate) + "-" + juce::String (octaves) + ".wav") });

        const auto run = runHost (arguments, true);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        for (const auto rate : engine_test::hostRates)
        {
            const auto heard = [&] (int octaves) { return riseDb (scratch.file (juce::String (rate) + "-" + juce::String (octaves) + ".wav"), -12.0f); };
            EXPECT_NEAR (heard (0), -3.0, 0.1) << rate << " Hz";
            EXPECT_NEAR (heard (1), -slope, 1.5) << rate << " Hz";
            EXPECT_NEAR (heard (2), -2 * slope, 3.0) << rate << " Hz";
        }
    }
}

// A mono track whose host gives the plug-in a stereo output is heard on both sides: filtered, and
// dry while the host bypasses it, once the equaliser has glided out.
TEST (HostEngine, MonoInStereoOutCarriesTheInputOnBothOutputs)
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
    ASSERT_GT (std::abs (riseDb (scratch.file ("mono.wav"), -12.0f)), 5.0) << "the bell is heard";

    struct Expected
    {
        const char* name;
        const juce::AudioBuffer<float>& audio;
        int from;
    };

    for (const auto& [name, expected, from] : { Expected { "filtered.wav", mono, 0 },
                                                Expected { "bypassed.wav", dry, juce::roundToInt (CrossfadingChain::engageFadeSeconds * 48000.0) } })
    {
        const auto output = readWav (scratch.file (name)).audio;
        ASSERT_EQ (output.getNumChannels(), 2) << name;
        const auto n = static_cast<size_t> (output.getNumSamples());
        const auto tail = n - static_cast<size_t> (from);

        EXPECT_EQ (std::memcmp (output.getReadPointer (1), output.getReadPointer (0), n * sizeof (float)), 0) << name;
        EXPECT_EQ (std::memcmp (output.getReadPointer (0, from), expected.getReadPointer (0, from), tail * sizeof (float)), 0) << name;
    }
}

namespace
{
constexpr double artefactRate = 48000.0;
constexpr int artefactBlockSize = 512;

// At a time of the render: the plug-in's own state handed over, or, when hostBypass is set, the
// host's bypass switched instead.
struct Change
{
    double seconds;
    std::vector<Band> bands;
    bool engaged = true;
    std::optional<bool> hostBypass;
};

Change stateAt (double seconds, std::vector<Band> bands, bool engaged) { return { seconds, std::move (bands), engaged, std::nullopt }; }
Change hostBypassAt (double seconds, bool on) { return { seconds, {}, true, on }; }

struct ArtefactCase
{
    const char* name;
    std::vector<Band> startBands;
    std::vector<Change> changes;
    bool measureThroughout; // from the first change to 50 ms after the last, rather than 50 ms after each
};

juce::MemoryBlock stateWith (const std::vector<Band>& bands, bool engaged)
{
    auto processor = engine_test::makeProcessor();
    engine_test::setBands (*processor, bands);
    engine_test::setEngaged (*processor, engaged);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return state;
}

int sampleAt (double seconds) { return juce::roundToInt (seconds * artefactRate); }

// The stretches after the changes where what they leave behind is measured.
std::vector<juce::Range<int>> windowsAfter (const ArtefactCase& testCase)
{
    const auto tail = sampleAt (0.05);
    std::vector<juce::Range<int>> windows;

    if (testCase.measureThroughout)
        windows.push_back ({ sampleAt (testCase.changes.front().seconds), sampleAt (testCase.changes.back().seconds) + tail });
    else
        for (const auto& change : testCase.changes)
            windows.push_back ({ sampleAt (change.seconds), sampleAt (change.seconds) + tail });

    return windows;
}

// The peak, in dBFS, of what a 100 Hz sine leaves above 2 kHz: the output through a fourth-order
// high-pass (two 2 kHz Butterworth sections), which has settled long before the first change.
double levelAbove2kHz (const juce::AudioBuffer<float>& audio, const std::vector<juce::Range<int>>& windows)
{
    const auto highPass = juce::dsp::IIR::Coefficients<double>::makeHighPass (artefactRate, 2000.0);
    juce::dsp::IIR::Filter<double> first, second;
    first.coefficients = second.coefficients = highPass;
    std::vector<double> above (static_cast<size_t> (audio.getNumSamples()));

    for (size_t i = 0; i < above.size(); ++i)
        above[i] = second.processSample (first.processSample (audio.getSample (0, static_cast<int> (i))));

    auto peak = 0.0;

    for (const auto& window : windows)
        for (auto i = window.getStart(); i < window.getEnd(); ++i)
            peak = std::max (peak, std::abs (above[static_cast<size_t> (i)]));

    return juce::Decibels::gainToDecibels (peak, -300.0);
}

// What an instant switch makes of the host's bypass: the equaliser out as for the BYPASS button,
// back in from cleared memories, as the plug-in hears it; or JUCE's default pass-through, which
// skips the filters and leaves them where they were.
enum class HostBypass
{
    switchesOut,
    passesThrough
};

// The switch as the plain equaliser makes it: each change takes over at once, at the same samples and in
// the same blocks as the host's render. The host prepares the plug-in again only for a new rate or
// block size, so the render with changes goes on from the memories the floor's left.
juce::AudioBuffer<float> switchedInstantly (const juce::AudioBuffer<float>& dry, const ArtefactCase& testCase, HostBypass hostBypass)
{
    engine_test::ReferenceEqualiser reference (dry.getNumChannels());
    reference.setBands (testCase.startBands, artefactRate);
    auto engaged = reference.engaged;
    auto bypassedByHost = false;

    const auto render = [&] (std::vector<Change> changes)
    {
        auto audio = dry;
        auto change = changes.begin();

        for (int position = 0; position < audio.getNumSamples();)
        {
            auto end = juce::jmin (position + artefactBlockSize, audio.getNumSamples());

            for (; change != changes.end() && sampleAt (change->seconds) <= position; ++change)
            {
                if (change->hostBypass.has_value())
                {
                    bypassedByHost = *change->hostBypass;
                }
                else
                {
                    reference.setBands (change->bands, artefactRate);
                    engaged = change->engaged;
                }
            }

            if (change != changes.end())
                end = juce::jmin (end, sampleAt (change->seconds));

            const auto passesThrough = bypassedByHost && hostBypass == HostBypass::passesThrough;
            reference.engaged = engaged && ! (bypassedByHost && hostBypass == HostBypass::switchesOut);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), position, end - position);

            if (! passesThrough)
                reference.process (block);

            position = end;
        }

        return audio;
    };

    render ({});
    return render (testCase.changes);
}

::testing::AssertionResult sameSamples (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected, juce::Range<int> range)
{
    const auto part = [range] (const juce::AudioBuffer<float>& whole)
    {
        juce::AudioBuffer<float> samples (whole.getNumChannels(), range.getLength());

        for (int channel = 0; channel < whole.getNumChannels(); ++channel)
            samples.copyFrom (channel, 0, whole, channel, range.getStart(), range.getLength());

        return samples;
    };

    return engine_test::matchesReference (part (actual), part (expected));
}
} // namespace

// A 100 Hz sine at -6 dBFS has nothing of its own above 2 kHz, so whatever appears there after a
// change is the change's click. The instant switch is measured in the same test, in-process with
// the plain equaliser from the same dry render, changes at the same samples and the same blocks, the
// host's bypass as JUCE's default pass-through makes it: the plug-in's glide must leave at least
// 30 dB less (a 3 dB margin on top). Before the first change and once the last fade is over, the
// plug-in's output is that of the plain equaliser switched at once, the host's bypass
// switching it out and back in from cleared memories as the plug-in does.
TEST (HostEngine, ChangesDuringARenderLeaveAtLeast30DbLessAbove2kHzThanAnInstantSwitch)
{
    using engine_test::peak;
    const auto bell = peak (1000.0f, 12.0f);

    ArtefactCase drag { "a bell dragged from 100 Hz to 10 kHz in 60 steps over a second", { peak (100.0f, 12.0f) }, {}, true };

    for (int step = 1; step <= 60; ++step)
        drag.changes.push_back (stateAt (0.25 + (step - 1) / 60.0, { peak (100.0f * std::pow (100.0f, static_cast<float> (step) / 60.0f), 12.0f) }, true));

    const ArtefactCase cases[] = {
        { "a 1 kHz bell's gain jumps from +12 to -12 dB", { bell }, { stateAt (0.5, { peak (1000.0f, -12.0f) }, true) }, false },
        { "a +12 dB bell jumps from 200 Hz to 5 kHz", { peak (200.0f, 12.0f) }, { stateAt (0.5, { peak (5000.0f, 12.0f) }, true) }, false },
        { "the equaliser disengaged and engaged again", { bell }, { stateAt (0.5, { bell }, false), stateAt (0.8, { bell }, true) }, false },
        { "the host's bypass switched on and off again", { bell }, { hostBypassAt (0.5, true), hostBypassAt (0.8, false) }, false },
        drag,
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        ScratchFolder scratch;
        const auto writeState = [&] (const juce::String& name, const std::vector<Band>& bands, bool engaged)
        {
            const auto state = stateWith (bands, engaged);
            EXPECT_TRUE (scratch.file (name).replaceWithData (state.getData(), state.getSize()));
            return scratch.path (name);
        };

        // The fresh plug-in passes the sine untouched, which gives the dry signal; then the same
        // render without changes gives the floor, and the one with changes the glide.
        juce::StringArray arguments { builtBundle().getFullPathName(), "--signal", "sine", "--frequency", "100", "--level", "-6",
                                      "--seconds", "1.5", "--block", juce::String (artefactBlockSize), "--render", scratch.path ("dry.wav") };
        const auto start = writeState ("start.state", testCase.startBands, true);
        arguments.addArray ({ "--load-component-state", start, "--render", scratch.path ("floor.wav"), "--load-component-state", start });

        for (size_t i = 0; i < testCase.changes.size(); ++i)
        {
            const auto& change = testCase.changes[i];
            const auto at = juce::String (change.seconds, 6);

            if (change.hostBypass.has_value())
                arguments.addArray ({ "--bypass-at", at, *change.hostBypass ? "on" : "off" });
            else
                arguments.addArray ({ "--change-at", at, writeState ("change" + juce::String (i) + ".state", change.bands, change.engaged) });
        }

        arguments.addArray ({ "--render", scratch.path ("glide.wav") });
        const auto run = runHost (arguments, true);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto glide = readWav (scratch.file ("glide.wav")).audio;
        const auto dry = readWav (scratch.file ("dry.wav")).audio;
        const auto instant = switchedInstantly (dry, testCase, HostBypass::passesThrough);
        const auto expected = switchedInstantly (dry, testCase, HostBypass::switchesOut);
        const auto windows = windowsAfter (testCase);
        const auto glideDb = levelAbove2kHz (glide, windows);
        const auto instantDb = levelAbove2kHz (instant, windows);
        const auto floorDb = levelAbove2kHz (readWav (scratch.file ("floor.wav")).audio, windows);

        std::cout << testCase.name << ": above 2 kHz, glide " << juce::String (glideDb, 1) << " dBFS, instant switch "
                  << juce::String (instantDb, 1) << " dBFS, without changes " << juce::String (floorDb, 1) << " dBFS" << std::endl;

        EXPECT_LT (glideDb, instantDb - 30.0 - 3.0);

        const auto firstChange = sampleAt (testCase.changes.front().seconds);
        // Every change here is over within 50 ms, a 1 kHz bell's warm-up from rest included.
        const auto lastFadeEnd = sampleAt (testCase.changes.back().seconds + 0.05) + 1;
        EXPECT_TRUE (sameSamples (glide, expected, { 0, firstChange }));
        EXPECT_TRUE (sameSamples (glide, expected, { lastFadeEnd, glide.getNumSamples() }));
    }
}

// A shape changed from a band's menu, a preset loaded: whatever state the host hands over during a
// render, the output never rises more than 1 dB above the larger of its settled levels before and
// after, at any rate and block size. Under a 1 kHz sine at -6 dBFS.
TEST (HostEngine, AStateHandedOverDuringARenderRisesNoMoreThan1DbAboveTheSettledLevels)
{
    using engine_test::peak;
    const Band lowCut { 30.0f, 0.0f, 0.71f, Band::LowCut, true };
    const Band lowShelf { 100.0f, 6.0f, 0.71f, Band::LowShelf, true };
    const Band lowHighShelf { 2.0f, 6.0f, 0.71f, Band::HighShelf, true };
    const auto bell = peak (1000.0f, 6.0f);

    const std::pair<Band, Band> transitions[] = { { lowCut, bell }, { bell, lowCut }, { lowShelf, bell },
                                                   { bell, lowShelf }, { bell, lowHighShelf }, { lowHighShelf, bell } };
    constexpr double changeSeconds = 0.6, seconds = 1.2;

    for (const auto rate : { 44100, 96000 })
    {
        for (const auto blockSize : { 64, 512 })
        {
            for (const auto& [from, to] : transitions)
            {
                SCOPED_TRACE (juce::String (from.shape) + " to " + juce::String (to.shape) + " at " + juce::String (rate)
                              + " Hz in blocks of " + juce::String (blockSize));
                ScratchFolder scratch;

                for (const auto& [name, bands] : { std::pair { "from.state", std::vector<Band> { from } }, std::pair { "to.state", std::vector<Band> { to } } })
                {
                    const auto state = stateWith (bands, true);
                    ASSERT_TRUE (scratch.file (name).replaceWithData (state.getData(), state.getSize()));
                }

                const juce::StringArray render { builtBundle().getFullPathName(), "--signal", "sine", "--frequency", "1000", "--level", "-6",
                                                 "--seconds", juce::String (seconds), "--rate", juce::String (rate), "--block", juce::String (blockSize) };
                auto settled = render, across = render;
                settled.addArray ({ "--load-component-state", scratch.path ("to.state"), "--render", scratch.path ("settled.wav") });
                across.addArray ({ "--load-component-state", scratch.path ("from.state"), "--change-at", juce::String (changeSeconds),
                                   scratch.path ("to.state"), "--render", scratch.path ("across.wav") });

                for (const auto& arguments : { settled, across })
                {
                    const auto run = runHost (arguments, true);
                    ASSERT_EQ (run.exitCode, 0) << run.output;
                }

                const auto settledAudio = readWav (scratch.file ("settled.wav")).audio;
                const auto acrossAudio = readWav (scratch.file ("across.wav")).audio;
                const auto change = juce::roundToInt (changeSeconds * rate);
                const auto window = rate / 10;
                const auto end = acrossAudio.getNumSamples();
                const auto before = acrossAudio.getMagnitude (0, change - window, window);
                const auto after = settledAudio.getMagnitude (0, end - window, window);
                const auto risen = juce::Decibels::gainToDecibels (acrossAudio.getMagnitude (0, change, end - change) / juce::jmax (before, after));

                EXPECT_LE (risen, 1.0);
            }
        }
    }
}

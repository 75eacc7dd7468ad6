#include "look/Palette.h"
#include "support/HostTestSupport.h"
#include "support/ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace host_test;

namespace
{
const juce::String pluginUri ("urn:skarvel:qavo");

juce::File builtLV2Bundle() { return juce::File (QAVO_TEST_LV2_BUNDLE); }
juce::File demoState() { return juce::File (QAVO_TEST_DEMO_STATE); }

// Hosts find LV2 plug-ins by URI on their search path: one that holds this build alone, so that a
// bundle installed in ~/.lv2 with the same URI is never the one tested.
HostRun runIsolated (const ScratchFolder& scratch, const juce::StringArray& command)
{
    const auto home = scratch.file ("home");
    EXPECT_TRUE (home.createDirectory());

    juce::StringArray isolated { "env", "HOME=" + home.getFullPathName(), "LV2_PATH=" + builtLV2Bundle().getParentDirectory().getFullPathName() };
    isolated.addArray (command);
    return runCommand (isolated, 120);
}

HostRun runHostOnLV2 (const ScratchFolder& scratch, const juce::StringArray& arguments)
{
    juce::StringArray command { hostTool().getFullPathName(), builtLV2Bundle().getFullPathName() };
    command.addArray (arguments);
    return runIsolated (scratch, command);
}

// The count of samples that differ by more than one float step, a NaN matching a NaN.
int samplesApart (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    auto apart = 0;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const auto x = a.getSample (channel, i);
            const auto y = b.getSample (channel, i);
            const auto same = (std::isnan (x) && std::isnan (y)) || x == y || std::nextafter (x, y) == y;
            apart += same ? 0 : 1;
        }
    }

    return apart;
}

void expectSameToOneFloatStep (const juce::AudioBuffer<float>& lv2, const juce::AudioBuffer<float>& vst3)
{
    ASSERT_EQ (lv2.getNumChannels(), vst3.getNumChannels());
    ASSERT_EQ (lv2.getNumSamples(), vst3.getNumSamples());
    EXPECT_EQ (samplesApart (lv2, vst3), 0);
}

// A stereo sine, with a run of NaN samples in the middle of each channel when asked.
void writeSine (const juce::File& file, bool withNaNRun)
{
    juce::AudioBuffer<float> audio (2, 24000);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (channel, i, 0.25f * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * static_cast<float> (i) / 48000.0f));

    for (int i = 10000; i < 10100 && withNaNRun; ++i)
        for (int channel = 0; channel < 2; ++channel)
            audio.setSample (channel, i, std::numeric_limits<float>::quiet_NaN());

    writeFloatWav (file, audio, 48000.0);
}

// lv2info's "Port N:" blocks, each as one text.
juce::StringArray portBlocks (const juce::String& info)
{
    juce::StringArray blocks;

    for (const auto& line : juce::StringArray::fromLines (info))
    {
        if (line.trim().startsWith ("Port ") && line.trim().endsWith (":"))
            blocks.add ({});
        else if (! blocks.isEmpty())
            blocks.getReference (blocks.size() - 1) << line << "\n";
    }

    return blocks;
}

struct SameOutputCase
{
    const char* name;
    juce::StringArray steps; // @name is a file of the scratch folder, @state the demo's five bands
};

// Each format writes its own files, so both runs can share the steps.
juce::StringArray resolve (const juce::StringArray& steps, const ScratchFolder& scratch, const juce::String& format)
{
    juce::StringArray resolved;

    for (const auto& step : steps)
    {
        if (step == "@state")
            resolved.add (demoState().getFullPathName());
        else if (step.startsWith ("@out") || step.startsWith ("@first"))
            resolved.add (scratch.path (format + "-" + step.substring (1)));
        else if (step.startsWith ("@"))
            resolved.add (scratch.path (step.substring (1)));
        else
            resolved.add (step);
    }

    return resolved;
}
} // namespace

// What the VST3 does, the LV2 does to the sample: the bands of a saved state, the host's bypass
// through LV2's enabled port, a state handed over while playing, a NaN run in the input, a new
// rate and a state it cannot read.
TEST (HostLV2, RendersTheSameAsTheVST3ToOneFloatStep)
{
    const juce::StringArray pink { "--signal", "pink", "--level", "-6", "--seconds", "1" };
    const SameOutputCase cases[] {
        { "five bands", juce::StringArray { "--load-component-state", "@state" } },
        { "host bypass in and out", juce::StringArray { "--load-component-state", "@state", "--bypass-at", "0.25", "on", "--bypass-at", "0.6", "off" } },
        { "host bypass on before the render", juce::StringArray { "--load-component-state", "@state", "--bypass", "on" } },
        { "state while playing", juce::StringArray { "--change-at", "0.3", "@state" } },
        { "NaN run in the input", juce::StringArray { "--load-component-state", "@state", "--input", "@nan.wav" } },
        { "a new rate", juce::StringArray { "--load-component-state", "@state", "--seconds", "0.3", "--render", "@first.wav", "--rate", "96000" } },
        { "a bad state after a good one", juce::StringArray { "--load-component-state", "@state", "--load-component-state", "@bad.state" } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        ScratchFolder scratch;
        writeSine (scratch.file ("nan.wav"), true);
        ASSERT_TRUE (scratch.file ("bad.state").replaceWithText ("not a state"));

        auto steps = pink;
        steps.addArray (testCase.steps);
        steps.addArray ({ "--render", "@out.wav" });

        juce::StringArray vst3Arguments { builtBundle().getFullPathName() };
        vst3Arguments.addArray (resolve (steps, scratch, "vst3"));
        const auto vst3 = runHost (vst3Arguments, true);
        ASSERT_EQ (vst3.exitCode, 0) << vst3.output;
        const auto lv2 = runHostOnLV2 (scratch, resolve (steps, scratch, "lv2"));
        ASSERT_EQ (lv2.exitCode, 0) << lv2.output;

        expectSameToOneFloatStep (readWav (scratch.file ("lv2-out.wav")).audio, readWav (scratch.file ("vst3-out.wav")).audio);
    }
}

// The LV2's editor in the host tool's window, on an X server of its own, is the VST3's to the pixel:
// the five bands over a silent input.
TEST (HostLV2, EditorDrawsTheSamePictureAsTheVST3s)
{
    ScratchFolder scratch;
    const juce::StringArray steps { "--xvfb", "--signal", "silence", "--seconds", "1", "--wait", "1",
                                    "--load-component-state", demoState().getFullPathName(), "--screenshot" };

    auto lv2Steps = steps;
    lv2Steps.add (scratch.path ("lv2.png"));
    const auto lv2 = runHostOnLV2 (scratch, lv2Steps);
    ASSERT_EQ (lv2.exitCode, 0) << lv2.output;

    juce::StringArray vst3Arguments { builtBundle().getFullPathName() };
    vst3Arguments.addArray (steps);
    vst3Arguments.add (scratch.path ("vst3.png"));
    const auto vst3 = runHost (vst3Arguments, true);
    ASSERT_EQ (vst3.exitCode, 0) << vst3.output;

    const auto lv2Picture = readPng (scratch.file ("lv2.png"));
    const auto vst3Picture = readPng (scratch.file ("vst3.png"));
    ASSERT_EQ (lv2Picture.getBounds(), vst3Picture.getBounds());
    EXPECT_EQ (lv2Picture.getPixelAt (lv2Picture.getWidth() / 2, 10), SK::surface) << "the header drawn";

    auto differentPixels = 0;

    for (int y = 0; y < lv2Picture.getHeight(); ++y)
        for (int x = 0; x < lv2Picture.getWidth(); ++x)
            differentPixels += lv2Picture.getPixelAt (x, y) == vst3Picture.getPixelAt (x, y) ? 0 : 1;

    EXPECT_EQ (differentPixels, 0);
}

// A project saved with the LV2 holds the processor's own bytes, the same as the VST3's component
// state holds, and gives them back to a new instance.
TEST (HostLV2, StateRoundTripsWithTheSameBytesAsTheVST3s)
{
    ScratchFolder scratch;
    const auto saved = runHostOnLV2 (scratch, { "--load-component-state", demoState().getFullPathName(),
                                                "--save-component-state", scratch.path ("lv2.component"), "--save-state", scratch.path ("lv2.project") });
    ASSERT_EQ (saved.exitCode, 0) << saved.output;

    const auto reloaded = runHostOnLV2 (scratch, { "--load-state", scratch.path ("lv2.project"),
                                                   "--save-component-state", scratch.path ("reloaded.component") });
    ASSERT_EQ (reloaded.exitCode, 0) << reloaded.output;

    const auto vst3 = runHost ({ builtBundle().getFullPathName(), "--load-component-state", demoState().getFullPathName(),
                                 "--save-component-state", scratch.path ("vst3.component") },
                               true);
    ASSERT_EQ (vst3.exitCode, 0) << vst3.output;

    const auto lv2State = loadBytes (scratch.file ("lv2.component"));
    EXPECT_EQ (lv2State, splitComponentState (loadBytes (scratch.file ("vst3.component"))).processorPart);
    EXPECT_EQ (loadBytes (scratch.file ("reloaded.component")), lv2State);
    EXPECT_NE (lv2State, freshProcessorState());
}

// The host's bypass reaches the plug-in as LV2's designated enabled port, which JUCE's hosting
// shows as the bypass parameter.
TEST (HostLV2, HostSeesTheBundlesBusesAndItsBypass)
{
    ScratchFolder scratch;
    const auto run = runHostOnLV2 (scratch, { "--list" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    auto facts = parseListing (run.output);
    EXPECT_EQ (facts["plug-in format"], "LV2");
    EXPECT_EQ (facts["plug-in identifier"], pluginUri);
    EXPECT_EQ (facts["input bus 0 layout"], "Stereo");
    EXPECT_EQ (facts["output bus 0 layout"], "Stereo");

    auto bypassParameters = 0;

    for (const auto& [key, value] : facts)
        if (key.endsWith (" flags") && value.contains ("bypass"))
            ++bypassParameters;

    EXPECT_EQ (bypassParameters, 1);
}

// A bundle with the same URI installed in ~/.lv2 (here an older install that lost its library) is
// not the one hosted: the host tool hosts the bundle it is given.
TEST (HostLV2, HostsTheBundleItIsGivenWhenAnotherWithItsUriIsInstalled)
{
    ScratchFolder scratch;
    const auto installed = scratch.file ("home").getChildFile (".lv2").getChildFile ("Qavo.lv2");
    ASSERT_TRUE (installed.createDirectory());

    for (const auto* name : { "manifest.ttl", "dsp.ttl", "ui.ttl" })
        ASSERT_TRUE (builtLV2Bundle().getChildFile (name).copyFileTo (installed.getChildFile (name)));

    const auto run = runHostOnLV2 (scratch, { "--load-component-state", demoState().getFullPathName(), "--signal", "pink",
                                              "--seconds", "0.5", "--render", scratch.path ("out.wav") });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_FALSE (run.output.contains ("Duplicate plugin")) << run.output;
    EXPECT_EQ (readWav (scratch.file ("out.wav")).audio.getNumSamples(), 24000);
}

// Handed a bundle's path, the host tool finds its plug-in without a look-up that lilv reports as an
// error: a render that works tells of nothing wrong.
TEST (HostLV2, RenderFromTheBundlesPathReportsNoError)
{
    ScratchFolder scratch;
    const auto run = runHost ({ builtLV2Bundle().getFullPathName(), "--signal", "pink", "--seconds", "0.5",
                                "--render", scratch.path ("out.wav") },
                              true);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    for (const auto& line : juce::StringArray::fromLines (run.output))
        EXPECT_FALSE (line.containsIgnoreCase ("error")) << line;
}

// Rendering shows no window, so neither format in the host tool nor lv2apply talks to the X server
// that DISPLAY names (unset, it would be :0): a render outlives that server, and a machine without one
// renders alike. The test's own probe shows that the server counts every client.
TEST (HostLV2, RenderingConnectsToNoXServer)
{
    ScratchFolder scratch;
    PrivateDisplay display (scratch);
    const auto name = display.waitForName (10.0);
    ASSERT_TRUE (name.isNotEmpty());
    writeSine (scratch.file ("in.wav"), false);

    const auto renderWith = [&] (const juce::File& bundle, const juce::String& output)
    {
        return juce::StringArray { hostTool().getFullPathName(), bundle.getFullPathName(), "--input", scratch.path ("in.wav"),
                                   "--render", scratch.path (output) };
    };

    struct RenderCase
    {
        const char* name;
        juce::StringArray command;
    };

    const RenderCase cases[] {
        { "qavohost, VST3", renderWith (builtBundle(), "vst3.wav") },
        { "qavohost, LV2", renderWith (builtLV2Bundle(), "lv2.wav") },
        { "lv2apply", { "lv2apply", "-i", scratch.path ("in.wav"), "-o", scratch.path ("lv2apply.wav"), pluginUri } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        auto command = testCase.command;
        command.insert (0, "DISPLAY=" + name);
        const auto before = display.clientsConnected();
        const auto run = runIsolated (scratch, command);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (display.clientsConnected() - before, 0);
    }

    const auto before = display.clientsConnected();
    auto* probe = XOpenDisplay (name.toRawUTF8());
    ASSERT_NE (probe, nullptr);
    XCloseDisplay (probe);
    EXPECT_TRUE (becomesTrueWithin (5.0, [&] { return display.clientsConnected() == before + 1; }));
}

// Debian's lilv tools on the built bundle, as on a user's machine after installing it.
TEST (LilvTools, ListAndInspectTheBundle)
{
    ScratchFolder scratch;

    const auto listed = runIsolated (scratch, { "lv2ls" });
    ASSERT_EQ (listed.exitCode, 0) << listed.output;
    EXPECT_TRUE (juce::StringArray::fromLines (listed.output).contains (pluginUri)) << listed.output;

    const auto info = runIsolated (scratch, { "lv2info", pluginUri });
    ASSERT_EQ (info.exitCode, 0) << info.output;

    auto audioInputs = 0, audioOutputs = 0;

    for (const auto& port : portBlocks (info.output))
    {
        if (! port.contains ("lv2core#AudioPort"))
            continue;

        audioInputs += port.contains ("lv2core#InputPort") ? 1 : 0;
        audioOutputs += port.contains ("lv2core#OutputPort") ? 1 : 0;
    }

    EXPECT_EQ (audioInputs, 2) << info.output;
    EXPECT_EQ (audioOutputs, 2) << info.output;
    EXPECT_TRUE (info.output.contains ("lv2core#enabled")) << info.output;

    // The company has no website or address to give; an empty link would read as the description's own file.
    for (const auto& line : juce::StringArray::fromLines (info.output))
    {
        if (line.trim().startsWith ("Author "))
        {
            EXPECT_FALSE (line.fromFirstOccurrenceOf (":", false, false).trim().startsWith ("file:")) << line;
        }
    }
}

// Debian 12's Ardour 7.3 finds the LV2 in ~/.lv2, inserts it with two inputs and two outputs and
// saves the session with the plug-in's own state.
TEST (ArdourLV2, ScansInsertsAndSavesTheLV2)
{
    const juce::File ardourLua ("/usr/bin/ardour7-lua");
    ASSERT_TRUE (ardourLua.existsAsFile()) << "no Ardour 7: scripts/setup installs Debian's";
    ScratchFolder scratch;
    const auto home = scratch.file ("home");
    ASSERT_TRUE (builtLV2Bundle().copyDirectoryTo (home.getChildFile (".lv2/Qavo.lv2")));

    const auto session = scratch.file ("session");
    const auto run = runArdourIn (home, { ardourLua.getFullPathName(), QAVO_ARDOUR_LV2_SCRIPT, session.getFullPathName() }, 60);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    auto facts = parseListing (run.output);
    EXPECT_EQ (facts["inserted"], "Qavo, " + pluginUri);
    EXPECT_EQ (facts["audio inputs"], "2");
    EXPECT_EQ (facts["audio outputs"], "2");

    auto savedStates = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (session, true, "*.ttl"))
        savedStates += entry.getFile().loadFileAsString().contains (pluginUri + ":StateString") ? 1 : 0;

    EXPECT_EQ (savedStates, 1);
}

// lv2apply connects the audio and control ports alone and gives the plug-in no features: it can
// set the host's bypass but load no state, so the plug-in runs without bands, engaged and bypassed.
TEST (LilvTools, ApplyRendersAsTheVST3WithTheHostsBypassOffAndOn)
{
    struct BypassCase
    {
        const char* enabledPort;
        const char* hostBypass;
    };

    for (const auto& testCase : { BypassCase { "1", "off" }, BypassCase { "0", "on" } })
    {
        SCOPED_TRACE (juce::String ("enabled port ") + testCase.enabledPort);
        ScratchFolder scratch;
        writeSine (scratch.file ("in.wav"), false);

        const auto lv2 = runIsolated (scratch, { "lv2apply", "-c", "enabled", testCase.enabledPort, "-i", scratch.path ("in.wav"),
                                                 "-o", scratch.path ("lv2.wav"), pluginUri });
        ASSERT_EQ (lv2.exitCode, 0) << lv2.output;

        const auto vst3 = runHost ({ builtBundle().getFullPathName(), "--input", scratch.path ("in.wav"), "--bypass", testCase.hostBypass,
                                     "--render", scratch.path ("vst3.wav") },
                                   true);
        ASSERT_EQ (vst3.exitCode, 0) << vst3.output;

        expectSameToOneFloatStep (readWav (scratch.file ("lv2.wav")).audio, readWav (scratch.file ("vst3.wav")).audio);
    }
}

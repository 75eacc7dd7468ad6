/*
 * Runs a command-line host against the built plug-in bundle and checks what it lists, renders and
 * saves. HostListing scans the bundle once per suite with --list, and parseListing turns the
 * output into key/value facts that every listing test reads through fact. The pass-through tests
 * write deterministic, awkward noise to a WAV file and render it through the host with varied
 * block splits and bypass settings. They then require the output to match the input bit for bit.
 * The state tests save, reload and split component state, and the signal test checks the generated
 * test signals. The bad-input tests require a nonzero exit, exactly one prefixed error line, and a
 * scratch folder left exactly as it was.
 */
#include "support/EngineTestSupport.h"
#include "support/HostTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

using namespace host_test;

namespace
{
// Reads the four characters, without the terminating null, as a big-endian 32-bit value, so the
// first character lands in the most significant byte; this matches how four-character codes are
// packed as integers.
juce::uint32 fourCharacterCode (const char (&code)[5])
{
    return juce::ByteOrder::bigEndianInt (code);
}

// Derives the class id the same way JUCE does for the given interface kind from the two
// four-character codes, then formats it as uppercase hex with no separators (the 0 group size) so
// it compares directly with the listing's text.
juce::String juceClassId (juce::VST3ClientExtensions::InterfaceType kind)
{
    const auto id = juce::VST3ClientExtensions::convertJucePluginId (fourCharacterCode ("KRVN"), fourCharacterCode ("Qavt"), kind);
    return juce::String::toHexString (id.data(), static_cast<int> (id.size()), 0).toUpperCase();
}

// One scan of the built bundle, shared by the listing's tests.
class HostListing : public testing::Test
{
protected:
    // Runs once before the suite's first test, so the host is started a single time for all
    // listing tests. If the assertion fails, this function returns early and facts stays empty, so
    // every fact lookup then reports its key as missing.
    static void SetUpTestSuite()
    {
        const auto run = runHost ({ builtBundle().getFullPathName(), "--list" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        facts = parseListing (run.output);
    }

    // Returns a marker naming the key instead of an empty string when the key is absent, so an
    // expected empty value such as the factory url cannot pass by accident and failures show which
    // key was missing.
    static juce::String fact (const juce::String& key)
    {
        const auto found = facts.find (key);
        return found != facts.end() ? found->second : "<missing '" + key + "'>";
    }

    // Declared inline static so it needs no out-of-class definition and is shared by every test of
    // the suite.
    static inline std::map<juce::String, juce::String> facts;
};
} // namespace

TEST_F (HostListing, FactoryHasTheMakersThreeClasses)
{
    EXPECT_EQ (fact ("factory vendor"), "Skarvel");
    EXPECT_EQ (fact ("factory url"), "");
    EXPECT_EQ (fact ("factory email"), "");
    EXPECT_EQ (fact ("factory flags"), "16");
    EXPECT_EQ (fact ("factory classes"), "3");
}

TEST_F (HostListing, FactoryClassesCarryTheIdentityAndJucesDerivedIds)
{
    using Kind = juce::VST3ClientExtensions::InterfaceType;
    const struct
    {
        const char* category;
        const char* subCategories;
        Kind kind;
    } classes[] {
        { "Audio Module Class", "Fx|Tools", Kind::component },
        { "Component Controller Class", "Fx|Tools", Kind::controller },
        { "Plugin Compatibility Class", "", Kind::compatibility },
    };

    // The bound of three matches both the three expected entries and the "factory classes" count
    // checked above.
    for (int index = 0; index < 3; ++index)
    {
        const auto& expected = classes[index];
        const auto prefix = "class " + juce::String (index) + " ";
        // Labels any failure inside this iteration with its class prefix, so the failing index is
        // visible.
        SCOPED_TRACE (prefix.toStdString());

        EXPECT_EQ (fact (prefix + "name"), "Qavo");
        EXPECT_EQ (fact (prefix + "category"), expected.category);
        EXPECT_EQ (fact (prefix + "sub-categories"), expected.subCategories);
        EXPECT_EQ (fact (prefix + "vendor"), "Skarvel");
        EXPECT_EQ (fact (prefix + "version"), "1.0.0");
        EXPECT_EQ (fact (prefix + "sdk version"), "VST 3.7.12");
        EXPECT_EQ (fact (prefix + "flags"), "0");
        // The expected value is the largest signed 32-bit integer, compared as its decimal text.
        EXPECT_EQ (fact (prefix + "cardinality"), "2147483647");
        // Compared against JUCE's own derivation instead of a literal, so the expectation follows
        // the codes and interface kind.
        EXPECT_EQ (fact (prefix + "id"), juceClassId (expected.kind));
    }
}

TEST_F (HostListing, CompatibilityClassDeclaresNoOlderPlugIn)
{
    // The JSON text must be an empty array.
    EXPECT_EQ (fact ("class 2 compatibility json"), "[]");
}

TEST_F (HostListing, HostSeesOneAudioEffect)
{
    EXPECT_EQ (fact ("plug-in name"), "Qavo");
    EXPECT_EQ (fact ("plug-in manufacturer"), "Skarvel");
    EXPECT_EQ (fact ("plug-in version"), "1.0.0");
    EXPECT_EQ (fact ("plug-in category"), "Fx|Tools");
    EXPECT_EQ (fact ("plug-in is instrument"), "no");
    EXPECT_EQ (fact ("accepts midi"), "no");
    EXPECT_EQ (fact ("produces midi"), "no");
    EXPECT_EQ (fact ("double precision"), "no");
    EXPECT_EQ (fact ("has editor"), "yes");
    EXPECT_EQ (fact ("latency samples"), "0");

    // The ringing of the longest-ringing band lies 90 dB down by then.
    EXPECT_NEAR (fact ("tail seconds").getDoubleValue(), longestRingSeconds (44100.0, 90.0), 0.01);
}

TEST_F (HostListing, OnlyParameterIsTheBypassSwitch)
{
    EXPECT_EQ (fact ("parameters"), "1");
    EXPECT_EQ (fact ("parameter 0 name"), "Bypass");
    // The listing shows the id as the decimal value of the packed code followed by the code itself
    // in parentheses.
    EXPECT_EQ (fact ("parameter 0 id"), juce::String (fourCharacterCode ("byps")) + " (byps)");
    EXPECT_EQ (fact ("parameter 0 default"), "0");
    EXPECT_EQ (fact ("parameter 0 value"), "0");
    EXPECT_EQ (fact ("parameter 0 steps"), "2");
    EXPECT_EQ (fact ("parameter 0 flags"), "automatable bypass discrete");
    EXPECT_EQ (fact ("parameter 0 unit"), "root");
}

TEST_F (HostListing, OneNamedProgramInTheRootUnit)
{
    EXPECT_EQ (fact ("units"), "1");
    EXPECT_EQ (fact ("unit 0 name"), "Root Unit");
    EXPECT_EQ (fact ("program lists"), "1");
    EXPECT_EQ (fact ("program list 0 name"), "Factory Presets");
    EXPECT_EQ (fact ("program list 0 programs"), "1");
    EXPECT_EQ (fact ("program list 0 program 0 name"), "Default");
}

TEST_F (HostListing, OneStereoBusEachWay)
{
    // Each pair gives the lowercase word used in the listing keys and the expected bus name.
    for (const auto& [direction, name] : { std::pair ("input", "Input"), std::pair ("output", "Output") })
    {
        const auto prefix = juce::String (direction) + " bus 0 ";
        EXPECT_EQ (fact (juce::String (direction) + " buses"), "1");
        EXPECT_EQ (fact (prefix + "name"), name);
        EXPECT_EQ (fact (prefix + "layout"), "Stereo");
        EXPECT_EQ (fact (prefix + "enabled by default"), "yes");
    }
}

TEST_F (HostListing, AcceptsEveryProposedLayout)
{
    // Streams the layout name on failure, because this loop has no SCOPED_TRACE.
    for (const auto* layout : { "mono", "stereo", "5.1", "mono-in/stereo-out" })
        EXPECT_EQ (fact ("layout " + juce::String (layout)), "accepted") << layout;
}

namespace
{
// Full-scale noise with the values a careless copy or gain stage would alter.
juce::AudioBuffer<float> awkwardNoise (int channels, int length)
{
    // The fixed seed makes the noise identical on every run, so a failure can be reproduced.
    juce::AudioBuffer<float> audio (channels, length);
    juce::Random random (37);
    // The values include signed zeros, values beyond full scale, subnormals and the smallest
    // normal float, all of which a conversion or gain stage could alter.
    const float specials[] { 0.0f, -0.0f, 1.0f, -1.0f, 2.5f, 1.0e-40f, -1.0e-40f, std::numeric_limits<float>::min() };

    // The first 64 samples cycle through the special values, offset by channel so the channels
    // differ. For example, channel 1 starts with -0.0f. The remaining samples are uniform in [-1,
    // 1).
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < length; ++i)
            audio.setSample (channel, i, i < 64 ? specials[(i + channel) % 8] : 2.0f * random.nextFloat() - 1.0f);

    return audio;
}

// blockSizes is the text handed to --block and may be a comma list such as "0,37". bypass is "on"
// or "off".
struct PassCase
{
    const char* blockSizes;
    const char* bypass;
    int channels;
};

// Lets googletest print a readable description of the parameter in failure messages.
void PrintTo (const PassCase& testCase, std::ostream* out)
{
    *out << "blocks " << testCase.blockSizes << ", bypass " << testCase.bypass << ", " << testCase.channels << " channels";
}

class HostPassThrough : public testing::TestWithParam<PassCase>
{
};
} // namespace

// With no bands, what comes out is exactly what went in, however the host cuts the blocks.
TEST_P (HostPassThrough, AudioComesOutBitForBit)
{
    const auto& [blockSizes, bypass, channels] = GetParam();
    ScratchFolder scratch;
    // A length of 48123 samples is not a multiple of any tested block size, so the last block is
    // partial. With 37 that gives 1300 full blocks and 23 samples left over; with 4096 it gives 11
    // full blocks and 3067 left over.
    const auto input = awkwardNoise (channels, 48000 + 123);
    writeFloatWav (scratch.file ("in.wav"), input, 44100.0);

    const auto run = runHost ({ builtBundle().getFullPathName(), "--input", scratch.path ("in.wav"), "--block", blockSizes,
                                "--bypass", bypass, "--render", scratch.path ("out.wav") },
                              true);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto output = readWav (scratch.file ("out.wav"));
    EXPECT_TRUE (output.isFloat);
    EXPECT_EQ (output.bitsPerSample, 32u);
    EXPECT_EQ (output.sampleRate, 44100.0);
    // Bit identity rather than a tolerance is what catches changes to signed zeros or subnormals.
    EXPECT_TRUE (engine_test::bitIdentical (output.audio, input));
}

// Each block size is run with bypass off and on. The lists starting "0," put empty blocks among
// real ones, and the last two cases run mono.
INSTANTIATE_TEST_SUITE_P (BlockSizes, HostPassThrough,
                          testing::Values (PassCase { "1", "off", 2 }, PassCase { "1", "on", 2 },
                                           PassCase { "37", "off", 2 }, PassCase { "37", "on", 2 },
                                           PassCase { "512", "off", 2 }, PassCase { "512", "on", 2 },
                                           PassCase { "4096", "off", 2 }, PassCase { "4096", "on", 2 },
                                           PassCase { "0,37", "off", 2 }, PassCase { "0,4096,0,1", "on", 2 },
                                           PassCase { "512", "off", 1 }, PassCase { "37", "on", 1 }));

// The generated signals are what end-to-end checks measure against, so their levels must hold.
TEST (HostSignals, GeneratedSignalsHaveTheirLevels)
{
    ScratchFolder scratch;
    // The three renders share one run, and the expectations assume options carry forward. The sine
    // render has no --channels and is expected to be stereo, while the noise render follows
    // "--channels 1".
    const auto run = runHost ({ builtBundle().getFullPathName(), "--rate", "96000", "--seconds", "0.5",
                                "--signal", "sine", "--frequency", "1000", "--level", "-6", "--render", scratch.path ("sine.wav"),
                                "--signal", "noise", "--level", "-20", "--channels", "1", "--render", scratch.path ("noise.wav"),
                                "--signal", "silence", "--render", scratch.path ("silence.wav") },
                              true);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto sine = readWav (scratch.file ("sine.wav"));
    ASSERT_EQ (sine.audio.getNumChannels(), 2);
    // 0.5 s at 96000 Hz gives 48000 samples.
    ASSERT_EQ (sine.audio.getNumSamples(), 48000);
    EXPECT_EQ (sine.sampleRate, 96000.0);
    // -6 dB is a gain of about 0.501187. This is the sine's peak, and its RMS is the peak divided
    // by √2, about 0.3544.
    EXPECT_NEAR (sine.audio.getMagnitude (0, 0, 48000), juce::Decibels::decibelsToGain (-6.0f), 1.0e-4f);
    EXPECT_NEAR (sine.audio.getRMSLevel (1, 0, 48000), juce::Decibels::decibelsToGain (-6.0f) / std::sqrt (2.0f), 1.0e-4f);
    // Sample 24 has phase 2π·1000·24/96000 = π/2, so the expected value is the peak itself,
    // 0.501187.
    EXPECT_NEAR (sine.audio.getSample (0, 24), std::sin (juce::MathConstants<float>::twoPi * 1000.0f * 24.0f / 96000.0f) * 0.501187f, 1.0e-4f);

    const auto noise = readWav (scratch.file ("noise.wav"));
    ASSERT_EQ (noise.audio.getNumChannels(), 1);
    // -20 dB is a gain of 0.1, which must bound the noise peak. The RMS floor of 0.05 rules out a
    // nearly silent render.
    EXPECT_LE (noise.audio.getMagnitude (0, 48000), 0.1f);
    EXPECT_GT (noise.audio.getRMSLevel (0, 0, 48000), 0.05f);

    const auto silence = readWav (scratch.file ("silence.wav"));
    // Silence must be exactly zero, not merely quiet.
    EXPECT_EQ (silence.audio.getMagnitude (0, 48000), 0.0f);
}

TEST (HostState, FreshStateHoldsTheProcessorsStateAndTheBypassSwitchOnly)
{
    ScratchFolder scratch;
    const auto run = runHost ({ builtBundle().getFullPathName(), "--save-component-state", scratch.path ("component.state") }, true);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // splitComponentState separates the processor's own state from the JUCEPrivateData tree that
    // travels with it.
    const auto state = splitComponentState (loadBytes (scratch.file ("component.state")));
    ASSERT_TRUE (state.wellFormed);
    EXPECT_EQ (state.processorPart, freshProcessorState());
    EXPECT_EQ (state.privateData.getType().toString(), "JUCEPrivateData");
    // Exactly one property is allowed, so any extra private data fails the test.
    ASSERT_EQ (state.privateData.getNumProperties(), 1);
    EXPECT_EQ (state.privateData.getPropertyName (0).toString(), "Bypass");
    EXPECT_FALSE (static_cast<bool> (state.privateData.getProperty ("Bypass")));
    EXPECT_EQ (state.privateData.getNumChildren(), 0);
}

TEST (HostState, SavedStateReloadsUnchanged)
{
    ScratchFolder scratch;
    const auto bundle = builtBundle().getFullPathName();
    // The first run saves fresh state; the second loads it and saves again. Any drift in the round
    // trip shows up as differing bytes.
    ASSERT_EQ (runHost ({ bundle, "--save-state", scratch.path ("first.state") }).exitCode, 0);
    ASSERT_EQ (runHost ({ bundle, "--load-state", scratch.path ("first.state"), "--save-state", scratch.path ("second.state") }).exitCode, 0);

    EXPECT_EQ (loadBytes (scratch.file ("second.state")), loadBytes (scratch.file ("first.state")));
}

TEST (HostState, BypassSavedOnReopensOn)
{
    ScratchFolder scratch;
    const auto bundle = builtBundle().getFullPathName();
    // One run renders 0.01 s of silence with bypass on, then saves both the state and the
    // component state.
    const auto saved = runHost ({ bundle, "--bypass", "on", "--signal", "silence", "--seconds", "0.01", "--render", scratch.path ("block.wav"),
                                  "--save-state", scratch.path ("bypassed.state"), "--save-component-state", scratch.path ("component.state") },
                                true);
    ASSERT_EQ (saved.exitCode, 0) << saved.output;

    const auto state = splitComponentState (loadBytes (scratch.file ("component.state")));
    ASSERT_TRUE (state.wellFormed);
    EXPECT_TRUE (static_cast<bool> (state.privateData.getProperty ("Bypass")));
    // The processor's own part stays fresh, so bypass is recorded only in the private data.
    EXPECT_EQ (state.processorPart, freshProcessorState());

    const auto reopened = runHost ({ bundle, "--load-state", scratch.path ("bypassed.state"), "--list" });
    ASSERT_EQ (reopened.exitCode, 0);
    // Reopening from the saved state must show the bypass parameter as 1 in the listing.
    EXPECT_EQ (parseListing (reopened.output)["parameter 0 value"], "1");
}

namespace
{
// arguments may hold "@" placeholders that fillIn expands. message is a substring the single error
// line must contain.
struct BadInputCase
{
    const char* what;
    juce::StringArray arguments;
    const char* message;
};

void PrintTo (const BadInputCase& testCase, std::ostream* out)
{
    *out << testCase.what;
}

class HostBadInput : public testing::TestWithParam<BadInputCase>
{
};

// "@bundle" must be replaced first, because the second replacement turns every remaining "@" into
// the scratch folder's path plus a slash. Reversed, "@bundle" would become a scratch path ending
// in "bundle". For example, "@missing/out.wav" becomes the scratch path followed by
// "/missing/out.wav".
juce::String fillIn (const juce::String& argument, const ScratchFolder& scratch)
{
    return argument.replace ("@bundle", builtBundle().getFullPathName()).replace ("@", scratch.path ({}) + "/");
}
} // namespace

TEST_P (HostBadInput, OneLineOnStandardErrorAndNoOutputLeft)
{
    const auto& testCase = GetParam();
    ScratchFolder scratch;
    // These fixtures are a .vst3 folder with no binary, an empty .lv2 folder, a plain folder, a
    // text file, and a 16-byte WAV header cut off just after its "fmt " tag.
    scratch.file ("NoBinary.vst3").createDirectory();
    scratch.file ("Empty.lv2").createDirectory();
    scratch.file ("plain-folder").createDirectory();
    scratch.file ("text.txt").replaceWithText ("not audio\n");
    scratch.file ("truncated.wav").replaceWithData ("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
    // The snapshot is taken before the run, so the final check catches output files created or
    // removed by a failing run.
    const auto filesBefore = scratch.fileNames();

    juce::StringArray arguments;

    for (const auto& argument : testCase.arguments)
        arguments.add (fillIn (argument, scratch));

    const auto run = runHost (arguments, true);

    EXPECT_NE (run.exitCode, 0);
    // Trailing whitespace is trimmed so that a final newline does not count as a second, empty
    // line.
    const auto lines = juce::StringArray::fromLines (run.output.trimEnd());
    ASSERT_EQ (lines.size(), 1) << run.output;
    EXPECT_TRUE (lines[0].startsWith ("qavohost: ")) << lines[0];
    EXPECT_TRUE (lines[0].contains (testCase.message)) << lines[0];
    EXPECT_EQ (scratch.fileNames(), filesBefore);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, HostBadInput,
    testing::Values (
        BadInputCase { "missing bundle", { "@Missing.vst3", "--list" }, "no such file or folder" },
        BadInputCase { "plain folder", { "@plain-folder", "--list" }, "not a plug-in bundle" },
        BadInputCase { "bundle without binary", { "@NoBinary.vst3", "--list" }, "not a VST3 bundle" },
        BadInputCase { "LV2 bundle without manifest", { "@Empty.lv2", "--list" }, "not an LV2 bundle" },
        BadInputCase { "file as bundle", { "@text.txt", "--list" }, "not a plug-in bundle" },
        BadInputCase { "missing input", { "@bundle", "--input", "@missing.wav", "--render", "@out.wav" }, "no such input file" },
        BadInputCase { "text input", { "@bundle", "--input", "@text.txt", "--render", "@out.wav" }, "not a WAV file" },
        BadInputCase { "truncated input", { "@bundle", "--input", "@truncated.wav", "--render", "@out.wav" }, "not a WAV file" },
        BadInputCase { "folder input", { "@bundle", "--input", "@plain-folder", "--render", "@out.wav" }, "is a folder" },
        BadInputCase { "output in missing folder", { "@bundle", "--signal", "sine", "--render", "@missing/out.wav" }, "cannot write" },
        BadInputCase { "output is a folder", { "@bundle", "--signal", "sine", "--render", "@plain-folder" }, "is a folder" },
        BadInputCase { "state in missing folder", { "@bundle", "--save-state", "@missing/out.state" }, "cannot write" },
        BadInputCase { "no source", { "@bundle", "--render", "@out.wav" }, "no source" },
        BadInputCase { "missing state", { "@bundle", "--load-state", "@missing.state" }, "no such state file" },
        BadInputCase { "foreign state", { "@bundle", "--load-state", "@text.txt" }, "not a state file" },
        BadInputCase { "foreign preset", { "@bundle", "--load-preset", "@text.txt" }, "not a VST3 preset file" },
        BadInputCase { "missing state to check", { "@bundle", "--check-restore", "@missing.state" }, "no such component state file" },
        BadInputCase { "only empty blocks", { "@bundle", "--block", "0", "--signal", "sine", "--render", "@out.wav" }, "--block" },
        BadInputCase { "bad number", { "@bundle", "--rate", "fast", "--signal", "sine", "--render", "@out.wav" }, "--rate" },
        BadInputCase { "input wider than the source", { "@bundle", "--signal", "sine", "--channels", "1", "--input-channels", "2", "--render", "@out.wav" }, "--input-channels" },
        BadInputCase { "change past the end of the source", { "@bundle", "--signal", "sine", "--seconds", "1", "--change-at", "1", "@text.txt", "--render", "@out.wav" }, "--change-at 1 s" },
        BadInputCase { "change without a render", { "@bundle", "--change-at", "0", "@text.txt", "--list" }, "--change-at" },
        BadInputCase { "missing state for a change", { "@bundle", "--signal", "sine", "--change-at", "0.5", "@missing.state", "--render", "@out.wav" }, "no such component state file" },
        BadInputCase { "bypass switched past the end of the source", { "@bundle", "--signal", "sine", "--seconds", "1", "--bypass-at", "1", "on", "--render", "@out.wav" }, "--bypass-at 1 s" },
        BadInputCase { "bypass switched without a render", { "@bundle", "--bypass-at", "0", "on", "--list" }, "--bypass-at" },
        BadInputCase { "bypass switched neither on nor off", { "@bundle", "--signal", "sine", "--bypass-at", "0.5", "yes", "--render", "@out.wav" }, "--bypass-at is on or off" },
        BadInputCase { "point without a comma", { "@bundle", "--click", "400" }, "--click needs a point" },
        BadInputCase { "wheel without notches", { "@bundle", "--wheel", "400,200", "0" }, "--wheel" },
        BadInputCase { "drag without its end", { "@bundle", "--drag", "400,200" }, "--drag needs a value" },
        BadInputCase { "editor size without a height", { "@bundle", "--editor-size", "800", "--open-editor" }, "--editor-size needs a size" },
        BadInputCase { "editor kept open for no number", { "@bundle", "--keep-open", "long" }, "--keep-open" },
        BadInputCase { "click outside the editor", { "@bundle", "--xvfb", "--click", "900,20" }, "outside the 800 x 500 editor" },
        BadInputCase { "unknown key", { "@bundle", "--xvfb", "--key", "ctrl+nokey" }, "no key is named 'nokey'" },
        BadInputCase { "unknown option", { "@bundle", "--loud" }, "unknown option" }),
    [] (const testing::TestParamInfo<BadInputCase>& testCase)
    {
        // googletest parameter names may contain only letters, digits and underscores, so the
        // spaces in each description become underscores.
        return juce::String (testCase.param.what).replaceCharacter (' ', '_').toStdString();
    });

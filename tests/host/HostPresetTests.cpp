#include "model/SavedState.h"
#include "support/EngineTestSupport.h"
#include "support/HostTestSupport.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace host_test;

namespace
{
juce::MemoryBlock twoBellsState()
{
    juce::MemoryBlock state;
    SavedState { { { engine_test::peak (200.0f, -4.0f, 2.0f), engine_test::peak (3000.0f, 5.0f, 0.7f) }, true } }.writeTo (state);
    return state;
}

juce::String writeFile (const juce::File& file, const juce::MemoryBlock& contents)
{
    EXPECT_TRUE (file.replaceWithData (contents.getData(), contents.getSize())) << file.getFullPathName();
    return file.getFullPathName();
}

// The processor's own part of the state a preset file gives a new instance.
juce::MemoryBlock processorStateOfPreset (const juce::File& preset, const ScratchFolder& scratch)
{
    const auto componentState = scratch.file (preset.getFileNameWithoutExtension() + ".component");
    const auto run = runHost ({ builtBundle().getFullPathName(), "--load-preset", preset.getFullPathName(),
                                "--save-component-state", componentState.getFullPathName() },
                              true);
    EXPECT_EQ (run.exitCode, 0) << run.output;

    const auto state = splitComponentState (loadBytes (componentState));
    EXPECT_TRUE (state.wellFormed) << preset.getFullPathName();
    return state.processorPart;
}
} // namespace

// Restored as Ardour loads a preset, under the lock its restartComponent takes again: the host is
// told of the new values only once the restore has returned, and can read them straight away.
TEST (HostRestore, HostIsToldOfTheRestoredValuesOnlyAfterTheRestore)
{
    ScratchFolder scratch;
    const auto bundle = builtBundle().getFullPathName();
    const auto saved = runHost ({ bundle, "--load-component-state", writeFile (scratch.file ("bands.state"), twoBellsState()),
                                  "--bypass", "on", "--signal", "silence", "--seconds", "0.01", "--render", scratch.path ("block.wav"),
                                  "--save-component-state", scratch.path ("bypassed.state") },
                                true);
    ASSERT_EQ (saved.exitCode, 0) << saved.output;

    const auto run = runHost ({ bundle, "--check-restore", scratch.path ("bypassed.state") });
    EXPECT_EQ (run.exitCode, 0) << run.output;

    auto facts = parseListing (run.output);
    EXPECT_EQ (facts["calls inside the restore"], "none");
    EXPECT_EQ (facts["calls after the restore"], "restartComponent 0x804");
    EXPECT_EQ (facts["parameter Bypass after the restore"], "1");
}

TEST (HostPreset, PresetFileCarriesTheBandsToAnotherInstance)
{
    ScratchFolder scratch;
    const auto run = runHost ({ builtBundle().getFullPathName(), "--load-component-state", writeFile (scratch.file ("bands.state"), twoBellsState()),
                                "--save-preset", scratch.path ("Bands.vstpreset") },
                              true);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    EXPECT_EQ (processorStateOfPreset (scratch.file ("Bands.vstpreset"), scratch), twoBellsState());
}

namespace
{
// Debian 12's Ardour 7.3, which scripts/setup installs.
const juce::File ardourLua ("/usr/bin/ardour7-lua");
const juce::File ardourScanner ("/usr/lib/ardour7/ardour-vst3-scanner");
constexpr int ardourTimeoutSeconds = 60;

// A home of its own, where Ardour finds this build alone and keeps its caches and presets.
class ArdourHome
{
public:
    explicit ArdourHome (const ScratchFolder& scratch)
        : home (scratch.file ("home")), bundle (home.getChildFile (".vst3/Qavo.vst3")),
          presets (home.getChildFile (".vst3/presets/Skarvel/Qavo"))
    {
        EXPECT_TRUE (builtBundle().copyDirectoryTo (bundle));
        EXPECT_TRUE (presets.createDirectory());

        // Ardour takes its scan of a module for stale unless the module is older by a whole second.
        const auto module = bundle.getChildFile ("Contents/x86_64-linux/Qavo.so");
        EXPECT_TRUE (module.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1)));
    }

    HostRun run (const juce::StringArray& command) const { return runArdourIn (home, command, ardourTimeoutSeconds); }

    const juce::File home, bundle, presets;
};
} // namespace

// Ardour 7.3 holds a lock around a preset load that its restartComponent takes again, so a plug-in
// that calls it back from inside the load stops Ardour for good. The user's preset with two bands
// loads from Ardour's list and Ardour saves the bands back from the plug-in; a preset Ardour saved
// itself loads back too.
TEST (ArdourPresets, PresetsLoadWithTheirBandsAndSaveBack)
{
    ASSERT_TRUE (ardourLua.existsAsFile()) << "no Ardour 7: scripts/setup installs Debian's";
    ScratchFolder scratch;
    const ArdourHome ardour (scratch);

    const auto bands = runHost ({ builtBundle().getFullPathName(), "--load-component-state", writeFile (scratch.file ("bands.state"), twoBellsState()),
                                  "--save-preset", ardour.presets.getChildFile ("Bands.vstpreset").getFullPathName() },
                                true);
    ASSERT_EQ (bands.exitCode, 0) << bands.output;

    const auto scan = ardour.run ({ ardourScanner.getFullPathName(), ardour.bundle.getFullPathName() });
    ASSERT_EQ (scan.exitCode, 0) << scan.output;

    const auto session = ardour.run ({ ardourLua.getFullPathName(), QAVO_ARDOUR_SCRIPT, scratch.path ("session") });
    std::cout << session.output;
    ASSERT_EQ (session.exitCode, 0) << "Ardour failed (124: stopped after " << ardourTimeoutSeconds << " s)";

    EXPECT_EQ (processorStateOfPreset (ardour.presets.getChildFile ("Loaded.vstpreset"), scratch), twoBellsState());
    EXPECT_EQ (processorStateOfPreset (ardour.presets.getChildFile ("Reset.vstpreset"), scratch), freshProcessorState());
}

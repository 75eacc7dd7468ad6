#include "model/SavedState.h"
#include "support/EngineTestSupport.h"
#include "support/ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>

using namespace host_test;

namespace
{
// The standalone program's settings, where it keeps its audio device and its state between starts.
juce::PropertiesFile settingsIn (const juce::File& home)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Qavo";
    options.filenameSuffix = ".settings";
    return juce::PropertiesFile (home.getChildFile (".config/Qavo.settings"), options);
}

juce::MemoryBlock stateWithBell (float gainDb)
{
    juce::MemoryBlock state;
    SavedState { { { engine_test::peak (1000.0f, gainDb, 1.0f) }, true } }.writeTo (state);
    return state;
}

// As a user does: the program's window draws its own title bar, whose rightmost button closes it.
void clickCloseButton (Display* display, ::Window window)
{
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, window, &attributes);

    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates (display, window, XDefaultRootWindow (display), attributes.width - 12, 12, &x, &y, &child);

    XTestFakeMotionEvent (display, -1, x, y, 0);
    XTestFakeButtonEvent (display, 1, True, 0);
    XTestFakeButtonEvent (display, 1, False, 0);
    XFlush (display);
}
} // namespace

// The program plays through JACK with two inputs and two outputs and opens its window; closed from
// its title bar, it keeps its bands in its settings for the next start. The bell it starts with
// is beyond the range, so the state it saves is the one it read and held to +18 dB, not the file's.
TEST (Standalone, PlaysOnJackOpensItsWindowAndKeepsItsBandsBetweenStarts)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "needs an X display (Xvfb)";
    ScratchFolder scratch;
    const DummyJackServer jack (scratch);
    ASSERT_TRUE (becomesTrueWithin (10.0, [&] { return ! jack.ports().empty(); })) << scratch.file ("jackd.log").loadFileAsString();

    const auto home = scratch.file ("home");
    ASSERT_TRUE (home.getChildFile (".config").createDirectory());
    {
        auto settings = settingsIn (home);
        juce::XmlElement deviceSetup ("DEVICESETUP");
        deviceSetup.setAttribute ("deviceType", "JACK");
        deviceSetup.setAttribute ("audioInputDeviceName", "system");
        deviceSetup.setAttribute ("audioOutputDeviceName", "system");
        settings.setValue ("audioSetup", &deviceSetup);
        settings.setValue ("filterState", stateWithBell (30.0f).toBase64Encoding());
        ASSERT_TRUE (settings.saveIfNeeded());
    }

    auto environment = jack.clientEnvironment();
    environment["HOME"] = home.getFullPathName();
    RunningProgram program ({ QAVO_TEST_STANDALONE }, environment, scratch.file ("standalone.log"));

    const auto programOutput = [&] { return scratch.file ("standalone.log").loadFileAsString(); };
    EXPECT_TRUE (becomesTrueWithin (20.0, [&] {
        const auto ports = jack.ports();
        return countPorts (ports, "Qavo", "input") == 2 && countPorts (ports, "Qavo", "output") == 2;
    })) << programOutput();

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    ::Window window = 0;
    EXPECT_TRUE (becomesTrueWithin (20.0, [&] { return (window = findWindow (display, XDefaultRootWindow (display), "Qavo")) != 0; })) << programOutput();

    // A window just mapped may not take a click yet: the close button is pressed again until the
    // program ends.
    auto exitStatus = -1;

    for (int press = 0; press < 6 && window != 0 && exitStatus < 0; ++press)
    {
        clickCloseButton (display, window);
        exitStatus = program.waitForExit (5.0);
    }

    XCloseDisplay (display);
    EXPECT_EQ (exitStatus, 0) << programOutput();

    juce::MemoryBlock saved;
    EXPECT_TRUE (saved.fromBase64Encoding (settingsIn (home).getValue ("filterState")));
    EXPECT_EQ (saved, stateWithBell (18.0f));
}

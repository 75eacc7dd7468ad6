#include "support/ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <signal.h>

using namespace host_test;

namespace
{
const juce::String pluginUri ("urn:skarvel:qavo");
constexpr int editorWidth = 800, editorHeight = 500;
// Once in a few loaded runs the window stayed a few pixels (6) apart from the host tool's picture of
// the same fresh editor; an editor not drawn, or drawn in another state, differs in thousands.
constexpr int pixelsAllowedApart = 64;

struct FoundWindow
{
    ::Window window = 0;
    int depth = 0;
};

// The plug-in's own window: the innermost of the editor's size, below the host's that embeds it.
FoundWindow innermostWindowOfSize (Display* display, ::Window parent, int width, int height, int depth = 0)
{
    FoundWindow found;

    if (XWindowAttributes attributes {}; XGetWindowAttributes (display, parent, &attributes) != 0
                                         && attributes.width == width && attributes.height == height)
        found = { parent, depth };

    ::Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned int numChildren = 0;

    if (XQueryTree (display, parent, &root, &parentOfParent, &children, &numChildren) != 0)
    {
        for (unsigned int i = 0; i < numChildren; ++i)
            if (const auto inner = innermostWindowOfSize (display, children[i], width, height, depth + 1); inner.depth > found.depth)
                found = inner;

        if (children != nullptr)
            XFree (children);
    }

    return found;
}

// The count of the window's pixels that differ from the picture, or -1 when it cannot be read.
int pixelsApart (Display* display, ::Window window, const juce::Image& picture)
{
    auto* image = XGetImage (display, window, 0, 0, static_cast<unsigned int> (picture.getWidth()), static_cast<unsigned int> (picture.getHeight()),
                             AllPlanes, ZPixmap);

    if (image == nullptr)
        return -1;

    auto apart = 0;

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            apart += (XGetPixel (image, x, y) & 0xffffff) == (picture.getPixelAt (x, y).getARGB() & 0xffffff) ? 0 : 1;

    XDestroyImage (image);
    return apart;
}

// What the host tool shows of a new instance's editor over a silent input, as jalv's dummy JACK
// server plays it.
juce::Image pictureOfAFreshEditor (const ScratchFolder& scratch, const juce::File& home, const juce::String& lv2Path)
{
    const auto run = runCommand ({ "env", "HOME=" + home.getFullPathName(), "LV2_PATH=" + lv2Path, hostTool().getFullPathName(),
                                   QAVO_TEST_LV2_BUNDLE, "--xvfb", "--signal", "silence", "--seconds", "1", "--wait", "1",
                                   "--screenshot", scratch.path ("fresh.png") },
                                 60);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    return readPng (scratch.file ("fresh.png"));
}
} // namespace

// Debian's jalv.gtk3 embeds the editor, an X11 UI, in its GTK window through suil and it draws there
// what it draws in the host tool; jalv plays the plug-in on JACK with two inputs and two outputs
// and closes cleanly when stopped.
TEST (Jalv, EmbedsTheEditorInItsWindowAndPlaysOnJack)
{
    ScratchFolder scratch;
    const PrivateDisplay screen (scratch);
    const auto displayName = screen.waitForName (10.0);
    ASSERT_TRUE (displayName.isNotEmpty()) << scratch.file ("xvfb.log").loadFileAsString();
    const DummyJackServer jack (scratch);
    ASSERT_TRUE (becomesTrueWithin (10.0, [&] { return ! jack.ports().empty(); })) << scratch.file ("jackd.log").loadFileAsString();

    const auto home = scratch.file ("home");
    ASSERT_TRUE (home.createDirectory());
    const auto lv2Path = juce::File (QAVO_TEST_LV2_BUNDLE).getParentDirectory().getFullPathName();
    const auto expected = pictureOfAFreshEditor (scratch, home, lv2Path);
    ASSERT_EQ (expected.getBounds(), juce::Rectangle<int> (editorWidth, editorHeight));

    auto environment = jack.clientEnvironment();
    environment["DISPLAY"] = displayName;
    environment["HOME"] = home.getFullPathName();
    environment["LV2_PATH"] = lv2Path;
    RunningProgram jalv ({ "jalv.gtk3", pluginUri }, environment, scratch.file ("jalv.log"));
    const auto jalvOutput = [&] { return scratch.file ("jalv.log").loadFileAsString(); };

    EXPECT_TRUE (becomesTrueWithin (20.0, [&] {
        const auto ports = jack.ports();
        return countPorts (ports, "Qavo", "input") == 2 && countPorts (ports, "Qavo", "output") == 2;
    })) << jalvOutput();

    auto* display = XOpenDisplay (displayName.toRawUTF8());
    ASSERT_NE (display, nullptr);
    // A window looked at while the host still builds it may be gone or not yet viewable.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    ::Window hostWindow = 0, editorWindow = 0;
    auto apart = -1;

    // The window is mapped before the editor inside it has painted: looked at again until it has.
    EXPECT_TRUE (becomesTrueWithin (20.0, [&] {
        hostWindow = findWindow (display, XDefaultRootWindow (display), "Qavo");
        editorWindow = hostWindow != 0 ? innermostWindowOfSize (display, hostWindow, editorWidth, editorHeight).window : 0;
        apart = editorWindow != 0 ? pixelsApart (display, editorWindow, expected) : -1;
        return apart >= 0 && apart <= pixelsAllowedApart;
    })) << "host window " << hostWindow << ", editor window " << editorWindow << ", pixels apart " << apart << "\n" << jalvOutput();

    XCloseDisplay (display);
    EXPECT_EQ (jalv.stop (SIGTERM), 0) << jalvOutput();
}

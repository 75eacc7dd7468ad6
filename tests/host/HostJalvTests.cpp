#include "look/Palette.h"
#include "support/ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <signal.h>

using namespace host_test;

namespace
{
const juce::String pluginUri ("urn:skarvel:qavo");
constexpr int editorWidth = 800, editorHeight = 500;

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

juce::Colour pixelOf (Display* display, ::Window window, int x, int y)
{
    auto* image = XGetImage (display, window, x, y, 1, 1, AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    const auto pixel = XGetPixel (image, 0, 0);
    XDestroyImage (image);
    return juce::Colour (static_cast<juce::uint32> (0xff000000 | (pixel & 0xffffff)));
}

// The header and the plot's background in the editor's own colours, which the host never paints.
bool editorIsDrawn (Display* display, ::Window window)
{
    return pixelOf (display, window, editorWidth / 2, 10) == SK::surface && pixelOf (display, window, 10, editorHeight - 100) == SK::bg;
}
} // namespace

// Debian's jalv.gtk3 embeds the editor, an X11 UI, in its GTK window through suil, plays the
// plug-in on JACK with two inputs and two outputs, and closes cleanly when stopped.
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
    auto environment = jack.clientEnvironment();
    environment["DISPLAY"] = displayName;
    environment["HOME"] = home.getFullPathName();
    environment["LV2_PATH"] = juce::File (QAVO_TEST_LV2_BUNDLE).getParentDirectory().getFullPathName();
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

    // The window is mapped before the editor inside it has painted: looked at again until it has.
    EXPECT_TRUE (becomesTrueWithin (20.0, [&] {
        hostWindow = findWindow (display, XDefaultRootWindow (display), "Qavo");
        editorWindow = hostWindow != 0 ? innermostWindowOfSize (display, hostWindow, editorWidth, editorHeight).window : 0;
        return editorWindow != 0 && editorIsDrawn (display, editorWindow);
    })) << "host window " << hostWindow << ", editor window " << editorWindow << "\n" << jalvOutput();

    XCloseDisplay (display);
    EXPECT_EQ (jalv.stop (SIGTERM), 0) << jalvOutput();
}

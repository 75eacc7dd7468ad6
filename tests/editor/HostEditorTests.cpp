#include "editor/HeaderLayout.h"
#include "editor/PictureChecks.h"
#include "editor/PlotGeometry.h"
#include "look/Palette.h"
#include "model/SavedState.h"
#include "plugin/QavoProcessor.h"
#include "support/EngineTestSupport.h"
#include "support/HostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace host_test;

namespace
{
const juce::Colour background (0xff1e1e1e);
const juce::Colour header (0xff252528);
const juce::Colour accent (0xff80d8ff);

const auto plot = PlotGeometry::forEditorSize (800, 500);

juce::Point<int> plotPoint (double frequencyHz, double gainDb)
{
    return { static_cast<int> (plot.frequencyToX (static_cast<float> (frequencyHz))), static_cast<int> (plot.gainToY (static_cast<float> (gainDb))) };
}

// Both spectra are shown at first: the output's warm line lies over the input's slate edge.
bool columnShowsTrace (const juce::Image& shot, int x)
{
    for (auto y = static_cast<int> (plot.area().getY()) + 1; y < static_cast<int> (plot.area().getBottom()); ++y)
        if (warmth (shot.getPixelAt (x, y)) > 8)
            return true;

    return false;
}

void expectPlotWithSpectrum (const juce::Image& shot)
{
    ASSERT_EQ (shot.getWidth(), 800);
    ASSERT_EQ (shot.getHeight(), 500);

    for (const auto& point : { juce::Point<int> (10, 300), juce::Point<int> (5, 495), juce::Point<int> (795, 250) })
        EXPECT_EQ (shot.getPixelAt (point.x, point.y), background) << "background at " << point.toString();

    for (const auto& point : { juce::Point<int> (400, 10), juce::Point<int> (790, 5), juce::Point<int> (5, 36) })
        EXPECT_EQ (shot.getPixelAt (point.x, point.y), header) << "header at " << point.toString();

    for (const auto frequency : { 100.0, 5000.0 })
        EXPECT_TRUE (columnShowsTrace (shot, plotPoint (frequency, 0.0).x)) << "spectrum trace at " << frequency << " Hz";
}

juce::MemoryBlock stateWithOneBand()
{
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    auto& processor = dynamic_cast<QavoProcessor&> (*plugin);
    engine_test::setBands (processor, { { 1000.0f, 6.0f, 1.0f, Band::Bell, true } });

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// A server of its own, so no other window, nor a test running beside it, covers the editor.
juce::StringArray screenshotArguments()
{
    return { builtBundle().getFullPathName(), "--xvfb", "--signal", "noise", "--level", "-20", "--seconds", "2", "--wait", "1.5" };
}
} // namespace

// The editor is a native window that the plug-in paints itself, so this is the picture a user sees.
TEST (HostEditor, RealWindowShowsThePlotOverTheSpectrum)
{
    ScratchFolder scratch;
    auto arguments = screenshotArguments();
    arguments.addArray ({ "--screenshot", scratch.path ("fresh.png") });

    const auto run = runHost (arguments, true);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto shot = readPng (scratch.file ("fresh.png"));
    expectPlotWithSpectrum (shot);
    EXPECT_FALSE (isColour (shot.getPixelAt (plotPoint (1000.0, 6.0).x, plotPoint (1000.0, 6.0).y), accent, 24)) << "a node without bands";
}

TEST (HostEditor, BandsFromTheStateSurviveClosingAndReopening)
{
    ScratchFolder scratch;
    const auto state = stateWithOneBand();
    ASSERT_FALSE (state.isEmpty());
    ASSERT_TRUE (scratch.file ("band.state").replaceWithData (state.getData(), state.getSize()));

    auto arguments = screenshotArguments();
    arguments.addArray ({ "--load-component-state", scratch.path ("band.state"),
                          "--screenshot", scratch.path ("first.png"), "--screenshot", scratch.path ("reopened.png") });

    const auto run = runHost (arguments, true);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto node = plotPoint (1000.0, 6.0);

    for (const auto* name : { "first.png", "reopened.png" })
    {
        SCOPED_TRACE (name);
        const auto shot = readPng (scratch.file (name));
        expectPlotWithSpectrum (shot);
        EXPECT_TRUE (isColour (shot.getPixelAt (node.x, node.y), accent, 2)) << shot.getPixelAt (node.x, node.y).toDisplayString (true);
    }
}

// The host's bypass switched with the editor open: the band fades and a word over the plot names the
// bypass, until the host switches it off again.
TEST (HostEditor, TheHostsBypassShowsInTheOpenEditor)
{
    ScratchFolder scratch;
    const auto state = stateWithOneBand();
    ASSERT_TRUE (scratch.file ("band.state").replaceWithData (state.getData(), state.getSize()));

    auto arguments = screenshotArguments();
    arguments.addArray ({ "--load-component-state", scratch.path ("band.state"), "--open-editor", "--bypass", "on",
                          "--screenshot", scratch.path ("bypassed.png"), "--bypass", "off", "--screenshot", scratch.path ("back.png") });

    const auto run = runHost (arguments, true);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto node = plotPoint (1000.0, 6.0);
    const auto topOfThePlot = plot.area().withHeight (30.0f).getSmallestIntegerContainer();

    for (const auto& [name, bypassed] : { std::pair ("bypassed.png", true), std::pair ("back.png", false) })
    {
        SCOPED_TRACE (name);
        const auto shot = readPng (scratch.file (name));
        expectPlotWithSpectrum (shot);
        EXPECT_EQ (isColour (shot.getPixelAt (node.x, node.y), accent, 2), ! bypassed) << shot.getPixelAt (node.x, node.y).toDisplayString (true);

        int whitePixels = 0;

        for (auto y = topOfThePlot.getY(); y < topOfThePlot.getBottom(); ++y)
            for (auto x = topOfThePlot.getX(); x < topOfThePlot.getRight(); ++x)
                if (const auto c = shot.getPixelAt (x, y); juce::jmin (c.getRed(), c.getGreen(), c.getBlue()) > 0xB0)
                    ++whitePixels;

        EXPECT_EQ (whitePixels > 50, bypassed) << whitePixels << " near-white pixels at the top of the plot";
    }
}

// What the editor costs the host's message thread is read while it is open, at the size a user gave it.
TEST (HostEditor, ClosedEditorTellsHowLongItWasOpenAndItsMessageThreadsShareOfACore)
{
    ScratchFolder scratch;
    auto arguments = screenshotArguments();
    arguments.addArray ({ "--editor-size", "1000x600", "--keep-open", "1", "--screenshot", scratch.path ("resized.png"), "--close-editor" });

    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto shot = readPng (scratch.file ("resized.png"));
    EXPECT_EQ (shot.getWidth(), 1000);
    EXPECT_EQ (shot.getHeight(), 600);

    juce::StringArray reports;

    for (const auto& line : juce::StringArray::fromLines (run.output))
        if (line.startsWith ("editor open "))
            reports.add (line);

    ASSERT_EQ (reports.size(), 1) << run.output;
    const auto seconds = reports[0].fromFirstOccurrenceOf ("editor open ", false, false).upToFirstOccurrenceOf (" s: ", false, false);
    const auto percent = reports[0].fromFirstOccurrenceOf ("message thread ", false, false).upToFirstOccurrenceOf (" % of a core", false, false);
    EXPECT_TRUE (reports[0].endsWith (" % of a core")) << reports[0];
    EXPECT_GE (seconds.getDoubleValue(), 2.5) << reports[0]; // kept open, then the capture's wait
    EXPECT_GT (percent.getDoubleValue(), 0.0) << reports[0];
    EXPECT_LE (percent.getDoubleValue(), 100.0) << reports[0];
}

// The host learns the editor's limits the VST3 way, by asking the plug-in's view to check a size: one
// asked beyond them is held to 500 x 300 at the least and 1400 x 900 at the most.
TEST (HostEditor, TheViewHoldsSizesAskedOfItToTheEditorsLimits)
{
    ScratchFolder scratch;
    auto arguments = screenshotArguments();
    arguments.addArray ({ "--editor-size", "300x200", "--screenshot", scratch.path ("small.png"),
                          "--editor-size", "2000x1500", "--screenshot", scratch.path ("large.png") });

    const auto run = runHost (arguments, true);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto small = readPng (scratch.file ("small.png"));
    EXPECT_EQ (small.getBounds(), juce::Rectangle<int> (500, 300));
    const auto large = readPng (scratch.file ("large.png"));
    EXPECT_EQ (large.getBounds(), juce::Rectangle<int> (1400, 900));
}

namespace
{
// The header's buttons and a point right of them, on the 800 x 500 editor.
const juce::String clearButton ("540,20"), engageButton ("620,20"), besideThePlot ("760,20");

juce::String argumentOf (juce::Point<int> point)
{
    return juce::String (point.x) + "," + juce::String (point.y);
}

struct HeardStep
{
    juce::String step;
    int notices;

    bool operator== (const HeardStep& other) const { return step == other.step && notices == other.notices; }
};

void PrintTo (const HeardStep& heard, std::ostream* out)
{
    *out << heard.step << ": " << heard.notices;
}

// The "STEP: N state change notice(s)" lines, in order.
std::vector<HeardStep> heardSteps (const juce::String& output)
{
    std::vector<HeardStep> heard;

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        const auto count = line.fromLastOccurrenceOf (": ", false, false);

        if (count.endsWith (" state change notice") || count.endsWith (" state change notices"))
            heard.push_back ({ line.upToLastOccurrenceOf (": ", false, false), count.getIntValue() });
    }

    return heard;
}

struct StepCase
{
    juce::StringArray arguments;
    HeardStep expected;
};
} // namespace

// Real input through the X server on the plug-in's own window; the host hears of each finished edit
// once, through VST3's setDirty, and of nothing else.
TEST (HostEditor, HostHearsOfEachFinishedEditOnce)
{
    ScratchFolder scratch;
    const auto state = stateWithOneBand();
    ASSERT_TRUE (scratch.file ("band.state").replaceWithData (state.getData(), state.getSize()));

    const auto added = argumentOf (plotPoint (1000.0, 0.0));
    const auto moved = argumentOf (plotPoint (200.0, 9.0));
    const auto other = argumentOf (plotPoint (5000.0, -6.0));

    const StepCase cases[] = {
        { { "--open-editor" }, { "open-editor", 0 } },
        { { "--click", besideThePlot }, { "click " + besideThePlot, 0 } },
        { { "--click", added }, { "click " + added, 1 } },
        { { "--click", added }, { "click " + added, 0 } }, // picks the band up and lets it go
        { { "--drag", added, moved }, { "drag " + added + " " + moved, 1 } },
        { { "--wheel", moved, "3" }, { "wheel " + moved + " 3", 1 } },
        { { "--wheel", moved, "-2" }, { "wheel " + moved + " -2", 1 } },
        { { "--double-click", moved }, { "double-click " + moved, 1 } },
        { { "--right-click", other }, { "right-click " + other, 0 } }, // opens the menu to add a band
        { { "--key", "Down", "--key", "Down" }, { "key Down", 0 } },
        { {}, { "key Down", 0 } },
        { { "--key", "Return" }, { "key Return", 1 } }, // adds a low shelf
        { { "--click", clearButton }, { "click " + clearButton, 1 } },
        { { "--click", engageButton }, { "click " + engageButton, 0 } }, // nothing left to bypass
        { { "--load-component-state", scratch.path ("band.state") }, { "load-component-state " + scratch.path ("band.state"), 0 } },
        { { "--rate", "96000", "--render", scratch.path ("out.wav") }, { "render " + scratch.path ("out.wav"), 0 } },
        { { "--screenshot", scratch.path ("open.png") }, { "screenshot " + scratch.path ("open.png"), 0 } },
        { { "--close-editor" }, { "close-editor", 0 } },
        { { "--wheel", argumentOf (plotPoint (1000.0, 6.0)), "1" }, { "open-editor", 0 } },
        { {}, { "wheel " + argumentOf (plotPoint (1000.0, 6.0)) + " 1", 1 } },
        { {}, { "close-editor", 0 } },
    };

    auto arguments = screenshotArguments();
    std::vector<HeardStep> expected;

    for (const auto& c : cases)
    {
        arguments.addArray (c.arguments);
        expected.push_back (c.expected);
    }

    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (heardSteps (run.output), expected) << run.output;
}

TEST (HostEditor, ScreenshotCapturesTheWindowTheClicksWentTo)
{
    ScratchFolder scratch;
    const auto node = plotPoint (1000.0, 6.0);
    auto arguments = screenshotArguments();
    arguments.addArray ({ "--click", argumentOf (node), "--screenshot", scratch.path ("clicked.png") });

    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto shot = readPng (scratch.file ("clicked.png"));
    expectPlotWithSpectrum (shot);
    EXPECT_TRUE (isColour (shot.getPixelAt (node.x, node.y), accent, 2)) << shot.getPixelAt (node.x, node.y).toDisplayString (true);
}

// JUCE on Linux hands the X input focus to any window clicked, the plug-in's too, so what shows whether
// the plug-in holds the keyboard is where the keys typed next go: none of them may work its controls.
TEST (HostEditor, KeysTypedAfterClicksLeaveTheEditorAlone)
{
    ScratchFolder scratch;
    const auto band = argumentOf (plotPoint (1000.0, 6.0));
    auto arguments = screenshotArguments();
    arguments.addArray ({ "--click", band, "--key", "Return",
                          "--click", engageButton, "--key", "Return",
                          "--save-component-state", scratch.path ("after.state"),
                          "--click", clearButton, "--key", "Return" });

    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    for (const auto& heard : heardSteps (run.output))
    {
        if (heard.step.startsWith ("key "))
        {
            EXPECT_EQ (heard.notices, 0) << heard.step;
        }
    }

    juce::MemoryBlock saved;
    ASSERT_TRUE (scratch.file ("after.state").loadFileAsData (saved));
    const auto state = splitComponentState (saved);
    ASSERT_TRUE (state.wellFormed);
    QavoProcessor restored;
    restored.setStateInformation (state.processorPart.getData(), static_cast<int> (state.processorPart.getSize()));
    EXPECT_EQ (restored.getProject().bands().size(), 1u);
    EXPECT_FALSE (restored.getProject().isEngaged()) << "BYPASS was pressed once";
}

namespace
{
struct HeardKeys
{
    juce::String step;
    int host, plugin;
};

// The "STEP: host window got N key(s), the plug-in M" lines, in order.
std::vector<HeardKeys> heardKeys (const juce::String& output)
{
    std::vector<HeardKeys> heard;

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        const auto counts = line.fromLastOccurrenceOf (": host window got ", false, false);

        if (counts != line)
            heard.push_back ({ line.upToLastOccurrenceOf (": host window got ", false, false), counts.getIntValue(),
                               counts.fromLastOccurrenceOf ("the plug-in ", false, false).getIntValue() });
    }

    return heard;
}
} // namespace

// The framework's window takes the X input focus on every press, which would keep the host's shortcuts
// from the keys typed next; each kind of press must leave the keyboard with the host's window.
TEST (HostEditor, KeysTypedAfterAnyPressReachTheHost)
{
    const auto node = argumentOf (plotPoint (1000.0, 0.0));
    const auto moved = argumentOf (plotPoint (300.0, 6.0));
    const juce::StringArray presses[] = {
        { "--click", node }, // adds a band
        { "--click", node }, // picks it up and lets it go
        { "--click", engageButton },
        { "--click", engageButton },
        { "--drag", node, moved },
        { "--wheel", moved, "2" },
        { "--right-click", moved, "--key", "Escape" },
        { "--right-click", besideThePlot },
        { "--middle-click", clearButton },
        { "--double-click", moved }, // removes the band
        { "--click", clearButton },
    };

    auto arguments = screenshotArguments();
    arguments.addArray ({ "--open-editor", "--key", "space" });

    for (const auto& press : presses)
    {
        arguments.addArray (press);
        arguments.addArray ({ "--key", "space" });
    }

    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    int spaces = 0;

    for (const auto& heard : heardKeys (run.output))
    {
        SCOPED_TRACE (heard.step.toStdString());

        if (heard.step == "key space")
        {
            ++spaces;
            EXPECT_EQ (heard.host, 1);
            EXPECT_EQ (heard.plugin, 0);
        }
        else if (heard.step == "key Escape")
        {
            EXPECT_EQ (heard.host, 0) << "the open menu takes the keys";
        }
    }

    EXPECT_EQ (spaces, static_cast<int> (std::size (presses)) + 1) << run.output;

    for (const auto& heard : heardSteps (run.output))
    {
        if (heard.step.startsWith ("key "))
        {
            EXPECT_EQ (heard.notices, 0) << heard.step;
        }
    }
}

// Only the main button works the header's buttons: a right-click on CLEAR must not throw the bands away.
TEST (HostEditor, OtherMouseButtonsLeaveClearAndBypassAlone)
{
    ScratchFolder scratch;
    auto arguments = screenshotArguments();
    arguments.addArray ({ "--click", argumentOf (plotPoint (1000.0, 6.0)), "--save-component-state", scratch.path ("before.state"),
                          "--right-click", clearButton, "--middle-click", clearButton,
                          "--right-click", engageButton, "--middle-click", engageButton,
                          "--save-component-state", scratch.path ("after.state") });

    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    for (const auto& heard : heardSteps (run.output))
    {
        if (heard.step.startsWith ("right-click") || heard.step.startsWith ("middle-click"))
        {
            EXPECT_EQ (heard.notices, 0) << heard.step;
        }
    }

    juce::MemoryBlock before, after;
    ASSERT_TRUE (scratch.file ("before.state").loadFileAsData (before));
    ASSERT_TRUE (scratch.file ("after.state").loadFileAsData (after));
    EXPECT_EQ (after, before);

    const auto state = splitComponentState (after);
    ASSERT_TRUE (state.wellFormed);
    QavoProcessor restored;
    restored.setStateInformation (state.processorPart.getData(), static_cast<int> (state.processorPart.getSize()));
    EXPECT_EQ (restored.getProject().bands().size(), 1u);
    EXPECT_TRUE (restored.getProject().isEngaged());
}

namespace
{
constexpr double sineLevelDb = -12.0;

// A sine's level after the plug-in over its level before, from a render of one second of it.
double renderedRiseDb (const juce::File& wav)
{
    const auto rendered = readWav (wav);
    const auto& audio = rendered.audio;
    const auto half = audio.getNumSamples() / 2;
    const auto inputRms = juce::Decibels::decibelsToGain (sineLevelDb) / std::sqrt (2.0);
    return juce::Decibels::gainToDecibels (static_cast<double> (audio.getRMSLevel (0, half, half)) / inputRms, -300.0);
}

juce::StringArray renderSine (double frequencyHz, const juce::String& path)
{
    return { "--signal", "sine", "--frequency", juce::String (frequencyHz), "--level", juce::String (sineLevelDb), "--seconds", "1",
             "--render", path };
}

std::vector<Band> bandsSavedIn (const juce::File& file)
{
    juce::MemoryBlock saved;

    if (! file.loadFileAsData (saved))
        return {};

    const auto state = splitComponentState (saved);
    QavoProcessor restored;
    restored.setStateInformation (state.processorPart.getData(), static_cast<int> (state.processorPart.getSize()));
    return restored.getProject().bands();
}

// Keys a menu the plug-in opened beside the pointer takes: nothing starts highlighted, the first Down
// highlights the first item and each further one moves one item on, past separators.
juce::StringArray choose (int itemsAfterTheFirst)
{
    juce::StringArray keys;

    for (int i = 0; i <= itemsAfterTheFirst; ++i)
        keys.addArray ({ "--key", "Down" });

    keys.addArray ({ "--key", "Return" });
    return keys;
}

constexpr int lowCutItem = 3, highShelfItem = 2;
// Past the five shapes, a cut's four slopes come, then Placement, On, Remove and Type values; a bell
// has no slopes.
constexpr int firstSlopeItem = 5, onItemOfACut = 10, typeValuesItemOfACut = 12;
constexpr int placementItemOfABell = 5, typeValuesItemOfABell = 8;
} // namespace

// A node's menu in the real window: each choice is heard at once, told to the host and saved.
TEST (HostEditor, NodeMenuChoicesAreHeardToldAndSavedForTheProject)
{
    ScratchFolder scratch;
    const auto state = stateWithOneBand(); // a +6 dB bell at 1 kHz
    ASSERT_TRUE (scratch.file ("band.state").replaceWithData (state.getData(), state.getSize()));

    const auto bell = argumentOf (plotPoint (1000.0, 6.0));
    const auto cut = argumentOf (plotPoint (1000.0, 0.0)); // where the cut sits

    auto arguments = screenshotArguments();
    arguments.addArray ({ "--load-component-state", scratch.path ("band.state"), "--right-click", bell });
    arguments.addArray (choose (lowCutItem));
    arguments.addArray (renderSine (100.0, scratch.path ("cut.wav")));
    arguments.addArray ({ "--right-click", cut });
    arguments.addArray (choose (onItemOfACut));
    arguments.addArray (renderSine (100.0, scratch.path ("off.wav")));
    arguments.addArray ({ "--save-component-state", scratch.path ("off.state"), "--right-click", cut });
    arguments.addArray (choose (onItemOfACut));
    arguments.addArray (renderSine (100.0, scratch.path ("on-again.wav")));
    arguments.addArray ({ "--save-component-state", scratch.path ("saved.state") });

    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    int returns = 0;

    for (const auto& heard : heardSteps (run.output))
    {
        EXPECT_EQ (heard.notices, heard.step == "key Return" ? 1 : 0) << heard.step;
        returns += heard.step == "key Return" ? 1 : 0;
    }

    EXPECT_EQ (returns, 3);

    EXPECT_NEAR (renderedRiseDb (scratch.file ("cut.wav")), -40.0, 1.0);
    EXPECT_NEAR (renderedRiseDb (scratch.file ("off.wav")), 0.0, 0.01);
    EXPECT_NEAR (renderedRiseDb (scratch.file ("on-again.wav")), -40.0, 1.0);

    const auto off = bandsSavedIn (scratch.file ("off.state"));
    ASSERT_EQ (off.size(), 1u);
    EXPECT_FALSE (off[0].enabled);

    const auto saved = bandsSavedIn (scratch.file ("saved.state"));
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0].shape, Band::LowCut);
    EXPECT_TRUE (saved[0].enabled);

    // The project reopened: the same sound as when it was saved.
    ScratchFolder reopened;
    const auto rerun = runHost ({ builtBundle().getFullPathName(), "--load-component-state", scratch.path ("saved.state"),
                                  "--signal", "sine", "--frequency", "100", "--level", juce::String (sineLevelDb), "--seconds", "1",
                                  "--render", reopened.path ("reopened.wav") });
    ASSERT_EQ (rerun.exitCode, 0) << rerun.output;
    EXPECT_TRUE (engine_test::bitIdentical (readWav (reopened.file ("reopened.wav")).audio, readWav (scratch.file ("on-again.wav")).audio));
}

// A cut's slope chosen from its menu, then typed in its value box, in the real window: each is one
// edit, heard at once, told to the host and saved.
TEST (HostEditor, ACutsSlopeFromTheMenuAndTheValueBoxIsHeardAndSaved)
{
    ScratchFolder scratch;
    juce::MemoryBlock state;
    SavedState { { { Band { 1000.0f, 0.0f, 0.71f, Band::LowCut, true } }, true } }.writeTo (state);
    ASSERT_TRUE (scratch.file ("cut.state").replaceWithData (state.getData(), state.getSize()));

    const auto cut = argumentOf (plotPoint (1000.0, 0.0));
    auto arguments = screenshotArguments();
    arguments.addArray ({ "--load-component-state", scratch.path ("cut.state"), "--right-click", cut });
    arguments.addArray (choose (firstSlopeItem + 3)); // 48 dB/oct
    arguments.addArray (renderSine (500.0, scratch.path ("chosen.wav")));
    arguments.addArray ({ "--save-component-state", scratch.path ("chosen.state"), "--right-click", cut });
    arguments.addArray (choose (typeValuesItemOfACut));

    for (const auto* key : { "Tab", "2", "4", "Return" }) // past the frequency to the slope
        arguments.addArray ({ "--key", key });

    arguments.addArray (renderSine (500.0, scratch.path ("typed.wav")));
    arguments.addArray ({ "--save-component-state", scratch.path ("typed.state") });

    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto heard = heardSteps (run.output);
    EXPECT_EQ (std::count (heard.begin(), heard.end(), HeardStep { "key Return", 1 }), 2) << "the menu's choice and the box's";

    EXPECT_NEAR (renderedRiseDb (scratch.file ("chosen.wav")), -48.0, 1.5);
    EXPECT_NEAR (renderedRiseDb (scratch.file ("typed.wav")), -24.0, 1.5);

    for (const auto& [name, slope] : { std::pair { "chosen.state", 48 }, { "typed.state", 24 } })
    {
        const auto saved = bandsSavedIn (scratch.file (name));
        ASSERT_EQ (saved.size(), 1u) << name;
        EXPECT_EQ (saved[0].shape, Band::LowCut) << name;
        EXPECT_EQ (saved[0].slopeDbPerOctave, slope) << name;
        EXPECT_FLOAT_EQ (saved[0].frequencyHz, 1000.0f) << name;
    }
}

// A placement chosen in the real window from the Placement submenu, with the keys a menu takes, is one
// edit told to the host and saved with the project, and the window shows the band's letter and curve in
// the placement's colour. On a mono bus the same keys choose nothing: the submenu offers no placement.
TEST (HostEditor, APlacementFromTheMenusSubmenuIsToldSavedAndShownUnlessTheBusIsMono)
{
    struct Bus
    {
        const char* channels;
        juce::int32 placement;
        int notices;
    };

    for (const auto& bus : { Bus { "2", Band::Side, 1 }, Bus { "1", Band::Stereo, 0 } })
    {
        SCOPED_TRACE (juce::String (bus.channels) + " channels");
        ScratchFolder scratch;
        const auto state = stateWithOneBand(); // a +6 dB bell at 1 kHz
        ASSERT_TRUE (scratch.file ("band.state").replaceWithData (state.getData(), state.getSize()));

        // In silence, so that no spectrum lies under the curve.
        const auto node = plotPoint (1000.0, 6.0);
        juce::StringArray arguments { builtBundle().getFullPathName(), "--xvfb", "--signal", "silence", "--channels", bus.channels,
                                      "--seconds", "2", "--wait", "1.5" };
        arguments.addArray ({ "--load-component-state", scratch.path ("band.state"), "--right-click", argumentOf (node) });

        for (int i = 0; i <= placementItemOfABell; ++i)
            arguments.addArray ({ "--key", "Down" });

        // Right opens the submenu on its first placement, stereo; the fourth after it is side.
        arguments.addArray ({ "--key", "Right", "--key", "Down", "--key", "Down", "--key", "Down", "--key", "Down", "--key", "Return",
                              "--key", "Escape", "--key", "Escape" });
        // A press beside the plot leaves no band under the pointer, whose readout would stand for its letter.
        arguments.addArray ({ "--click", "760,20", "--save-component-state", scratch.path ("placed.state"), "--screenshot", scratch.path ("placed.png") });

        const auto run = runHost (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        for (const auto& heard : heardSteps (run.output))
            EXPECT_EQ (heard.notices, heard.step == "key Return" ? bus.notices : 0) << heard.step;

        const auto saved = bandsSavedIn (scratch.file ("placed.state"));
        ASSERT_EQ (saved.size(), 1u);
        EXPECT_EQ (saved[0].placement, bus.placement);

        const auto shot = readPng (scratch.file ("placed.png"));
        const auto x = static_cast<float> (plotPoint (3000.0, 0.0).x) + 0.5f;
        const auto expectedY = plot.gainToY (designedDb (saved, plot.xToFrequency (x), 48000.0));
        const auto curveColour = bus.placement == Band::Side ? SK::placedSide : SK::standardAccent;
        EXPECT_NEAR (curveYNear (shot, x, expectedY, curveColour, background), expectedY, 1.0f) << "the curve in its placement's colour";

        auto letterPixels = 0;

        for (int y = node.y - 8; y <= node.y + 8; ++y)
            for (int dx = 17; dx <= 30; ++dx)
                letterPixels += shareOf (shot.getPixelAt (node.x + dx, y), SK::placedSide, background) > 0.5f ? 1 : 0;

        EXPECT_EQ (letterPixels > 8, bus.placement == Band::Side) << "the letter beside the node";
    }
}

// An empty spot's menu adds a band of the chosen shape there; beside the plot, or dismissed, nothing changes.
TEST (HostEditor, EmptySpotMenuAddsABandOfTheChosenShape)
{
    ScratchFolder scratch;
    const auto spot = argumentOf (plotPoint (1000.0, 6.0));

    auto arguments = screenshotArguments();
    arguments.addArray ({ "--right-click", besideThePlot, "--right-click", spot, "--key", "Escape", "--right-click", spot });
    arguments.addArray (choose (highShelfItem));
    arguments.addArray (renderSine (10000.0, scratch.path ("shelf.wav")));
    arguments.addArray ({ "--save-component-state", scratch.path ("saved.state") });

    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    for (const auto& heard : heardSteps (run.output))
        EXPECT_EQ (heard.notices, heard.step == "key Return" ? 1 : 0) << heard.step;

    EXPECT_NEAR (renderedRiseDb (scratch.file ("shelf.wav")), 6.0, 0.3);

    const auto saved = bandsSavedIn (scratch.file ("saved.state"));
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0].shape, Band::HighShelf);
    EXPECT_NEAR (saved[0].frequencyHz, 1000.0f, 10.0f);
    EXPECT_NEAR (saved[0].gainDb, 6.0f, 0.1f);
    EXPECT_FLOAT_EQ (saved[0].q, 0.71f);
}

// The menu is a window of its own; closing the editor under it must leave the plug-in whole.
TEST (HostEditor, EditorClosesWithItsMenuOpen)
{
    ScratchFolder scratch;
    const auto state = stateWithOneBand();
    ASSERT_TRUE (scratch.file ("band.state").replaceWithData (state.getData(), state.getSize()));

    auto arguments = screenshotArguments();
    arguments.addArray ({ "--load-component-state", scratch.path ("band.state"), "--right-click", argumentOf (plotPoint (1000.0, 6.0)),
                          "--close-editor", "--key", "Return", "--screenshot", scratch.path ("reopened.png"),
                          "--save-component-state", scratch.path ("saved.state") });

    const auto run = runHost (arguments, true);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto saved = bandsSavedIn (scratch.file ("saved.state"));
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0].shape, Band::Bell);
    EXPECT_TRUE (saved[0].enabled);
    expectPlotWithSpectrum (readPng (scratch.file ("reopened.png")));
}

// CLEAR taken back and done again in the real window: each step heard, told to the host once and saved.
TEST (HostEditor, UndoBringsClearedBandsBackAndRedoClearsThemAgain)
{
    ScratchFolder scratch;
    const auto undoButton = argumentOf (HeaderLayout::undo (800).getCentre()), redoButton = argumentOf (HeaderLayout::redo (800).getCentre());
    const auto low = argumentOf (plotPoint (300.0, 9.0)), high = argumentOf (plotPoint (3000.0, -9.0));

    auto arguments = screenshotArguments();
    arguments.addArray ({ "--click", low, "--click", high, "--click", clearButton });
    arguments.addArray (renderSine (300.0, scratch.path ("cleared.wav")));
    arguments.addArray ({ "--click", undoButton });
    arguments.addArray (renderSine (300.0, scratch.path ("undone.wav")));
    arguments.addArray ({ "--save-component-state", scratch.path ("undone.state"), "--click", redoButton });
    arguments.addArray (renderSine (300.0, scratch.path ("redone.wav")));

    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const std::vector<HeardStep> clicks { { "click " + low, 1 }, { "click " + high, 1 }, { "click " + clearButton, 1 },
                                          { "click " + undoButton, 1 }, { "click " + redoButton, 1 } };
    std::vector<HeardStep> heardClicks;

    for (const auto& heard : heardSteps (run.output))
    {
        if (heard.step.startsWith ("click "))
            heardClicks.push_back (heard);
        else
            EXPECT_EQ (heard.notices, 0) << heard.step;
    }

    EXPECT_EQ (heardClicks, clicks) << run.output;

    EXPECT_NEAR (renderedRiseDb (scratch.file ("cleared.wav")), 0.0, 0.01);
    EXPECT_NEAR (renderedRiseDb (scratch.file ("undone.wav")), 9.0, 0.5) << "the band at 300 Hz is heard again";
    EXPECT_NEAR (renderedRiseDb (scratch.file ("redone.wav")), 0.0, 0.01);

    const auto saved = bandsSavedIn (scratch.file ("undone.state"));
    ASSERT_EQ (saved.size(), 2u);
    EXPECT_NEAR (saved[0].frequencyHz, 300.0f, 5.0f);
    EXPECT_NEAR (saved[1].frequencyHz, 3000.0f, 50.0f);
}

// Values typed into the box a band's menu opens are one edit: heard, told to the host once, and the
// keyboard goes back to the host when the box closes.
TEST (HostEditor, ValuesTypedInTheBoxAreOneEditAndTheKeysGoBackToTheHost)
{
    ScratchFolder scratch;
    const auto node = argumentOf (plotPoint (1000.0, 0.0));
    auto arguments = screenshotArguments();
    arguments.addArray ({ "--click", node, "--right-click", node });
    arguments.addArray (choose (typeValuesItemOfABell));

    for (const auto* key : { "2", "k", "Tab", "6", "Tab", "2" })
        arguments.addArray ({ "--key", key });

    arguments.addArray ({ "--key", "Return", "--key", "space" });
    arguments.addArray (renderSine (2000.0, scratch.path ("typed.wav")));

    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto heard = heardSteps (run.output);
    const auto returns = std::count_if (heard.begin(), heard.end(), [] (const HeardStep& h) { return h.step == "key Return"; });
    ASSERT_EQ (returns, 2) << run.output; // the menu's, then the box's

    for (const auto& step : heard)
    {
        if (step.step.startsWith ("key ") && step.step != "key Return")
        {
            EXPECT_EQ (step.notices, 0) << step.step;
        }
    }

    const auto boxReturn = std::find (heard.rbegin(), heard.rend(), HeardStep { "key Return", 1 });
    EXPECT_NE (boxReturn, heard.rend()) << "one notice for the applied box";

    const auto keys = heardKeys (run.output);
    ASSERT_FALSE (keys.empty());
    const auto afterBox = std::find_if (keys.begin(), keys.end(), [] (const HeardKeys& k) { return k.step == "key space"; });
    ASSERT_NE (afterBox, keys.end()) << run.output;
    EXPECT_EQ (afterBox->host, 1);
    EXPECT_EQ (afterBox->plugin, 0);

    for (auto typed = keys.begin(); typed != afterBox; ++typed)
    {
        if (typed->step == "key Tab" || typed->step == "key 6")
        {
            EXPECT_EQ (typed->host, 0) << typed->step << ": the open box takes the keys";
        }
    }

    EXPECT_NEAR (renderedRiseDb (scratch.file ("typed.wav")), 6.0, 0.1);
}

// A press outside the open box applies it instead of acting where it lands.
TEST (HostEditor, APressOutsideTheBoxAppliesItAndDoesNothingElse)
{
    ScratchFolder scratch;
    const auto node = argumentOf (plotPoint (1000.0, 0.0));
    const auto elsewhere = argumentOf (plotPoint (100.0, -9.0));
    auto arguments = screenshotArguments();
    arguments.addArray ({ "--click", node, "--right-click", node });
    arguments.addArray (choose (typeValuesItemOfABell));
    arguments.addArray ({ "--key", "5", "--key", "0", "--key", "0", "--click", elsewhere,
                          "--save-component-state", scratch.path ("typed.state") });

    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto heard = heardSteps (run.output);
    EXPECT_NE (std::find (heard.begin(), heard.end(), HeardStep { "click " + elsewhere, 1 }), heard.end()) << run.output;

    const auto bands = bandsSavedIn (scratch.file ("typed.state"));
    ASSERT_EQ (bands.size(), 1u) << "the press added no band";
    EXPECT_FLOAT_EQ (bands[0].frequencyHz, 500.0f);
}

/*
 * Runs the built plug-in in an external host with its own virtual display and a noise input, then
 * reads back PNG screenshots of the real editor window. Pixel checks look for the background and
 * header colours at fixed points, a spectrum trace at 100 Hz and 5 kHz, and an accent node for a
 * 1000 Hz band loaded from saved state. That node is checked in a screenshot of the window both
 * before and after reopening.
 */
#include "support/HostTestSupport.h"
#include "plugin/QavoProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace host_test;

namespace
{
const juce::Colour background (0xff1e1e1e);
const juce::Colour header (0xff252528);
const juce::Colour accent (0xff80d8ff);

// The 800 x 500 editor's plot runs from (44, 24) to (788, 478): 20 Hz to 20 kHz, +18 to -18 dB.
juce::Point<int> plotPoint (double frequencyHz, double gainDb)
{
    // Truncates, so 1000 Hz at 6 dB gives (465, 175) from 465.35 and 175.33.
    const auto x = 44.0 + std::log10 (frequencyHz / 20.0) / 3.0 * 744.0;
    const auto y = 478.0 - (gainDb + 18.0) / 36.0 * 454.0;
    return { static_cast<int> (x), static_cast<int> (y) };
}

bool near (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // Alpha is ignored; each colour channel may differ by up to tolerance.
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance
        && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
        && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}

// The trace is stroked in the accent, far bluer than the faint fill beneath it.
bool columnShowsTrace (const juce::Image& shot, int x)
{
    // Rows 25 to 477, inside the plot's top and bottom edges.
    for (int y = 25; y < 478; ++y)
    {
        const auto pixel = shot.getPixelAt (x, y);

        if (pixel.getBlue() > 0x90 && pixel.getBlue() - pixel.getRed() > 60)
            return true;
    }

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
    // A separate instance, used only to save a state holding one enabled 1000 Hz, +6 dB Peak.
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    auto& processor = dynamic_cast<QavoProcessor&> (*plugin);
    processor.setBands ({ { 1000.0f, 6.0f, 1.0f, QavoProcessor::EQBand::Peak, true } });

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
    // With no bands, the spot where that node would be must stay clear of the accent even at a
    // tolerance of 24.
    EXPECT_FALSE (near (shot.getPixelAt (plotPoint (1000.0, 6.0).x, plotPoint (1000.0, 6.0).y), accent, 24)) << "a node without bands";
}

TEST (HostEditor, BandsFromTheStateSurviveClosingAndReopening)
{
    ScratchFolder scratch;
    const auto state = stateWithOneBand();
    ASSERT_FALSE (state.isEmpty());
    ASSERT_TRUE (scratch.file ("band.state").replaceWithData (state.getData(), state.getSize()));

    auto arguments = screenshotArguments();
    // The second screenshot flag yields the shot taken after closing and reopening.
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
        EXPECT_TRUE (near (shot.getPixelAt (node.x, node.y), accent, 2)) << shot.getPixelAt (node.x, node.y).toDisplayString (true);
    }
}

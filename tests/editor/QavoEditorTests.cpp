#include "EditorTestSupport.h"
#include "editor/NodeFootprint.h"
#include "editor/NodeReadout.h"
#include "look/Fonts.h"
#include "MessageLoop.h"

#include <dlfcn.h>
#include <tuple>
#include <typeinfo>

namespace
{
constexpr float plotCentreX = 402.0f;
constexpr float plotCentreY = 267.0f;
const float middleFrequency = 20.0f * std::sqrt (1000.0f);

Band placedOn (Band band, juce::int32 placement)
{
    band.placement = placement;
    return band;
}

std::vector<std::tuple<float, float, float, int, bool>> fieldsOf (const std::vector<Band>& bands)
{
    std::vector<std::tuple<float, float, float, int, bool>> fields;

    for (const auto& band : bands)
        fields.emplace_back (band.frequencyHz, band.gainDb, band.q, band.shape, band.enabled);

    return fields;
}
} // namespace

using EditorShell = OpenEditorFixture;

TEST_F (EditorShell, OpensAt800By500WithTheTitleAndPlotArea)
{
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 500);
    EXPECT_EQ (editor->getChildComponent (0)->getBounds(), juce::Rectangle<int> (14, 0, 260, 40));
    EXPECT_EQ (dynamic_cast<juce::Label*> (editor->getChildComponent (0))->getText(), "Skarvel - Qavo");
    EXPECT_EQ (engageButton().getButtonText(), "BYPASS");
    EXPECT_EQ (clearButton().getButtonText(), "CLEAR");

    EXPECT_FLOAT_EQ (plot().frequencyToX (20.0f), 44.0f);
    EXPECT_FLOAT_EQ (plot().frequencyToX (20000.0f), 760.0f);
    EXPECT_FLOAT_EQ (plot().gainToY (18.0f), 56.0f);
    EXPECT_FLOAT_EQ (plot().gainToY (-18.0f), 478.0f);
}

TEST_F (EditorShell, ResizingIsHeldToTheLimitsAndKeepsTheLayoutAnchoredRight)
{
    ASSERT_NE (editor->resizableCorner, nullptr);

    struct Case { int requestedW, requestedH, w, h; };
    const Case cases[] = { { 2000, 2000, 1400, 900 }, { 100, 100, 500, 300 }, { 1000, 20, 1000, 300 }, { 640, 480, 640, 480 } };

    for (const auto& c : cases)
    {
        editor->setBoundsConstrained ({ 0, 0, c.requestedW, c.requestedH });
        SCOPED_TRACE (std::to_string (c.requestedW) + "x" + std::to_string (c.requestedH));

        ASSERT_EQ (editor->getWidth(), c.w);
        ASSERT_EQ (editor->getHeight(), c.h);
        EXPECT_EQ (clearButton().getBounds(), juce::Rectangle<int> (c.w - 290, 7, 60, 26));
        EXPECT_GT (undoButton().getX(), titleTextRight()) << "the title stays whole";
        EXPECT_EQ (engageButton().getBounds(), juce::Rectangle<int> (c.w - 220, 7, 80, 26));
        EXPECT_FLOAT_EQ (plot().frequencyToX (20000.0f), static_cast<float> (c.w - 40));
        EXPECT_FLOAT_EQ (plot().gainToY (-18.0f), static_cast<float> (c.h - 22));
        EXPECT_FLOAT_EQ (plot().frequencyToX (20.0f), 44.0f);
        EXPECT_FLOAT_EQ (plot().gainToY (18.0f), 56.0f);
    }

    // At the narrowest, CLEAR lies over the end of the title and in front of it.
    editor->setBoundsConstrained ({ 0, 0, 500, 300 });
    EXPECT_TRUE (clearButton().getBounds().intersects (editor->getChildComponent (0)->getBounds()));
    EXPECT_GT (editor->getIndexOfChildComponent (&clearButton()), 0);
}

// At every size the editor can take, the labels of a node in a corner of the plot stay whole inside it,
// and every axis label stays whole, clear of the node labels and of the resizer.
TEST_F (EditorShell, LabelsStayWholeInsideThePlotClearOfTheAxisLabelsAndTheResizer)
{
    struct Corner
    {
        const char* name;
        Band band;
        std::vector<juce::String> labels;
    };

    const Corner corners[] = {
        { "20 kHz, +18 dB", peak (20000.0f, 18.0f), { "20.0 kHz", "+18.0 dB" } },
        { "20 kHz, -18 dB", peak (20000.0f, -18.0f), { "20.0 kHz", "-18.0 dB" } },
        { "20 Hz, +18 dB", peak (20.0f, 18.0f), { "20.0 Hz", "+18.0 dB" } },
        { "20 Hz, -18 dB", peak (20.0f, -18.0f), { "20.0 Hz", "-18.0 dB" } },
        { "high cut at 20 kHz", { 20000.0f, 0.0f, 0.71f, Band::HighCut, true }, { "20.0 kHz" } },
    };

    for (const auto& [w, h] : { std::pair (800, 500), std::pair (1400, 900), std::pair (500, 300), std::pair (1000, 300), std::pair (640, 480) })
    {
        editor->setBoundsConstrained ({ 0, 0, w, h });
        ASSERT_EQ (editor->getWidth(), w);
        ASSERT_EQ (editor->getHeight(), h);
        const auto resizer = editor->resizableCorner->getBounds().toFloat();
        const auto axisLabels = editor->display().axisLabelsShown();

        for (size_t i = 0; i < axisLabels.size(); ++i)
        {
            SCOPED_TRACE (std::to_string (w) + "x" + std::to_string (h) + ", axis label " + axisLabels[i].text.toStdString());
            EXPECT_TRUE (editor->getLocalBounds().toFloat().contains (axisLabels[i].bounds)) << axisLabels[i].bounds.toString();
            EXPECT_FALSE (axisLabels[i].bounds.intersects (resizer)) << axisLabels[i].bounds.toString();

            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE (axisLabels[i].bounds.intersects (axisLabels[j].bounds)) << axisLabels[j].text;
        }

        for (const auto& corner : corners)
        {
            SCOPED_TRACE (std::to_string (w) + "x" + std::to_string (h) + ", " + corner.name);
            restore ({ corner.band });
            const auto labels = editor->display().nodeLabelsShown (0);
            ASSERT_EQ (labels.size(), corner.labels.size());

            for (size_t i = 0; i < labels.size(); ++i)
            {
                EXPECT_EQ (labels[i].text, corner.labels[i]);
                EXPECT_TRUE (plot().area().contains (labels[i].bounds)) << labels[i].bounds.toString();

                for (const auto& axisLabel : axisLabels)
                    EXPECT_FALSE (labels[i].bounds.intersects (axisLabel.bounds)) << labels[i].text << " over " << axisLabel.text;
            }
        }
    }
}

// The processing states: equalising (bands heard), disengaged (bands kept, chain off), off (no bands).
struct ButtonCase
{
    const char* name;
    int numBands;
    bool disengaged;
    bool clickEngage; // else CLEAR
    bool expectedActive;
    const char* expectedLabel;
    size_t expectedBands;
};

TEST_F (EditorShell, BypassAndClearMoveBetweenTheProcessingStates)
{
    const ButtonCase cases[] = {
        { "BYPASS while equalising disengages", 2, false, true, false, "BYPASSED", 2 },
        { "BYPASS while disengaged engages again", 2, true, true, true, "BYPASS", 2 },
        { "BYPASS with no bands stays off", 0, false, true, false, "BYPASS", 0 },
        { "CLEAR while equalising turns off", 2, false, false, false, "BYPASS", 0 },
        { "CLEAR while disengaged turns off", 2, true, false, false, "BYPASS", 0 },
        { "CLEAR with no bands stays off", 0, false, false, false, "BYPASS", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        closeEditor();
        setBands (processor, {});
        openEditor();

        for (int i = 0; i < c.numBands; ++i)
            click (200.0f + 200.0f * static_cast<float> (i), 150.0f);

        if (c.disengaged)
            engageButton().onClick();

        (c.clickEngage ? engageButton() : clearButton()).onClick();

        EXPECT_EQ (processor.getProject().isEngaged(), c.expectedActive);
        EXPECT_EQ (engageButton().getButtonText(), c.expectedLabel);
        EXPECT_EQ (processor.getProject().bands().size(), c.expectedBands);
    }
}

TEST_F (EditorShell, AnEditWhileDisengagedEngagesAgainAndDeletingTheLastBandTurnsOff)
{
    click (300.0f, 150.0f);
    engageButton().onClick();
    ASSERT_FALSE (processor.getProject().isEngaged());

    click (500.0f, 300.0f);
    EXPECT_TRUE (processor.getProject().isEngaged());
    EXPECT_EQ (engageButton().getButtonText(), "BYPASS");

    doubleClick (500.0f, 300.0f);
    doubleClick (300.0f, 150.0f);
    EXPECT_TRUE (processor.getProject().bands().empty());
    EXPECT_FALSE (processor.getProject().isEngaged());
    EXPECT_EQ (engageButton().getButtonText(), "BYPASS") << "off, as after CLEAR";
}

// The history belongs to the processor: the buttons show where in it the user stands, an editor opened
// anew included.
TEST_F (EditorShell, UndoAndRedoWalkTheHistoryAndAreGreyedAtItsEnds)
{
    struct Buttons
    {
        bool undo, redo;
        juce::String undoTip, redoTip;
    };

    const auto expectButtons = [this] (const Buttons& expected)
    {
        EXPECT_EQ (undoButton().isEnabled(), expected.undo);
        EXPECT_EQ (redoButton().isEnabled(), expected.redo);
        EXPECT_EQ (undoButton().getTooltip(), expected.undoTip);
        EXPECT_EQ (redoButton().getTooltip(), expected.redoTip);
    };

    expectButtons ({ false, false, "", "" });

    click (300.0f, 150.0f);
    const auto added = processor.getProject().bands()[0];
    const auto node = nodeOf (added);
    drag (node.x, node.y, node.x + 80.0f, node.y + 40.0f);
    const auto moved = processor.getProject().bands()[0];
    expectButtons ({ true, false, "Undo: move band 1", "" });

    closeEditor();
    openEditor();
    expectButtons ({ true, false, "Undo: move band 1", "" });

    undoButton().onClick();
    EXPECT_EQ (processor.getProject().bands()[0], added);
    expectButtons ({ true, true, "Undo: add a band", "Redo: move band 1" });

    undoButton().onClick();
    EXPECT_TRUE (processor.getProject().bands().empty());
    EXPECT_EQ (engageButton().getButtonText(), "BYPASS");
    expectButtons ({ false, true, "", "Redo: add a band" });

    redoButton().onClick();
    redoButton().onClick();
    EXPECT_EQ (processor.getProject().bands()[0], moved);
    expectButtons ({ true, false, "Undo: move band 1", "" });

    // A new edit after an undo drops what could have been done again.
    undoButton().onClick();
    engageButton().onClick();
    expectButtons ({ true, false, "Undo: bypass the equaliser", "" });
    EXPECT_EQ (engageButton().getButtonText(), "BYPASSED");

    // UNDO and REDO sit left of CLEAR, a gap apart.
    EXPECT_EQ (undoButton().getBounds(), juce::Rectangle<int> (410, 7, 46, 26));
    EXPECT_EQ (redoButton().getBounds(), juce::Rectangle<int> (460, 7, 46, 26));
    EXPECT_EQ (undoButton().getButtonText(), "UNDO");
    EXPECT_EQ (redoButton().getButtonText(), "REDO");
}

// The spectra cost nothing while no one looks: the analysis thread runs from the first editor's opening
// to the last one's closing, and the audio thread hands over samples only meanwhile.
TEST_F (EditorShell, TheAnalysisRunsOnlyWhileAnEditorIsOpen)
{
    auto& analysis = processor.getSpectrumAnalysis();
    EXPECT_TRUE (analysis.isAnalysing());
    EXPECT_TRUE (analysis.isThreadRunning());

    auto second = std::make_unique<QavoEditor> (processor);
    closeEditor();
    EXPECT_TRUE (analysis.isThreadRunning()) << "one editor still open";

    second.reset();
    EXPECT_FALSE (analysis.isAnalysing());
    EXPECT_FALSE (analysis.isThreadRunning());

    openEditor();
    EXPECT_TRUE (analysis.isThreadRunning()) << "open again";
}

// Hosts read the spectra as the plot last drew them, from the editor open now, and none once it closes.
TEST_F (EditorShell, HostsReadTheSpectraThePlotShowsWhileItIsOpen)
{
    for (const auto magnitude : { 40.0f, 400.0f })
    {
        SCOPED_TRACE (magnitude);
        setSpectra ([magnitude] (int) { return magnitude; }, [magnitude] (int) { return magnitude / 4.0f; });
        tick (60);
        const auto shown = csvOf (editor->display().spectrumColumns()).toStdString();

        ASSERT_TRUE (editor->display().spectrumColumns().hasSignal());
        EXPECT_EQ (engine_test::spectrumTextOf (processor), shown);
    }

    auto second = std::make_unique<QavoEditor> (processor);
    second->setSize (640, 480);
    second->timerCallback();
    closeEditor();
    EXPECT_EQ (engine_test::spectrumTextOf (processor), csvOf (second->display().spectrumColumns()).toStdString()) << "the one still open";

    second.reset();
    EXPECT_EQ (engine_test::spectrumTextOf (processor), std::nullopt);
}

TEST_F (EditorShell, ReopenedEditorShowsAndEditsTheBandsBeingHeard)
{
    click (300.0f, 150.0f);
    click (600.0f, 350.0f);
    const auto heard = processor.getProject().bands();
    ASSERT_EQ (heard.size(), 2u);

    closeEditor();
    openEditor();
    EXPECT_EQ (engageButton().getButtonText(), "BYPASS");

    // Pressing where the bands are picks them up instead of adding new ones.
    const auto node = nodeOf (heard[1]);
    drag (node.x, node.y, node.x + 40.0f, node.y);
    ASSERT_EQ (processor.getProject().bands().size(), 2u);
    EXPECT_EQ (processor.getProject().bands()[0].frequencyHz, heard[0].frequencyHz);
    EXPECT_GT (processor.getProject().bands()[1].frequencyHz, heard[1].frequencyHz);
}

TEST_F (EditorShell, ReopenedEditorShowsDisengagedBandsAsBypassedAndClearedOnesAsGone)
{
    click (300.0f, 150.0f);
    engageButton().onClick();

    closeEditor();
    openEditor();
    EXPECT_EQ (engageButton().getButtonText(), "BYPASSED");
    EXPECT_FALSE (processor.getProject().isEngaged());

    engageButton().onClick();
    EXPECT_TRUE (processor.getProject().isEngaged());
    EXPECT_EQ (processor.getProject().bands().size(), 1u);

    clearButton().onClick();
    closeEditor();
    openEditor();
    EXPECT_TRUE (processor.getProject().bands().empty());
    EXPECT_FALSE (processor.getProject().isEngaged());
    EXPECT_EQ (engageButton().getButtonText(), "BYPASS");
}

TEST_F (EditorShell, OpenEditorFollowsAStateTheHostRestores)
{
    click (300.0f, 150.0f);

    QavoProcessor other;
    setBands (other, { { 120.0f, -4.0f, 2.0f, Band::LowShelf, true },
                      { 5000.0f, 3.0f, 1.0f, Band::Bell, true } });
    setEngaged (other, false);
    juce::MemoryBlock state;
    other.getStateInformation (state);

    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    editor->timerCallback();
    EXPECT_EQ (engageButton().getButtonText(), "BYPASSED");

    // The restored bands are the ones the editor now edits: a press on the second node picks it up.
    const auto node = nodeOf (other.getProject().bands()[1]);
    drag (node.x, node.y, node.x, node.y - 30.0f);
    const auto edited = processor.getProject().bands();
    ASSERT_EQ (edited.size(), 2u);
    EXPECT_EQ (edited[0].shape, Band::LowShelf);
    EXPECT_GT (edited[1].gainDb, 3.0f);
    EXPECT_TRUE (processor.getProject().isEngaged());
}

// Whatever values a restored state holds, each band it keeps lies on the plot, where it is drawn and taken
// hold of, and is heard as its node says.
TEST_F (EditorShell, EveryRestoredBandIsDrawnReachableAndHeardAsDrawn)
{
    struct Case
    {
        const char* name;
        Band saved;
        float probeHz, heardDb;
    };

    const Case cases[] = {
        { "high shelf at a negative frequency", { -1000.0f, 12.0f, 0.71f, Band::HighShelf, true }, 1000.0f, 12.0f },
        { "bell of a huge boost, clear of the header's buttons", { 200.0f, 1000.0f, 1.0f, Band::Bell, true }, 200.0f, 18.0f },
        { "bell of a huge cut far above the plot, with no Q", { 1.0e9f, -500.0f, 0.0f, Band::Bell, true }, 20000.0f, -18.0f },
        { "low cut at 0 Hz", { 0.0f, 0.0f, 0.71f, Band::LowCut, true }, 1000.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restore ({ c.saved });
        tick();
        ASSERT_EQ (processor.getProject().bands().size(), 1u);
        const auto kept = processor.getProject().bands()[0];
        EXPECT_NEAR (gainForSineDb (c.probeHz), c.heardDb, 0.1);

        const auto node = nodeOf (kept);
        ASSERT_TRUE (plot().contains (node)) << node.toString();
        EXPECT_TRUE (isColour (snapshot().getPixelAt (static_cast<int> (node.x), static_cast<int> (node.y)), SK::standardAccent, 0));
        EXPECT_EQ (kept.usesGain() ? kept.gainDb : 0.0f, std::round (plot().yToGain (node.y))) << "its node shows its gain";

        drag (node.x, node.y, plotCentreX, plotCentreY);
        ASSERT_EQ (processor.getProject().bands().size(), 1u);
        EXPECT_FLOAT_EQ (processor.getProject().bands()[0].frequencyHz, middleFrequency);
    }
}

// Nothing in the editor reads keys: on Linux a focused plug-in window keeps the host's shortcuts from it.
TEST_F (EditorShell, NoComponentWantsOrTakesKeyboardFocus)
{
    std::function<void (juce::Component&)> expectNoFocus = [&] (juce::Component& component)
    {
        EXPECT_FALSE (component.getWantsKeyboardFocus()) << component.getName() << " " << typeid (component).name();
        EXPECT_FALSE (component.getMouseClickGrabsKeyboardFocus()) << component.getName() << " " << typeid (component).name();

        for (auto* child : component.getChildren())
            expectNoFocus (*child);
    };

    expectNoFocus (*editor);
}

using EditorGestures = OpenEditorFixture;

TEST_F (EditorGestures, ShapingABandIsHeardAndRemovingItRestoresTheSound)
{
    const auto unchanged = gainForSineDb (middleFrequency);
    EXPECT_NEAR (unchanged, 0.0, 1.0e-6);

    click (plotCentreX, plotCentreY);
    ASSERT_EQ (processor.getProject().bands().size(), 1u);
    const auto added = processor.getProject().bands()[0];
    EXPECT_EQ (added.shape, Band::Bell);
    EXPECT_TRUE (added.enabled);
    EXPECT_FLOAT_EQ (added.frequencyHz, middleFrequency);
    EXPECT_FLOAT_EQ (added.gainDb, 0.0f);
    EXPECT_FLOAT_EQ (added.q, 1.0f);

    const auto plusSixY = std::round (plot().gainToY (6.0f));
    drag (plotCentreX, plotCentreY, plotCentreX, plusSixY);
    ASSERT_EQ (processor.getProject().bands().size(), 1u);
    const auto raised = processor.getProject().bands()[0];
    EXPECT_NEAR (raised.gainDb, 6.0f, 0.05f);
    EXPECT_FLOAT_EQ (raised.frequencyHz, middleFrequency);
    EXPECT_NEAR (gainForSineDb (middleFrequency), raised.gainDb, 0.05);

    const auto octaveAbove = gainForSineDb (2.0 * middleFrequency);
    wheel (plotCentreX, plusSixY, 2.0f);
    EXPECT_FLOAT_EQ (processor.getProject().bands()[0].q, 2.0f);
    EXPECT_LT (gainForSineDb (2.0 * middleFrequency), octaveAbove - 1.0);
    EXPECT_NEAR (gainForSineDb (middleFrequency), raised.gainDb, 0.05);

    doubleClick (plotCentreX, plusSixY);
    EXPECT_TRUE (processor.getProject().bands().empty());
    EXPECT_NEAR (gainForSineDb (middleFrequency), unchanged, 1.0e-6);
}

TEST_F (EditorGestures, OtherButtonsModifiersAndTripleClicksActLikeAPlainPress)
{
    const juce::ModifierKeys variants[] = { juce::ModifierKeys::middleButtonModifier | juce::ModifierKeys::shiftModifier,
                                            juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier };

    for (const auto& modifiers : variants)
    {
        setBands (processor, {});
        closeEditor();
        openEditor();

        press (300.0f, 200.0f, 1, modifiers);
        press (300.0f, 200.0f, 3, modifiers);
        editor->mouseDrag (mouseAt (310.0f, 210.0f));
        press (310.0f, 210.0f, 2, modifiers);
        EXPECT_TRUE (processor.getProject().bands().empty()) << modifiers.getRawFlags();
    }
}

// The second press of the double-click lands on the band the first one added.
TEST_F (EditorGestures, DoubleClickOnAnEmptySpotAddsOneBandInOneUndoStep)
{
    doubleClick (300.0f, 200.0f);
    ASSERT_EQ (processor.getProject().bands().size(), 1u);
    EXPECT_FLOAT_EQ (processor.getProject().bands()[0].frequencyHz, plot().xToFrequency (300.0f));
    EXPECT_EQ (undoButton().getTooltip(), "Undo: add a band");

    undoButton().onClick();
    EXPECT_TRUE (processor.getProject().bands().empty());
    EXPECT_FALSE (undoButton().isEnabled());
}

TEST_F (EditorGestures, PickUpAndReleaseDoNotCommit)
{
    click (300.0f, 200.0f);
    engageButton().onClick();
    ASSERT_FALSE (processor.getProject().isEngaged());

    click (300.0f, 200.0f);
    editor->mouseDrag (mouseAt (300.0f, 200.0f)); // released already: nothing to drag
    wheel (700.0f, 450.0f, 1.0f);
    click (700.0f, 450.0f, 2);
    EXPECT_FALSE (processor.getProject().isEngaged());

    press (300.0f, 200.0f);
    editor->mouseDrag (mouseAt (300.0f, 200.0f));
    EXPECT_TRUE (processor.getProject().isEngaged());
}

// The band under the pointer, and the one being dragged, shows its exact values beside its node;
// the readout goes when the pointer leaves it.
TEST_F (EditorGestures, TheBandInHandShowsItsExactValues)
{
    click (300.0f, 200.0f);
    const auto node = plot().nodeCentre (processor.getProject().bands()[0]);
    const auto readoutShows = [this]
    {
        const auto corner = NodeReadout (processor.getProject().bands()[0], 0, plot()).bounds().reduced (2.0f).getTopLeft().toInt();
        return ! isColour (snapshot().getPixelAt (corner.x, corner.y), SK::bg, 8);
    };

    editor->mouseMove (mouseAt (plotCentreX, plotCentreY));
    EXPECT_FALSE (readoutShows()) << "nothing in hand";

    editor->mouseMove (mouseAt (node.x + 5.0f, node.y - 5.0f));
    EXPECT_TRUE (readoutShows()) << "under the pointer";

    press (node.x, node.y);
    editor->mouseDrag (mouseAt (node.x + 40.0f, node.y));
    EXPECT_TRUE (readoutShows()) << "while dragged";
    editor->mouseUp (mouseAt (node.x + 40.0f, node.y));

    editor->mouseExit (mouseAt (0.0f, 0.0f));
    EXPECT_FALSE (readoutShows()) << "the pointer gone";
}

namespace
{
// A bare X server knows none of a window manager's atoms, and the framework names some of them on the
// menu's window; as a host does, the test lets the server's protocol errors pass instead of exiting.
void ignoreXProtocolErrors()
{
    using ErrorHandler = int (*) (void*, void*);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
    {
        if (auto* setHandler = reinterpret_cast<ErrorHandler (*) (ErrorHandler)> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });

        dlclose (x11);
    }
}
} // namespace

struct MenuPlacement
{
    const char* name;
    int editorOnScreen; // where a juce::RectanglePlacement puts it
    juce::Point<float> pointerFromNode;
    bool opensBelow, opensRightOfThePointer;
};

// A band's menu opens right of the pointer and below the band, above it where the screen ends below,
// moved left where it ends on the right; never over the band's node and rings, nor under the pointer.
TEST_F (EditorGestures, TheBandsMenuOpensBesideThePointerLeavingTheBandInSight)
{
    using Placement = juce::RectanglePlacement;
    setBands (processor, { peak (15000.0f, -12.0f) });
    const auto node = nodeOf (processor.getProject().bands()[0]);
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    ignoreXProtocolErrors();

    const MenuPlacement placements[] = {
        { "screen's top left", Placement::xLeft | Placement::yTop, { 0.0f, 0.0f }, true, true },
        { "screen's top left, pointer above and left of the node", Placement::xLeft | Placement::yTop, { -11.0f, -11.0f }, true, true },
        { "screen's bottom left", Placement::xLeft | Placement::yBottom, { 0.0f, 0.0f }, false, true },
        { "screen's bottom left, pointer below and right of the node", Placement::xLeft | Placement::yBottom, { 11.0f, 11.0f }, false, true },
        { "screen's top right", Placement::xRight | Placement::yTop, { 0.0f, 0.0f }, true, false },
        { "screen's bottom right", Placement::xRight | Placement::yBottom, { 5.0f, -10.0f }, false, false },
    };

    for (const auto& p : placements)
    {
        SCOPED_TRACE (p.name);
        editor->setBounds (Placement (p.editorOnScreen | Placement::doNotResize).appliedTo (editor->getLocalBounds(), screen));
        const auto pointer = node + p.pointerFromNode;
        press (pointer.x, pointer.y, 1, juce::ModifierKeys::rightButtonModifier);

        auto* menu = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        ASSERT_NE (menu, nullptr);
        const auto shown = menu->getScreenBounds().toFloat();
        const auto rings = editor->localAreaToGlobal (NodeFootprint::ringsAround (node));
        const auto pointerOnScreen = editor->localPointToGlobal (pointer);
        juce::PopupMenu::dismissAllActiveMenus();

        EXPECT_FALSE (shown.intersects (rings)) << shown.toString() << " over " << rings.toString();
        EXPECT_FALSE (shown.reduced (0.5f).contains (pointerOnScreen)) << shown.toString();
        EXPECT_NEAR (p.opensBelow ? shown.getY() : shown.getBottom(), p.opensBelow ? rings.getBottom() : rings.getY(), 1.0f) << shown.toString();
        EXPECT_NEAR (p.opensRightOfThePointer ? shown.getX() : shown.getRight(), p.opensRightOfThePointer ? pointerOnScreen.x : static_cast<float> (screen.getRight()), 8.0f)
            << shown.toString();
        EXPECT_TRUE (screen.toFloat().contains (shown)) << shown.toString();
    }
}

// The picture follows edits and what the processor hears.
struct EditorPicture : OpenEditorFixture
{
    void openWith (const std::vector<Band>& bands)
    {
        closeEditor();
        setBands (processor, bands);
        openEditor();
    }
};

// Each editor draws in the accent it was given, while another is open beside it in another accent.
TEST_F (EditorPicture, TwoOpenEditorsDrawEachInItsOwnAccent)
{
    const juce::Colour otherAccent (0xFFFFC400);
    const auto band = peak (1000.0f, 6.0f);
    openWith ({ band });
    QavoEditor other (processor, otherAccent);
    const auto node = nodeOf (band).toInt();

    juce::Image otherImage (juce::Image::RGB, other.getWidth(), other.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (otherImage);
        other.paintEntireComponent (g, true);
    }

    EXPECT_TRUE (isColour (snapshot().getPixelAt (node.x, node.y), SK::standardAccent, 0));
    EXPECT_TRUE (isColour (otherImage.getPixelAt (node.x, node.y), otherAccent, 0));
}

TEST_F (EditorPicture, CurveFollowsTheRateTheFiltersAreDesignedAt)
{
    const auto band = peak (14000.0f, 12.0f, 2.0f);
    openWith ({ band });
    processor.prepareToPlay (32000.0, blockSize);
    tick();
    const auto image = snapshot();

    const auto x = std::floor (plot().frequencyToX (11000.0f)) + 0.5f;
    const auto expectedY = plot().gainToY (designedDb ({ band }, plot().xToFrequency (x), 32000.0));
    ASSERT_GT (std::abs (expectedY - plot().gainToY (designedDb ({ band }, plot().xToFrequency (x), sampleRate))), 5.0f);
    EXPECT_NEAR (curveYNear (image, x, expectedY), expectedY, 1.0f);
}

TEST_F (EditorPicture, BandsPastTheEighthAreDimmedAndLeaveTheCurveAlone)
{
    std::vector<Band> bands;

    // Off the grid lines, which lie under the nodes' translucent rings.
    for (int i = 0; i < 9; ++i)
        bands.push_back (peak (30.0f * std::pow (2.0f, static_cast<float> (i)), 11.0f, 4.0f));

    openWith (bands);
    auto image = snapshot();

    const auto centre = [this] (const Band& b) { return nodeOf (b).toInt(); };
    const auto dimmed = SK::bg.overlaidWith (SK::textDim.withAlpha (static_cast<juce::uint8> (0x4C)))
                            .overlaidWith (SK::textDim.withAlpha (static_cast<juce::uint8> (0x14)))
                            .overlaidWith (SK::textDim);

    EXPECT_TRUE (isColour (image.getPixelAt (centre (bands[7]).x, centre (bands[7]).y), SK::standardAccent, 0));
    EXPECT_TRUE (isColour (image.getPixelAt (centre (bands[8]).x, centre (bands[8]).y), dimmed, 1));

    // Not heard, so it does not shape the curve beside its node.
    const auto besideNinth = std::floor (plot().frequencyToX (bands[8].frequencyHz)) + 20.5f;
    const auto expectedY = plot().gainToY (designedDb (bands, plot().xToFrequency (besideNinth), sampleRate));
    EXPECT_NEAR (curveYNear (image, besideNinth, expectedY), expectedY, 1.0f);

    // Removing the first band brings the ninth into the filters.
    doubleClick (nodeOf (bands[0]).x, nodeOf (bands[0]).y);
    bands.erase (bands.begin());
    image = snapshot();
    EXPECT_TRUE (isColour (image.getPixelAt (centre (bands[7]).x, centre (bands[7]).y), SK::standardAccent, 0));
    const auto raisedY = plot().gainToY (designedDb (bands, plot().xToFrequency (besideNinth), sampleRate));
    ASSERT_LT (raisedY, expectedY - 20.0f);
    EXPECT_NEAR (curveYNear (image, besideNinth, raisedY), raisedY, 1.0f);
}

namespace
{
// The columns of a strip where near-white text lies.
juce::Range<int> textColumns (const juce::Image& image, juce::Rectangle<int> strip)
{
    juce::Range<int> found;

    for (auto x = strip.getX(); x < strip.getRight(); ++x)
        for (auto y = strip.getY(); y < strip.getBottom(); ++y)
            if (const auto c = image.getPixelAt (x, y); juce::jmin (c.getRed(), c.getGreen(), c.getBlue()) > 0xB0)
                found = found.isEmpty() ? juce::Range<int> (x, x + 1) : found.getUnionWith (juce::Range<int> (x, x + 1));

    return found;
}

struct OutOfPlayChange
{
    const char* name;
    bool disengaged, hostBypass;
    const char* word; // over the plot, none when empty
};
} // namespace

// The equaliser disengaged and the host's bypass each fade the bands and name themselves over the plot
// as soon as they are switched: BYPASS at once, the host's at the editor's next tick after a block
// went through it bypassed.
TEST_F (EditorPicture, DisengagedOrBypassedTheBandsFadeAndAWordSaysWhy)
{
    const auto band = peak (1000.0f, 9.0f); // off the grid lines, which would show through the faded node
    openWith ({ band });
    const auto disc = nodeOf (band).toInt() - juce::Point<int> (0, 3); // above the curve through the node
    const auto strip = plot().area().withHeight (30.0f).getSmallestIntegerContainer();
    const auto fadedAccent = [] (int alphaByte) { return SK::standardAccent.withAlpha (static_cast<juce::uint8> (alphaByte)).withMultipliedAlpha (0.3f); };
    const auto faded = SK::bg.overlaidWith (fadedAccent (0x4C)).overlaidWith (fadedAccent (0x14)).overlaidWith (fadedAccent (0xFF));

    const OutOfPlayChange changes[] = {
        { "none", false, false, "" },
        { "BYPASS", true, false, "BYPASSED" },
        { "both", true, true, "BYPASSED + HOST BYPASS" },
        { "the host's", false, true, "HOST BYPASS" },
        { "none again", false, false, "" },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);

        if (change.disengaged == processor.getProject().isEngaged())
            engageButton().onClick();

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        buffer.clear();

        if (change.hostBypass)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        tick();
        const auto image = snapshot();
        const auto discPixel = image.getPixelAt (disc.x, disc.y);
        const juce::String word (change.word);
        const auto shown = textColumns (image, strip);

        EXPECT_TRUE (isColour (discPixel, word.isEmpty() ? SK::standardAccent : faded, 2));
        EXPECT_NEAR (shown.getLength(), word.isEmpty() ? 0.0f : juce::GlyphArrangement::getStringWidth (SK::font (16.0f, juce::Font::bold), word), 4.0f)
            << shown.getStart() << " to " << shown.getEnd();
        EXPECT_NEAR (static_cast<float> (shown.getStart() + shown.getEnd()) / 2.0f, word.isEmpty() ? 0.0f : plot().area().getCentreX(), 3.0f);
    }
}

// On a mono bus every band acts on the one channel as a stereo band, and the editor shows it so: one
// curve of them all, no letters and no placement to type; back on a stereo bus, each placement has
// its curve again. The bands keep their placements throughout.
TEST_F (EditorPicture, OnAMonoBusEveryBandIsShownAsTheStereoBandItActsAs)
{
    const std::vector<Band> bands { placedOn (peak (1000.0f, 9.0f), Band::Side), placedOn (peak (200.0f, -6.0f), Band::Mid) };
    openWith (bands);
    ignoreXProtocolErrors();
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();

    struct Bus
    {
        const char* name;
        juce::AudioChannelSet channels;
        std::vector<juce::int32> curves;
        bool lettered;
    };

    for (const auto& bus : { Bus { "stereo", stereo, { Band::Mid, Band::Side }, true }, Bus { "mono", mono, { Band::Stereo }, false },
                             Bus { "stereo again", stereo, { Band::Mid, Band::Side }, true } })
    {
        SCOPED_TRACE (bus.name);
        processor.releaseResources();
        ASSERT_TRUE (processor.setBusesLayout ({ { bus.channels }, { bus.channels } }));
        processor.prepareToPlay (sampleRate, blockSize);
        tick();

        EXPECT_EQ (editor->display().curvePlacements(), bus.curves);
        EXPECT_EQ (processor.getProject().bands(), bands);

        for (size_t i = 0; i < bands.size(); ++i)
            EXPECT_EQ (editor->display().nodeMarkShown (i).has_value(), bus.lettered) << i;

        // The band's value box has a placement field only where a placement means something.
        const auto node = nodeOf (bands[0]);
        press (node.x, node.y, 1, juce::ModifierKeys::rightButtonModifier);
        auto* menu = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        ASSERT_NE (menu, nullptr);
        menu->exitModalState (BandMenu::typeValues);
        MessageLoop::runFor (0.05);
        const auto children = editor->getChildren();
        const auto box = std::find_if (children.begin(), children.end(), [] (auto* child) { return dynamic_cast<ValueEntryBox*> (child) != nullptr; });
        ASSERT_NE (box, children.end());
        EXPECT_EQ (dynamic_cast<ValueEntryBox*> (*box)->field (ValueEntryBox::Field::placement) != nullptr, bus.lettered);
        dynamic_cast<ValueEntryBox*> (*box)->onDismiss();

        if (! bus.lettered)
        {
            // Between the nodes, whose rings lie over the curve.
            const auto x = std::floor (plot().frequencyToX (500.0f)) + 0.5f;
            const auto expectedY = plot().gainToY (designedDb (bands, plot().xToFrequency (x), sampleRate));
            EXPECT_NEAR (curveYNear (snapshot(), x, expectedY, SK::standardAccent, SK::bg), expectedY, 1.0f) << "the one curve of both bands";
        }
    }
}

// Ticks repaint only where the spectra moved, which must hold every pixel they change; the header is
// left alone, and spectra that no longer move repaint nothing. The output moves apart from the input:
// in the middle of the plot only the output changes.
TEST_F (EditorPicture, TicksRepaintOnlyWhereTheSpectrumMoved)
{
    openWith ({ peak (1000.0f, 12.0f), peak (200.0f, -18.0f, 4.0f) });
    const auto settled = [] (int k) { return 300.0f / static_cast<float> (1 + k) * (1.0f + 0.5f * std::sin (static_cast<float> (k))); };
    const auto moving = [] (int k) { return 2.0f + 8.0f * static_cast<float> (k % 5); };
    setSpectrum (settled);
    tick (60);
    const auto before = snapshot();

    setSpectra ([&] (int k) { return k > 150 && k < 300 ? settled (k) : moving (k); }, moving);
    juce::RectangleList<int> repainted;

    for (int i = 0; i < 5; ++i)
    {
        tick();
        repainted.add (editor->spectrumRepaint());
    }

    const auto after = snapshot();
    EXPECT_GT (repainted.getBounds().getY(), 40) << "a quiet spectrum leaves the header's title and buttons alone";

    int changed = 0, outside = 0;

    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            if (after.getPixelAt (x, y) != before.getPixelAt (x, y))
            {
                ++changed;
                outside += repainted.containsPoint (x, y) ? 0 : 1;
            }

    EXPECT_GT (changed, 1000);
    EXPECT_EQ (outside, 0);

    // A quiet steady signal, once the peaks have fallen onto it: a louder one keeps its peaks dipping a
    // fraction of a pixel on every other tick.
    setSpectrum ([] (int) { return 0.05f; });
    tick (3000);
    EXPECT_TRUE (editor->spectrumRepaint().isEmpty()) << editor->spectrumRepaint().getBounds().toString();
}

// The host learns of each finished edit through the processor, as JUCE's plug-in wrapper listens to it.
struct EditNotices : OpenEditorFixture
{
    struct Counter final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            heard += details.nonParameterStateChanged ? 1 : 0;
        }

        int heard = 0;
    };

    EditNotices() { processor.addListener (&counter); }

    ~EditNotices() override
    {
        closeEditor();
        processor.removeListener (&counter);
    }

    void reopenWith (const std::vector<Band>& bands, bool disengaged)
    {
        closeEditor();
        setBands (processor, bands);
        setEngaged (processor, ! bands.empty() && ! disengaged);
        openEditor();
        counter.heard = 0;
    }

    // Runs the message loop, where the processor tells the host, until a waiting wheel edit is told;
    // runs it on a while longer when none is.
    void tickUntilTold()
    {
        const auto before = counter.heard;

        for (int i = 0; i < 50 && counter.heard == before; ++i)
        {
            MessageLoop::runFor (0.01);
            tick();
        }
    }

    Counter counter;
};

struct NoticeCase
{
    const char* name;
    std::vector<Band> bands;
    bool disengaged;
    std::function<void()> gesture;
    int expectedNotices;
};

TEST_F (EditNotices, EachFinishedEditIsToldOnce)
{
    // A band exactly on a pixel, so that a drag can bring it back where it began.
    const auto onPixel = peak (plot().xToFrequency (465.0f), 0.0f);
    const auto node = nodeOf (peak (1000.0f, 0.0f));

    const NoticeCase cases[] = {
        { "press adding a band", {}, false, [&] { click (300.0f, 200.0f); }, 1 },
        { "press beside the plot", {}, false, [&] { click (760.0f, 20.0f); }, 0 },
        { "press on a node", { peak (1000.0f, 0.0f) }, false, [&] { click (node.x, node.y); }, 0 },
        { "drag of many moves", { peak (1000.0f, 0.0f) }, false, [&]
          {
              press (node.x, node.y);

              for (int i = 1; i <= 10; ++i)
                  editor->mouseDrag (mouseAt (node.x + 10.0f * static_cast<float> (i), node.y - 5.0f * static_cast<float> (i)));

              EXPECT_EQ (counter.heard, 0) << "told before the release";
              editor->mouseUp (mouseAt (node.x + 100.0f, node.y - 50.0f));
          }, 1 },
        { "drag that ends where it began", { onPixel }, false, [&]
          {
              press (465.0f, 267.0f);
              editor->mouseDrag (mouseAt (500.0f, 200.0f));
              editor->mouseDrag (mouseAt (465.0f, 267.0f));
              editor->mouseUp (mouseAt (465.0f, 267.0f));
          }, 0 },
        { "drag that ends where it began, bringing disengaged bands back", { onPixel }, true, [&] { drag (465.0f, 267.0f, 465.0f, 267.0f); }, 1 },
        { "press adding a band, dragged on", {}, false, [&] { drag (300.0f, 200.0f, 400.0f, 300.0f); }, 1 },
        { "double-click on a node", { peak (1000.0f, 0.0f) }, false, [&] { doubleClick (node.x, node.y); }, 1 },
        { "double-click on empty plot adds a band", {}, false, [&] { doubleClick (300.0f, 200.0f); }, 1 },
        { "double-click beside the plot", {}, false, [&] { doubleClick (760.0f, 20.0f); }, 0 },
        { "wheel away from nodes", { peak (1000.0f, 0.0f) }, false, [&] { wheel (700.0f, 400.0f, 1.0f); tickUntilTold(); }, 0 },
        { "CLEAR", { peak (1000.0f, 0.0f) }, false, [&] { clearButton().onClick(); }, 1 },
        { "BYPASS", { peak (1000.0f, 0.0f) }, false, [&] { engageButton().onClick(); }, 1 },
        { "BYPASS while disengaged", { peak (1000.0f, 0.0f) }, true, [&] { engageButton().onClick(); }, 1 },
        { "BYPASS with no bands changes nothing", {}, false, [&] { engageButton().onClick(); }, 0 },
        { "UNDO", { peak (1000.0f, 0.0f) }, false, [&] { click (300.0f, 200.0f); undoButton().onClick(); }, 2 },
        { "UNDO, then REDO", { peak (1000.0f, 0.0f) }, false, [&] { click (300.0f, 200.0f); undoButton().onClick(); redoButton().onClick(); }, 3 },
        { "REDO with nothing to redo", { peak (1000.0f, 0.0f) }, false, [&] { redoButton().onClick(); }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        reopenWith (c.bands, c.disengaged);
        c.gesture();
        tick (3);
        EXPECT_EQ (counter.heard, c.expectedNotices);
    }
}

TEST_F (EditNotices, QuickRunOfWheelStepsIsToldOnceAndNeverLost)
{
    reopenWith ({ peak (1000.0f, 0.0f) }, false);
    const auto node = nodeOf (peak (1000.0f, 0.0f));

    for (int i = 0; i < 3; ++i)
        wheel (node.x, node.y, 0.2f);

    tickUntilTold();
    EXPECT_EQ (counter.heard, 1);
    tickUntilTold();
    EXPECT_EQ (counter.heard, 1) << "ticks alone tell nothing more";

    // An edit still waiting when the editor closes is told then.
    wheel (node.x, node.y, 0.2f);
    closeEditor();
    EXPECT_EQ (counter.heard, 2);
}

// A host's restore wins over a drag under way, whether the editor has ticked since or not: the band in hand is
// let go, the restored bands are shown and heard, and the drag changes and tells nothing more.
TEST_F (EditNotices, ARestoreDuringADragWinsOverIt)
{
    const auto dragged = peak (1000.0f, 0.0f);
    const std::vector<Band> restored { peak (200.0f, -6.0f, 2.0f), { 5000.0f, 3.0f, 0.71f, Band::HighShelf, true } };

    for (const auto tickBeforeTheNextMove : { true, false })
    {
        SCOPED_TRACE (tickBeforeTheNextMove ? "ticked before the next move" : "next move before a tick");
        reopenWith ({ dragged }, false);
        const auto node = nodeOf (dragged);
        press (node.x, node.y);
        editor->mouseDrag (mouseAt (node.x + 20.0f, node.y - 20.0f));

        restore (restored);

        if (tickBeforeTheNextMove)
            tick();

        editor->mouseDrag (mouseAt (node.x + 60.0f, node.y - 60.0f));
        editor->mouseUp (mouseAt (node.x + 60.0f, node.y - 60.0f));
        tick (3);

        EXPECT_EQ (fieldsOf (processor.getProject().bands()), fieldsOf (restored));
        EXPECT_EQ (counter.heard, 0);
        const auto image = snapshot();

        for (const auto& band : restored)
            EXPECT_TRUE (isColour (image.getPixelAt (nodeOf (band).toInt().x, nodeOf (band).toInt().y), SK::standardAccent, 0)) << band.frequencyHz;

        EXPECT_FALSE (isColour (image.getPixelAt (static_cast<int> (node.x + 60.0f), static_cast<int> (node.y - 60.0f)), SK::standardAccent, 0));

        // The next press takes hold of a restored band.
        const auto second = nodeOf (restored[1]);
        drag (second.x, second.y, second.x, second.y - 30.0f);
        EXPECT_GT (processor.getProject().bands()[1].gainDb, restored[1].gainDb);
        EXPECT_EQ (processor.getProject().bands()[0].frequencyHz, restored[0].frequencyHz);
    }
}

TEST_F (EditNotices, NothingButAnEditIsTold)
{
    reopenWith ({ peak (1000.0f, 6.0f) }, false);

    setSpectrum ([] (int k) { return 100.0f / static_cast<float> (1 + k); });
    tick (20);

    QavoProcessor other;
    setBands (other, { peak (200.0f, -3.0f) });
    juce::MemoryBlock state;
    other.getStateInformation (state);
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    tick (5);

    processor.prepareToPlay (96000.0, blockSize);
    tick (5);

    closeEditor();
    openEditor();
    tick (5);
    closeEditor();

    EXPECT_EQ (counter.heard, 0);
}

// A display choice from the empty spot's menu is the project's: the host is told, the bands' history
// keeps no step of it, and every open editor, this one and another, maps its plot to it.
TEST_F (EditNotices, ADisplayChoiceFromTheMenuIsToldAndShownAndIsNoStep)
{
    reopenWith ({ peak (1000.0f, 6.0f) }, false);
    QavoEditor other (processor);
    const auto undoBefore = processor.getProject().history().nextUndoName();
    ignoreXProtocolErrors();

    press (300.0f, 200.0f, 1, juce::ModifierKeys::rightButtonModifier);
    auto* menu = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    ASSERT_NE (menu, nullptr);
    menu->exitModalState (BandMenu::firstGainRange + 3);
    tickUntilTold();
    MessageLoop::runFor (0.05);

    EXPECT_EQ (counter.heard, 1);
    EXPECT_EQ (processor.getProject().display().gainRangeDb, 30.0f);
    EXPECT_EQ (processor.getProject().history().nextUndoName(), undoBefore);
    EXPECT_EQ (processor.getProject().bands().size(), 1u) << "no band added";
    EXPECT_EQ (plot().gainRange(), juce::Range<float> (-30.0f, 30.0f));
    EXPECT_EQ (other.geometry().gainRange(), juce::Range<float> (-30.0f, 30.0f));
}

// A placement chosen from a band's menu is one step, told to the host, drawn at once and taken back by
// UNDO; typed in the value box with the band's values, it is one step with them.
TEST_F (EditNotices, APlacementFromTheMenuOrTheValueBoxIsOneStepThatUndoes)
{
    const auto band = peak (1000.0f, 6.0f);
    reopenWith ({ band }, false);
    const auto node = nodeOf (band);
    ignoreXProtocolErrors();

    const auto choose = [this, node] (int chosenId)
    {
        press (node.x, node.y, 1, juce::ModifierKeys::rightButtonModifier);
        auto* menu = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        ASSERT_NE (menu, nullptr);
        menu->exitModalState (chosenId);
        MessageLoop::runFor (0.05);
    };

    choose (BandMenu::firstPlacement + Band::Side);
    tick (3);
    EXPECT_EQ (counter.heard, 1);
    EXPECT_EQ (processor.getProject().bands()[0].placement, Band::Side);
    EXPECT_EQ (undoButton().getTooltip(), "Undo: change the placement of band 1");
    EXPECT_EQ (editor->display().curvePlacements(), std::vector<juce::int32> { Band::Side });
    ASSERT_TRUE (editor->display().nodeMarkShown (0).has_value());
    EXPECT_EQ (editor->display().nodeMarkShown (0)->text, "S");

    undoButton().onClick();
    EXPECT_EQ (counter.heard, 2);
    EXPECT_EQ (processor.getProject().bands(), std::vector<Band> { band });
    EXPECT_EQ (editor->display().curvePlacements(), std::vector<juce::int32> { Band::Stereo });
    EXPECT_FALSE (editor->display().nodeMarkShown (0).has_value());

    choose (BandMenu::typeValues);
    ValueEntryBox* box = nullptr;

    for (auto* child : editor->getChildren())
        if (auto* found = dynamic_cast<ValueEntryBox*> (child))
            box = found;

    ASSERT_NE (box, nullptr);
    box->field (ValueEntryBox::Field::gain)->setText ("+3");
    box->field (ValueEntryBox::Field::placement)->setText ("m");
    ASSERT_TRUE (box->applyIfReadable());
    tick (3);

    EXPECT_EQ (counter.heard, 3);
    EXPECT_EQ (processor.getProject().bands()[0].placement, Band::Mid);
    EXPECT_EQ (processor.getProject().bands()[0].gainDb, 3.0f);
    EXPECT_EQ (undoButton().getTooltip(), "Undo: set the values of band 1");
    undoButton().onClick();
    EXPECT_EQ (processor.getProject().bands(), std::vector<Band> { band }) << "the gain and the placement, both in one step";
}

// Two editors open on one processor: a gesture in either, and an undo, is told once; a drag in one
// is let go once the other's gesture changes the bands, and each drag is a step of its own.
TEST_F (EditNotices, GesturesInTwoEditorsAreToldAlikeAndNeverJoin)
{
    reopenWith ({ peak (1000.0f, 0.0f) }, false);
    QavoEditor other (processor);
    other.setSize (editor->getWidth(), editor->getHeight());
    const auto node = nodeOf (peak (1000.0f, 0.0f));

    press (node.x, node.y);
    editor->mouseDrag (mouseAt (node.x + 20.0f, node.y - 20.0f));
    const auto held = nodeOf (processor.getProject().bands()[0]);

    other.mouseDown (mouseAt (held.x, held.y));
    other.mouseDrag (mouseAt (held.x + 40.0f, held.y));
    other.mouseUp (mouseAt (held.x + 40.0f, held.y));
    EXPECT_EQ (counter.heard, 2) << "the first drag, ended by the second's press, and the second on its release";

    const auto afterOther = processor.getProject().bands();
    editor->mouseDrag (mouseAt (node.x + 80.0f, node.y - 80.0f));
    editor->mouseUp (mouseAt (node.x + 80.0f, node.y - 80.0f));
    EXPECT_EQ (processor.getProject().bands(), afterOther);

    undoButton().onClick();
    undoButton().onClick();
    EXPECT_EQ (processor.getProject().bands(), (std::vector<Band> { peak (1000.0f, 0.0f) }));
    EXPECT_EQ (counter.heard, 4);
}

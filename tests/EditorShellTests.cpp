/*
 * Checks the editor's frame: its opening size, title and buttons, how resizing is clamped and what
 * stays anchored, how BYPASS and CLEAR move between processing states, and that a reopened editor
 * or a restored host state shows and edits the processor's bands. Child 0 is taken to be the title
 * label throughout, and the last test walks the whole component tree for keyboard focus.
 */
#include "EditorTestSupport.h"

#include <typeinfo>

using EditorShell = OpenEditorFixture;

TEST_F (EditorShell, OpensAt800By500WithTheTitleAndPlotArea)
{
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 500);
    EXPECT_EQ (editor->getChildComponent (0)->getBounds(), juce::Rectangle<int> (14, 0, 260, 40));
    EXPECT_EQ (dynamic_cast<juce::Label*> (editor->getChildComponent (0))->getText(), "Skarvel - Qavo");
    EXPECT_EQ (bypassButton().getButtonText(), "BYPASS");
    EXPECT_EQ (clearButton().getButtonText(), "CLEAR");

    EXPECT_FLOAT_EQ (editor->frequencyToX (20.0f), 44.0f);
    EXPECT_FLOAT_EQ (editor->frequencyToX (20000.0f), 788.0f);
    EXPECT_FLOAT_EQ (editor->gainToY (18.0f), 24.0f);
    EXPECT_FLOAT_EQ (editor->gainToY (-18.0f), 478.0f);
}

// Size is clamped to 500 to 1400 wide and 300 to 900 high. The buttons and the plot's right and
// bottom edges follow the size, while its left and top stay at 44 and 24.
TEST_F (EditorShell, ResizingIsHeldToTheLimitsAndKeepsTheLayoutAnchoredRight)
{
    ASSERT_NE (editor->resizableCorner, nullptr);

    struct Case { int requestedW, requestedH, w, h; };
    // Each side clamps on its own: 1000 by 20 keeps its width and only the height rises to 300.
    const Case cases[] = { { 2000, 2000, 1400, 900 }, { 100, 100, 500, 300 }, { 1000, 20, 1000, 300 }, { 640, 480, 640, 480 } };

    for (const auto& c : cases)
    {
        editor->setBoundsConstrained ({ 0, 0, c.requestedW, c.requestedH });
        SCOPED_TRACE (std::to_string (c.requestedW) + "x" + std::to_string (c.requestedH));

        ASSERT_EQ (editor->getWidth(), c.w);
        ASSERT_EQ (editor->getHeight(), c.h);
        EXPECT_EQ (clearButton().getBounds(), juce::Rectangle<int> (c.w - 290, 7, 60, 26));
        EXPECT_EQ (bypassButton().getBounds(), juce::Rectangle<int> (c.w - 220, 7, 80, 26));
        EXPECT_FLOAT_EQ (editor->frequencyToX (20000.0f), static_cast<float> (c.w - 12));
        EXPECT_FLOAT_EQ (editor->gainToY (-18.0f), static_cast<float> (c.h - 22));
        EXPECT_FLOAT_EQ (editor->frequencyToX (20.0f), 44.0f);
        EXPECT_FLOAT_EQ (editor->gainToY (18.0f), 24.0f);
    }

    // At the narrowest, CLEAR lies over the end of the title and in front of it.
    editor->setBoundsConstrained ({ 0, 0, 500, 300 });
    // At width 500, CLEAR spans x 210 to 270, inside the title's 14 to 274.
    EXPECT_TRUE (clearButton().getBounds().intersects (editor->getChildComponent (0)->getBounds()));
    // An index above 0 puts it after the title, so it paints in front.
    EXPECT_GT (editor->getIndexOfChildComponent (&clearButton()), 0);
}

// The processing states: Equalising (bands heard), Suspended (bands kept, chain off), Off (no bands).
struct ButtonCase
{
    const char* name;
    int numBands;
    bool suspended;
    bool clickBypass; // else CLEAR
    bool expectedActive;
    const char* expectedLabel;
    size_t expectedBands;
};

// Each case starts with no bands, adds numBands by clicks 200 pixels apart, may suspend, then
// clicks one button.
TEST_F (EditorShell, BypassAndClearMoveBetweenTheProcessingStates)
{
    const ButtonCase cases[] = {
        { "BYPASS while equalising suspends", 2, false, true, false, "BYPASSED", 2 },
        { "BYPASS while suspended re-engages", 2, true, true, true, "BYPASS", 2 },
        { "BYPASS with no bands stays off", 0, false, true, false, "BYPASS", 0 },
        { "CLEAR while equalising turns off", 2, false, false, false, "BYPASS", 0 },
        { "CLEAR while suspended turns off", 2, true, false, false, "BYPASS", 0 },
        { "CLEAR with no bands stays off", 0, false, false, false, "BYPASS", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        closeEditor();
        processor.setBands ({});
        openEditor();

        for (int i = 0; i < c.numBands; ++i)
            click (200.0f + 200.0f * static_cast<float> (i), 150.0f);

        if (c.suspended)
            bypassButton().onClick();

        (c.clickBypass ? bypassButton() : clearButton()).onClick();

        EXPECT_EQ (processor.isEqActive(), c.expectedActive);
        EXPECT_EQ (bypassButton().getButtonText(), c.expectedLabel);
        EXPECT_EQ (processor.getBands().size(), c.expectedBands);
    }
}

// An add while suspended re-engages. Removing every band by double-click shows BYPASSED, unlike
// CLEAR, which shows BYPASS.
TEST_F (EditorShell, AnEditWhileSuspendedReengagesAndDeletingTheLastBandShowsBypassed)
{
    click (300.0f, 150.0f);
    bypassButton().onClick();
    ASSERT_FALSE (processor.isEqActive());

    click (500.0f, 300.0f);
    EXPECT_TRUE (processor.isEqActive());
    EXPECT_EQ (bypassButton().getButtonText(), "BYPASS");

    doubleClick (500.0f, 300.0f);
    doubleClick (300.0f, 150.0f);
    EXPECT_TRUE (processor.getBands().empty());
    EXPECT_FALSE (processor.isEqActive());
    EXPECT_EQ (bypassButton().getButtonText(), "BYPASSED");
}

TEST_F (EditorShell, ReopenedEditorShowsAndEditsTheBandsBeingHeard)
{
    click (300.0f, 150.0f);
    click (600.0f, 350.0f);
    const auto heard = processor.getBands();
    ASSERT_EQ (heard.size(), 2u);

    closeEditor();
    openEditor();
    EXPECT_EQ (bypassButton().getButtonText(), "BYPASS");

    // Pressing where the bands are picks them up instead of adding new ones.
    const auto node = nodeOf (heard[1]);
    drag (node.x, node.y, node.x + 40.0f, node.y);
    ASSERT_EQ (processor.getBands().size(), 2u);
    EXPECT_EQ (processor.getBands()[0].frequencyHz, heard[0].frequencyHz);
    // Only the second band moved, 40 pixels right, so to a higher frequency.
    EXPECT_GT (processor.getBands()[1].frequencyHz, heard[1].frequencyHz);
}

TEST_F (EditorShell, ReopenedEditorShowsSuspendedBandsAsBypassedAndClearedOnesAsGone)
{
    click (300.0f, 150.0f);
    bypassButton().onClick();

    closeEditor();
    openEditor();
    EXPECT_EQ (bypassButton().getButtonText(), "BYPASSED");
    EXPECT_FALSE (processor.isEqActive());

    bypassButton().onClick();
    EXPECT_TRUE (processor.isEqActive());
    EXPECT_EQ (processor.getBands().size(), 1u);

    clearButton().onClick();
    closeEditor();
    openEditor();
    EXPECT_TRUE (processor.getBands().empty());
    EXPECT_FALSE (processor.isEqActive());
    EXPECT_EQ (bypassButton().getButtonText(), "BYPASS");
}

TEST_F (EditorShell, OpenEditorFollowsAStateTheHostRestores)
{
    click (300.0f, 150.0f);

    QavoProcessor other;
    other.setBands ({ { 120.0f, -4.0f, 2.0f, QavoProcessor::EQBand::LowShelf, true },
                      { 5000.0f, 3.0f, 1.0f, QavoProcessor::EQBand::Peak, true } });
    other.setEqActive (false);
    juce::MemoryBlock state;
    other.getStateInformation (state);

    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // Called directly so the editor takes up the restored bands and bypass state without waiting
    // for its timer.
    editor->timerCallback();
    EXPECT_EQ (bypassButton().getButtonText(), "BYPASSED");

    // The restored bands are the ones the editor now edits: a press on the second node picks it up.
    const auto node = nodeOf (other.getBands()[1]);
    // Dragging 30 pixels up raises the gain and, being an edit, re-engages the chain.
    drag (node.x, node.y, node.x, node.y - 30.0f);
    const auto edited = processor.getBands();
    ASSERT_EQ (edited.size(), 2u);
    EXPECT_EQ (edited[0].type, QavoProcessor::EQBand::LowShelf);
    EXPECT_GT (edited[1].gainDb, 3.0f);
    EXPECT_TRUE (processor.isEqActive());
}

// Nothing in the editor reads keys: on Linux a focused plug-in window keeps the host's shortcuts from it.
TEST_F (EditorShell, NoComponentWantsOrTakesKeyboardFocus)
{
    // A std::function so the lambda can call itself for each child.
    std::function<void (juce::Component&)> expectNoFocus = [&] (juce::Component& component)
    {
        EXPECT_FALSE (component.getWantsKeyboardFocus()) << component.getName() << " " << typeid (component).name();
        EXPECT_FALSE (component.getMouseClickGrabsKeyboardFocus()) << component.getName() << " " << typeid (component).name();

        for (auto* child : component.getChildren())
            expectNoFocus (*child);
    };

    expectNoFocus (*editor);
}

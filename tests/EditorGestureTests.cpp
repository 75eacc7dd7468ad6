/*
 * Drives the editor with synthetic presses, drags, wheel turns and double-clicks through the
 * fixture's helpers, then checks the processor's band list, the measured gain for a sine and the
 * change notices a host would get. Most tests set bands with setBands and then close and reopen
 * the editor, so it starts from that list. Coordinates assume the 800 by 500 layout. The plot
 * spans x 44 to 788 for 20 Hz to 20 kHz on a log scale, and y 24 to 478 for +18 to -18 dB.
 */
#include "EditorTestSupport.h"

using BandGestures = OpenEditorFixture;

namespace
{
// Middle of the plot, at 44 + 744 / 2 and 24 + 454 / 2, which maps to the middle frequency and 0
// dB.
constexpr float plotCentreX = 416.0f;
constexpr float plotCentreY = 251.0f;
// Halfway along the three decades above 20 Hz: 20 * 10^1.5, about 632.5 Hz.
const float middleFrequency = 20.0f * std::sqrt (1000.0f);
} // namespace

// Follows one band through its life: a press adds a flat Peak at the pointer, a drag raises it,
// the wheel narrows it and a double-click removes it, with the sine gain checked after each step.
TEST_F (BandGestures, ShapingABandIsHeardAndRemovingItRestoresTheSound)
{
    // With no bands the path is flat, so the sine passes at 0 dB.
    const auto unchanged = gainForSineDb (middleFrequency);
    EXPECT_NEAR (unchanged, 0.0, 1.0e-6);

    click (plotCentreX, plotCentreY);
    ASSERT_EQ (processor.getBands().size(), 1u);
    const auto added = processor.getBands()[0];
    EXPECT_EQ (added.type, QavoProcessor::EQBand::Peak);
    EXPECT_TRUE (added.enabled);
    EXPECT_FLOAT_EQ (added.frequencyHz, middleFrequency);
    EXPECT_FLOAT_EQ (added.gainDb, 0.0f);
    EXPECT_FLOAT_EQ (added.q, 1.0f);

    // The +6 dB grid line lies a third of the way down the plot.
    const auto plusSixY = std::round (24.0f + 454.0f / 3.0f);
    // Rounding 24 + 151.33 gives y 175, which maps back to 18 - 36 * 151 / 454, about 6.03 dB,
    // hence the 0.05 tolerance.
    drag (plotCentreX, plotCentreY, plotCentreX, plusSixY);
    ASSERT_EQ (processor.getBands().size(), 1u);
    const auto raised = processor.getBands()[0];
    EXPECT_NEAR (raised.gainDb, 6.0f, 0.05f);
    EXPECT_FLOAT_EQ (raised.frequencyHz, middleFrequency);
    EXPECT_NEAR (gainForSineDb (middleFrequency), raised.gainDb, 0.05);

    // Taken before the wheel, so the narrower band's skirt an octave up can be compared with the
    // wider one's.
    const auto octaveAbove = gainForSineDb (2.0 * middleFrequency);
    // One wheel unit adds 0.5 to Q, so 2.0 takes Q from 1 to 2; the centre gain holds while the
    // octave above drops.
    wheel (plotCentreX, plusSixY, 2.0f);
    EXPECT_FLOAT_EQ (processor.getBands()[0].q, 2.0f);
    EXPECT_LT (gainForSineDb (2.0 * middleFrequency), octaveAbove - 1.0);
    EXPECT_NEAR (gainForSineDb (middleFrequency), raised.gainDb, 0.05);

    doubleClick (plotCentreX, plusSixY);
    EXPECT_TRUE (processor.getBands().empty());
    EXPECT_NEAR (gainForSineDb (middleFrequency), unchanged, 1.0e-6);
}

// One press position and what it should leave; expectedHz and expectedDb are checked only when
// adds is true.
struct PressCase
{
    const char* name;
    float x, y;
    bool adds;
    float expectedHz, expectedDb;
};

// A press anywhere in the closed plot rectangle adds a band at the mapped frequency and gain, even
// where the header overlaps it; one pixel outside on any side adds nothing.
TEST_F (BandGestures, PressOnThePlotAddsAPeakBandAtThePointerAndAPressBesideItNone)
{
    // The corners map to the range ends. For the header case, x 575 is 531 of 744 pixels across,
    // giving 20 * 1000^(531/744) Hz, and y 30 is 6 pixels down, giving 18 - 36 * 6 / 454 dB.
    const PressCase cases[] = {
        { "plot centre", 416.0f, 251.0f, true, middleFrequency, 0.0f },
        { "top-left corner of the plot", 44.0f, 24.0f, true, 20.0f, 18.0f },
        { "bottom-right corner of the plot", 788.0f, 478.0f, true, 20000.0f, -18.0f },
        { "plot behind the header", 575.0f, 30.0f, true, 20.0f * std::pow (1000.0f, 531.0f / 744.0f), 18.0f - 36.0f * 6.0f / 454.0f },
        { "right of BYPASS", 760.0f, 20.0f, false, 0.0f, 0.0f },
        { "between CLEAR and BYPASS, above the plot", 575.0f, 15.0f, false, 0.0f, 0.0f },
        { "beside the title", 290.0f, 12.0f, false, 0.0f, 0.0f },
        { "label strip under the plot", 400.0f, 490.0f, false, 0.0f, 0.0f },
        { "just left of the plot", 43.0f, 251.0f, false, 0.0f, 0.0f },
        { "just right of the plot", 789.0f, 251.0f, false, 0.0f, 0.0f },
        { "just above the plot", 400.0f, 23.0f, false, 0.0f, 0.0f },
        { "just below the plot", 400.0f, 479.0f, false, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from an empty list and a freshly opened editor, so an earlier case's
        // band cannot take the press.
        processor.setBands ({});
        closeEditor();
        openEditor();

        click (c.x, c.y);
        ASSERT_EQ (processor.getBands().size(), c.adds ? 1u : 0u);

        if (c.adds)
        {
            // Relative tolerance, since the frequency spans three decades.
            EXPECT_NEAR (processor.getBands()[0].frequencyHz, c.expectedHz, c.expectedHz * 1.0e-5f);
            EXPECT_NEAR (processor.getBands()[0].gainDb, c.expectedDb, 1.0e-4f);
        }
    }
}

// Bands restored from a state beyond the plot's range, drawn on its edges.
struct OffRangeCase
{
    const char* name;
    // Lies outside 20 Hz to 20 kHz or outside ±18 dB; drawnAt is the edge point where its node is
    // clamped.
    QavoProcessor::EQBand band;
    juce::Point<float> drawnAt;
};

TEST_F (BandGestures, EveryGestureTakesANodeWhereItIsDrawn)
{
    // 1000 Hz lies at 44 + log10(50) / 3 * 744, about 465.4, hence x 465 in the +30 dB case.
    const OffRangeCase cases[] = {
        { "25 kHz", peakBand (25000.0f, 0.0f, 2.0f), { 788.0f, 251.0f } },
        { "+30 dB", peakBand (1000.0f, 30.0f, 2.0f), { 465.0f, 24.0f } },
        { "10 Hz at -30 dB", peakBand (10.0f, -30.0f, 2.0f), { 44.0f, 478.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reopenWith = [this] (const QavoProcessor::EQBand& band)
        {
            processor.setBands ({ band });
            closeEditor();
            openEditor();
        };

        reopenWith (c.band);
        // Q going from 2 to 2.5 shows the wheel found the node.
        wheel (c.drawnAt.x, c.drawnAt.y, 1.0f);
        ASSERT_EQ (processor.getBands().size(), 1u);
        EXPECT_FLOAT_EQ (processor.getBands()[0].q, 2.5f);

        // The drop on the centre moves the existing band to about 632 Hz instead of adding one.
        drag (c.drawnAt.x, c.drawnAt.y, plotCentreX, plotCentreY);
        ASSERT_EQ (processor.getBands().size(), 1u) << "picked up, not added to";
        EXPECT_FLOAT_EQ (processor.getBands()[0].frequencyHz, middleFrequency);

        // Restored because the drag moved the band off the edge.
        reopenWith (c.band);
        doubleClick (c.drawnAt.x, c.drawnAt.y);
        EXPECT_TRUE (processor.getBands().empty());
    }
}

// Pick-up and removal reach past the plot into the header, where a press on empty space adds
// nothing.
TEST_F (BandGestures, NodeOnThePlotsEdgeIsTakenFromBesideThePlotWithinItsTolerances)
{
    processor.setBands ({ peakBand (1000.0f, 30.0f) });
    closeEditor();
    openEditor();

    // Ten pixels above the plot, in the header: within the pick-up tolerance.
    drag (465.0f, 14.0f, plotCentreX, plotCentreY);
    // The clamped +30 dB band was carried to the centre row, so its gain is now exactly 0.
    ASSERT_EQ (processor.getBands().size(), 1u);
    EXPECT_FLOAT_EQ (processor.getBands()[0].gainDb, 0.0f);

    processor.setBands ({ peakBand (1000.0f, 30.0f) });
    closeEditor();
    openEditor();

    // Fifteen above: the first press neither picks it up nor adds a band, the second removes it.
    doubleClick (465.0f, 9.0f);
    EXPECT_TRUE (processor.getBands().empty());
}

// A disabled band keeps its place in the list, but presses over it act as if the plot were empty
// there.
TEST_F (BandGestures, DisabledBandHasNoNodeAndTakesNoGesture)
{
    auto disabled = peakBand (1000.0f, 0.0f, 2.0f);
    disabled.enabled = false;
    processor.setBands ({ disabled });
    closeEditor();
    openEditor();
    const auto where = nodeOf (disabled);

    wheel (where.x, where.y, 1.0f);
    // Q stays 2: the wheel found no node.
    EXPECT_FLOAT_EQ (processor.getBands()[0].q, 2.0f);

    // The double-click's first press adds a band, which its second removes again.
    doubleClick (where.x, where.y);
    ASSERT_EQ (processor.getBands().size(), 1u);
    EXPECT_FALSE (processor.getBands()[0].enabled);

    // The press adds a second band; the disabled one stays first and unchanged.
    drag (where.x, where.y, 300.0f, 200.0f);
    const auto bands = processor.getBands();
    ASSERT_EQ (bands.size(), 2u);
    EXPECT_FLOAT_EQ (bands[0].frequencyHz, 1000.0f);
    EXPECT_FALSE (bands[0].enabled);
}

// The pick-up area is a box, not a circle. The node sits near (465.4, 251), and (454, 262) is
// about 11 off on each axis and over 15 away diagonally, yet it is taken; 12.4 off in x or 12 off
// in y is not.
TEST_F (BandGestures, PickUpNeedsThePointerWithinTwelvePixelsOfTheNode)
{
    for (auto [x, y, picksUp] : { std::tuple (454.0f, 262.0f, true), std::tuple (453.0f, 251.0f, false), std::tuple (470.0f, 239.0f, false) })
    {
        processor.setBands ({ peakBand (1000.0f, 0.0f) });
        closeEditor();
        openEditor();

        // Sent separately so no release comes before the drag; a missed pick-up leaves the press's
        // new band, giving two bands.
        press (x, y);
        editor->mouseDrag (mouseAt (300.0f, 200.0f));
        editor->mouseUp (mouseAt (300.0f, 200.0f));

        const auto bands = processor.getBands();
        EXPECT_EQ (bands.size(), picksUp ? 1u : 2u) << x << "," << y;
        // The 1000 Hz band stays first, so its frequency changes only if it was picked up.
        EXPECT_EQ (bands[0].frequencyHz != 1000.0f, picksUp) << x << "," << y;
    }
}

// A held band follows the pointer over other nodes and is clamped to the plot's corners when the
// pointer leaves it. It keeps its Q and its index.
TEST_F (BandGestures, DragHoldsTheBandInsideThePlotAndKeepsItsPlaceInTheList)
{
    processor.setBands ({ peakBand (100.0f, 0.0f, 3.0f), peakBand (1000.0f, 0.0f, 2.0f), peakBand (5000.0f, 0.0f) });
    closeEditor();
    openEditor();

    const auto node = nodeOf (processor.getBands()[1]);
    press (node.x, node.y);

    // Over the first band's node, then beyond each corner of the plot.
    const auto firstNode = nodeOf (processor.getBands()[0]);
    editor->mouseDrag (mouseAt (firstNode.x, firstNode.y));
    // Passing over band 0's node does not hand the drag to it.
    EXPECT_NEAR (processor.getBands()[1].frequencyHz, 100.0f, 1.0f);

    // Points beyond the top-left and bottom-right corners clamp to 20 Hz at +18 dB and 20 kHz at
    // -18 dB.
    for (auto [x, y, hz, db] : { std::tuple (-50.0f, -50.0f, 20.0f, 18.0f), std::tuple (900.0f, 600.0f, 20000.0f, -18.0f) })
    {
        editor->mouseDrag (mouseAt (x, y));
        const auto bands = processor.getBands();
        ASSERT_EQ (bands.size(), 3u);
        EXPECT_NEAR (bands[1].frequencyHz, hz, hz * 1.0e-5f);
        EXPECT_FLOAT_EQ (bands[1].gainDb, db);
        EXPECT_FLOAT_EQ (bands[1].q, 2.0f);
        EXPECT_FLOAT_EQ (bands[0].frequencyHz, 100.0f);
        EXPECT_FLOAT_EQ (bands[2].frequencyHz, 5000.0f);
    }

    // The release ends the pick-up: a later drag moves nothing.
    editor->mouseUp (mouseAt (900.0f, 600.0f));
    const auto before = processor.getBands();
    editor->mouseDrag (mouseAt (300.0f, 300.0f));
    EXPECT_EQ (processor.getBands()[1].frequencyHz, before[1].frequencyHz);
}

// The drag that follows the adding press does not move the new band, so it stays at x 300's
// frequency.
TEST_F (BandGestures, AddedBandIsNotPickedUpByItsOwnPress)
{
    press (300.0f, 200.0f);
    editor->mouseDrag (mouseAt (500.0f, 300.0f));
    editor->mouseUp (mouseAt (500.0f, 300.0f));

    ASSERT_EQ (processor.getBands().size(), 1u);
    EXPECT_FLOAT_EQ (processor.getBands()[0].frequencyHz, editor->xToFrequency (300.0f));
}

// Removal reaches 16 pixels, wider than the 12 for pick-up. When several nodes are in reach, the
// earliest in the list goes.
TEST_F (BandGestures, DoubleClickRemovesTheEarliestBandWithinSixteenPixels)
{
    // On empty space: the first press adds a band, the second removes it again.
    doubleClick (300.0f, 200.0f);
    EXPECT_TRUE (processor.getBands().empty());

    // Within 16 but not 12 of a node: the node is replaced by a new band at the pointer.
    processor.setBands ({ peakBand (1000.0f, 6.0f, 3.0f), peakBand (5000.0f, -6.0f) });
    closeEditor();
    openEditor();
    const auto node = nodeOf (processor.getBands()[0]);
    // Off by 14: the first press misses the pick-up box and adds a band, and the second reaches
    // the old node, which comes before the new band in the list.
    doubleClick (node.x + 14.0f, node.y);

    auto bands = processor.getBands();
    ASSERT_EQ (bands.size(), 2u);
    EXPECT_FLOAT_EQ (bands[0].frequencyHz, 5000.0f);
    EXPECT_FLOAT_EQ (bands[1].frequencyHz, editor->xToFrequency (std::round (node.x + 14.0f)));
    // A new band starts at Q 1, not the removed band's 3.
    EXPECT_FLOAT_EQ (bands[1].q, 1.0f);

    // Overlapping nodes: the earliest in the list goes.
    processor.setBands ({ peakBand (1000.0f, 0.0f), peakBand (1050.0f, 0.0f) });
    closeEditor();
    openEditor();
    // 1050 Hz lies about 5 pixels right of 1000 Hz, so a count-2 press on it still removes the
    // earlier band.
    click (editor->frequencyToX (1050.0f), plotCentreY, 2);
    bands = processor.getBands();
    ASSERT_EQ (bands.size(), 1u);
    EXPECT_FLOAT_EQ (bands[0].frequencyHz, 1050.0f);

    // Away from every node nothing happens.
    click (700.0f, 400.0f, 2);
    EXPECT_EQ (processor.getBands().size(), 1u);
}

// The count-1 press adds a band, the count-3 press picks it up, the drag moves it and the count-2
// press at its new place removes it, whatever the button or modifiers.
TEST_F (BandGestures, ButtonsModifiersAndTripleClicksActLikeAPlainPress)
{
    const juce::ModifierKeys variants[] = { juce::ModifierKeys::rightButtonModifier,
                                            juce::ModifierKeys::middleButtonModifier | juce::ModifierKeys::shiftModifier,
                                            juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier };

    for (const auto& modifiers : variants)
    {
        processor.setBands ({});
        closeEditor();
        openEditor();

        press (300.0f, 200.0f, 1, modifiers);
        press (300.0f, 200.0f, 3, modifiers);
        editor->mouseDrag (mouseAt (310.0f, 210.0f));
        press (310.0f, 210.0f, 2, modifiers);
        EXPECT_TRUE (processor.getBands().empty()) << modifiers.getRawFlags();
    }
}

// Q moves 0.5 per wheel unit, clamped to 0.1 to 10. The wheel acts only within reach of a node: 15
// pixels off in x works, 17 does not.
TEST_F (BandGestures, WheelChangesQWithinItsLimitsOnlyOverANode)
{
    processor.setBands ({ peakBand (1000.0f, 0.0f, 9.8f) });
    closeEditor();
    openEditor();
    const auto node = nodeOf (processor.getBands()[0]);

    struct Step { float dx, deltaY, expectedQ; };
    // 9.8 + 0.5 clamps to 10 and stays there; 10 - 0.1 gives 9.9; the step 17 off leaves 9.9; 9.9
    // - 15 clamps to 0.1 and stays there.
    const Step steps[] = { { 15.0f, 1.0f, 10.0f }, { 0.0f, 1.0f, 10.0f }, { 0.0f, -0.2f, 9.9f }, { 17.0f, -5.0f, 9.9f }, { 0.0f, -30.0f, 0.1f }, { 0.0f, -1.0f, 0.1f } };

    for (const auto& step : steps)
    {
        wheel (node.x + step.dx, node.y, step.deltaY);
        EXPECT_FLOAT_EQ (processor.getBands()[0].q, step.expectedQ) << step.dx << " " << step.deltaY;
    }
}

// While bypassed, only a drag event re-engages the chain; a pick-up and release, a drag after
// release, a wheel off any node and a count-2 press off any node leave it off.
TEST_F (BandGestures, PickUpAndReleaseDoNotCommit)
{
    // Adding a band engages the chain, so BYPASS has something to suspend.
    click (300.0f, 200.0f);
    bypassButton().onClick();
    ASSERT_FALSE (processor.isEqActive());

    // Lands on the band just added, so it only picks it up.
    click (300.0f, 200.0f);
    editor->mouseDrag (mouseAt (300.0f, 200.0f)); // released already: nothing to drag
    wheel (700.0f, 450.0f, 1.0f);
    click (700.0f, 450.0f, 2);
    EXPECT_FALSE (processor.isEqActive());

    press (300.0f, 200.0f);
    // Re-engages even though the pointer has not moved.
    editor->mouseDrag (mouseAt (300.0f, 200.0f));
    EXPECT_TRUE (processor.isEqActive());
}

// The host learns of each finished edit through the processor, as JUCE's plug-in wrapper listens to it.
struct EditNotices : OpenEditorFixture
{
    // Counts only notices flagged as non-parameter state changes.
    struct Counter final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            heard += details.nonParameterStateChanged ? 1 : 0;
        }

        int heard = 0;
    };

    // The destructor closes the editor before removing the listener, so a notice sent on closing
    // is still counted.
    EditNotices() { processor.addListener (&counter); }

    ~EditNotices() override
    {
        closeEditor();
        processor.removeListener (&counter);
    }

    // The chain is active only with bands and not suspended; the count is zeroed after opening so
    // only the gesture is counted.
    void reopenWith (const std::vector<QavoProcessor::EQBand>& bands, bool suspended)
    {
        closeEditor();
        processor.setBands (bands);
        processor.setEqActive (! bands.empty() && ! suspended);
        openEditor();
        counter.heard = 0;
    }

    // Ticks until a waiting wheel step is told; ticks on a while longer when none is.
    void tickUntilTold()
    {
        // Gives up after 50 rounds of a 10 ms sleep and a tick.
        const auto before = counter.heard;

        for (int i = 0; i < 50 && counter.heard == before; ++i)
        {
            juce::Thread::sleep (10);
            tick();
        }
    }

    Counter counter;
};

struct NoticeCase
{
    const char* name;
    std::vector<QavoProcessor::EQBand> bands;
    bool suspended;
    std::function<void()> gesture;
    int expectedNotices;
};

// Each gesture that changes bands or bypass state is told once, at its end. A press or drag that
// changes nothing is not told, and a double-click on empty plot is told twice, for its add and its
// remove.
TEST_F (EditNotices, EachFinishedEditIsToldOnce)
{
    // A band exactly on a pixel, so that a drag can bring it back where it began.
    const auto onPixel = peakBand (editor->xToFrequency (465.0f), 0.0f);
    const auto node = nodeOf (peakBand (1000.0f, 0.0f));

    const NoticeCase cases[] = {
        { "press adding a band", {}, false, [&] { click (300.0f, 200.0f); }, 1 },
        { "press beside the plot", {}, false, [&] { click (760.0f, 20.0f); }, 0 },
        { "press on a node", { peakBand (1000.0f, 0.0f) }, false, [&] { click (node.x, node.y); }, 0 },
        { "drag of many moves", { peakBand (1000.0f, 0.0f) }, false, [&]
          {
              press (node.x, node.y);

              for (int i = 1; i <= 10; ++i)
                  editor->mouseDrag (mouseAt (node.x + 10.0f * static_cast<float> (i), node.y - 5.0f * static_cast<float> (i)));

              EXPECT_EQ (counter.heard, 0) << "told before the release";
              editor->mouseUp (mouseAt (node.x + 100.0f, node.y - 50.0f));
          }, 1 },
        { "drag that ends where it began", { onPixel }, false, [&]
          {
              // Returns to the start pixel; with the chain not suspended, nothing has changed.
              press (465.0f, 251.0f);
              editor->mouseDrag (mouseAt (500.0f, 200.0f));
              editor->mouseDrag (mouseAt (465.0f, 251.0f));
              editor->mouseUp (mouseAt (465.0f, 251.0f));
          }, 0 },
        { "drag that ends where it began, bringing suspended bands back", { onPixel }, true, [&] { drag (465.0f, 251.0f, 465.0f, 251.0f); }, 1 },
        { "press adding a band, dragged on", {}, false, [&] { drag (300.0f, 200.0f, 400.0f, 300.0f); }, 1 },
        { "double-click on a node", { peakBand (1000.0f, 0.0f) }, false, [&] { doubleClick (node.x, node.y); }, 1 },
        { "double-click on empty plot adds and removes", {}, false, [&] { doubleClick (300.0f, 200.0f); }, 2 },
        { "double-click beside the plot", {}, false, [&] { doubleClick (760.0f, 20.0f); }, 0 },
        { "wheel away from nodes", { peakBand (1000.0f, 0.0f) }, false, [&] { wheel (700.0f, 400.0f, 1.0f); tickUntilTold(); }, 0 },
        { "CLEAR", { peakBand (1000.0f, 0.0f) }, false, [&] { clearButton().onClick(); }, 1 },
        { "BYPASS", { peakBand (1000.0f, 0.0f) }, false, [&] { bypassButton().onClick(); }, 1 },
        { "BYPASS while suspended", { peakBand (1000.0f, 0.0f) }, true, [&] { bypassButton().onClick(); }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        reopenWith (c.bands, c.suspended);
        c.gesture();
        // Lets any deferred notice arrive before counting.
        tick (3);
        EXPECT_EQ (counter.heard, c.expectedNotices);
    }
}

// Wheel steps are told later on a tick, a quick run as one notice, and a step still waiting is
// told when the editor closes.
TEST_F (EditNotices, QuickRunOfWheelStepsIsToldOnceAndNeverLost)
{
    reopenWith ({ peakBand (1000.0f, 0.0f) }, false);
    const auto node = nodeOf (peakBand (1000.0f, 0.0f));

    for (int i = 0; i < 3; ++i)
        wheel (node.x, node.y, 0.2f);

    tickUntilTold();
    EXPECT_EQ (counter.heard, 1);
    tickUntilTold();
    EXPECT_EQ (counter.heard, 1) << "ticks alone tell nothing more";

    // A step still waiting when the editor closes is told then.
    wheel (node.x, node.y, 0.2f);
    closeEditor();
    EXPECT_EQ (counter.heard, 2);
}

// Spectrum updates, a restored host state, a new sample rate and reopening the editor all go
// untold.
TEST_F (EditNotices, NothingButAnEditIsTold)
{
    reopenWith ({ peakBand (1000.0f, 6.0f) }, false);

    setSpectrum ([] (int k) { return 100.0f / static_cast<float> (1 + k); });
    tick (20);

    QavoProcessor other;
    other.setBands ({ peakBand (200.0f, -3.0f) });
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

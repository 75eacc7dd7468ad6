#include "editor/BandGestures.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using engine_test::peak;

namespace
{
const auto plot = PlotGeometry::forEditorSize (800, 500);
const juce::Point<float> plotCentre { 402.0f, 267.0f };
const float middleFrequency = 20.0f * std::sqrt (1000.0f);

Band disabled (Band band)
{
    band.enabled = false;
    return band;
}

enum class Press
{
    missed,
    pickedUp,
    added
};

// The gestures over a list of their own, each edit they work out applied as the project applies it.
class EditedBands
{
public:
    explicit EditedBands (std::vector<Band> bands) : state { std::move (bands), true } {}

    const std::vector<Band>& bands() const { return state.bands; }

    void replaceBands (std::vector<Band> bands)
    {
        state.bands = std::move (bands);
        gestures.letGo();
    }

    Press press (juce::Point<float> position, const PlotGeometry& geometry, bool fine = false)
    {
        atPickUp = state.bands;

        if (apply (gestures.press (state.bands, position, geometry, fine)))
            return Press::added;

        return gestures.hasBandInHand() ? Press::pickedUp : Press::missed;
    }

    bool dragTo (juce::Point<float> position, const PlotGeometry& geometry, bool fine = false)
    {
        const auto move = gestures.dragTo (position, geometry, fine);
        return move.has_value() && apply (*move);
    }

    bool hasBandInHand() const { return gestures.hasBandInHand(); }

    // Whether the band let go of ends somewhere other than where it was picked up: the drag left a step.
    bool release()
    {
        const auto moved = gestures.hasBandInHand() && state.bands != atPickUp;
        gestures.letGo();
        return moved;
    }

    // The second press of a double-click.
    bool doubleClick (juce::Point<float> position, const PlotGeometry& geometry)
    {
        return apply (gestures.doubleClick (state.bands, position, geometry));
    }

    bool wheel (juce::Point<float> position, float deltaY, const PlotGeometry& geometry, bool fine = false)
    {
        return apply (BandGestures::wheel (state.bands, position, deltaY, geometry, fine));
    }

    std::optional<BandGestures::MenuSpot> menuAt (juce::Point<float> position, const PlotGeometry& geometry) const
    {
        return BandGestures::menuAt (state.bands, position, geometry);
    }

    bool choose (const BandGestures::MenuSpot& spot, int chosenId)
    {
        return apply (gestures.choose (state.bands, spot, chosenId));
    }

private:
    // True for any edit, even one the range leaves without effect, as a wheel turned past a limit.
    bool apply (const std::optional<BandEdit>& edit)
    {
        if (! edit.has_value())
            return false;

        if (const auto after = edit->appliedTo (state))
            state = *after;

        return true;
    }

    BandState state;
    std::vector<Band> atPickUp;
    BandGestures gestures;
};
} // namespace

struct PressCase
{
    const char* name;
    float x, y;
    bool adds;
    float expectedHz, expectedDb;
};

// Points named for what the 800 x 500 editor shows there.
TEST (BandGestures, PressOnThePlotAddsABellAtThePointerAndAPressBesideItNone)
{
    const PressCase cases[] = {
        { "plot centre", 402.0f, 267.0f, true, middleFrequency, 0.0f },
        { "top-left corner of the plot", 44.0f, 56.0f, true, 20.0f, 18.0f },
        { "bottom-right corner of the plot", 760.0f, 478.0f, true, 20000.0f, -18.0f },
        { "below the header, above the plot", 575.0f, 48.0f, false, 0.0f, 0.0f },
        { "right of BYPASS", 760.0f, 20.0f, false, 0.0f, 0.0f },
        { "between CLEAR and BYPASS, above the plot", 575.0f, 15.0f, false, 0.0f, 0.0f },
        { "beside the title", 290.0f, 12.0f, false, 0.0f, 0.0f },
        { "label strip under the plot", 400.0f, 490.0f, false, 0.0f, 0.0f },
        { "just left of the plot", 43.0f, 267.0f, false, 0.0f, 0.0f },
        { "just right of the plot", 789.0f, 267.0f, false, 0.0f, 0.0f },
        { "just above the plot", 400.0f, 55.0f, false, 0.0f, 0.0f },
        { "just below the plot", 400.0f, 479.0f, false, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditedBands gestures ({});

        EXPECT_EQ (gestures.press ({ c.x, c.y }, plot), c.adds ? Press::added : Press::missed);
        ASSERT_EQ (gestures.bands().size(), c.adds ? 1u : 0u);

        if (c.adds)
        {
            const auto& added = gestures.bands()[0];
            EXPECT_NEAR (added.frequencyHz, c.expectedHz, c.expectedHz * 1.0e-5f);
            EXPECT_NEAR (added.gainDb, c.expectedDb, 1.0e-4f);
            EXPECT_FLOAT_EQ (added.q, 1.0f);
            EXPECT_EQ (added.shape, Band::Bell);
            EXPECT_TRUE (added.enabled);
        }
    }
}

// Bands restored from a state beyond the plot's range, drawn on its edges.
struct OffRangeCase
{
    const char* name;
    Band band;
    juce::Point<float> drawnAt;
};

TEST (BandGestures, EveryGestureTakesANodeWhereItIsDrawn)
{
    const OffRangeCase cases[] = {
        { "25 kHz", peak (25000.0f, 0.0f, 2.0f), { 760.0f, 267.0f } },
        { "+30 dB", peak (1000.0f, 30.0f, 2.0f), { 449.5f, 56.0f } },
        { "10 Hz at -30 dB", peak (10.0f, -30.0f, 2.0f), { 44.0f, 478.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditedBands gestures ({ c.band });

        EXPECT_TRUE (gestures.wheel (c.drawnAt, 1.0f, plot));
        EXPECT_FLOAT_EQ (gestures.bands()[0].q, 2.5f);

        EXPECT_EQ (gestures.press (c.drawnAt, plot), Press::pickedUp);
        gestures.dragTo (plotCentre, plot);
        gestures.release();
        ASSERT_EQ (gestures.bands().size(), 1u);
        EXPECT_FLOAT_EQ (gestures.bands()[0].frequencyHz, middleFrequency);

        gestures.replaceBands ({ c.band });
        EXPECT_TRUE (gestures.doubleClick (c.drawnAt, plot));
        EXPECT_TRUE (gestures.bands().empty());
    }
}

TEST (BandGestures, NodeOnThePlotsEdgeIsTakenFromBesideThePlotWithinItsTolerances)
{
    // Ten pixels above the plot: within the pick-up tolerance.
    EditedBands gestures ({ peak (1000.0f, 30.0f) });
    EXPECT_EQ (gestures.press ({ 449.5f, 46.0f }, plot), Press::pickedUp);
    gestures.dragTo (plotCentre, plot);
    EXPECT_FLOAT_EQ (gestures.bands()[0].gainDb, 0.0f);

    // Fifteen above: a press neither picks it up nor adds a band, but it is within reach of a removal.
    gestures.replaceBands ({ peak (1000.0f, 30.0f) });
    EXPECT_EQ (gestures.press ({ 449.5f, 41.0f }, plot), Press::missed);
    EXPECT_TRUE (gestures.doubleClick ({ 449.5f, 41.0f }, plot));
    EXPECT_TRUE (gestures.bands().empty());
}

// A switched-off band is drawn where it would act and answers every gesture there, staying off.
TEST (BandGestures, SwitchedOffBandTakesEveryGesture)
{
    const auto off = disabled (peak (1000.0f, 0.0f, 2.0f));
    const auto where = plot.nodeCentre (off);
    EditedBands gestures ({ off });

    EXPECT_TRUE (gestures.wheel (where, 1.0f, plot));
    EXPECT_FLOAT_EQ (gestures.bands()[0].q, 2.5f);

    EXPECT_EQ (gestures.press (where, plot), Press::pickedUp);
    EXPECT_TRUE (gestures.dragTo ({ 300.0f, 200.0f }, plot));
    EXPECT_TRUE (gestures.release());
    ASSERT_EQ (gestures.bands().size(), 1u);
    EXPECT_FALSE (gestures.bands()[0].enabled);
    EXPECT_FLOAT_EQ (gestures.bands()[0].frequencyHz, plot.xToFrequency (300.0f));

    EXPECT_TRUE (gestures.doubleClick ({ 300.0f, 200.0f }, plot));
    EXPECT_TRUE (gestures.bands().empty());
}

// A cut's filter has no gain, so its node stays on the 0 dB line whatever the band's gain field holds.
TEST (BandGestures, CutIsTakenOnTheZeroDbLineAndFollowsThePointerOnlyInFrequency)
{
    for (const auto shape : { Band::LowCut, Band::HighCut })
    {
        SCOPED_TRACE (shape);
        const Band cut { 1000.0f, 9.0f, 0.71f, shape, true };
        const juce::Point<float> onZeroLine { plot.frequencyToX (1000.0f), plotCentre.y };
        EditedBands gestures ({ cut });

        EXPECT_EQ (plot.nodeCentre (cut), onZeroLine);
        EXPECT_EQ (gestures.press ({ onZeroLine.x, plot.gainToY (9.0f) }, plot), Press::added) << "where the gain would put it";
        gestures.replaceBands ({ cut });
        ASSERT_EQ (gestures.press (onZeroLine, plot), Press::pickedUp);

        // Straight up the plot: nothing a cut shows changes, so nothing was edited.
        gestures.dragTo ({ onZeroLine.x, 60.0f }, plot);
        EXPECT_FLOAT_EQ (gestures.bands()[0].gainDb, 9.0f);
        EXPECT_EQ (plot.nodeCentre (gestures.bands()[0]), onZeroLine);

        gestures.dragTo ({ 300.0f, 60.0f }, plot);
        EXPECT_TRUE (gestures.release());
        EXPECT_FLOAT_EQ (gestures.bands()[0].frequencyHz, plot.xToFrequency (300.0f));
        EXPECT_FLOAT_EQ (gestures.bands()[0].gainDb, 9.0f);
        EXPECT_EQ (plot.nodeCentre (gestures.bands()[0]).y, plotCentre.y);

        gestures.replaceBands ({ cut });
        gestures.press (onZeroLine, plot);
        gestures.dragTo ({ onZeroLine.x, 400.0f }, plot);
        EXPECT_FALSE (gestures.release()) << "a vertical drag alone";
    }
}

TEST (BandGestures, PickUpNeedsThePointerWithinTwelvePixelsOfTheNode)
{
    for (auto [x, y, picksUp] : { std::tuple (438.4f, 278.0f, true), std::tuple (437.4f, 267.0f, false), std::tuple (454.4f, 255.0f, false) })
    {
        EditedBands gestures ({ peak (1000.0f, 0.0f) });

        EXPECT_EQ (gestures.press ({ x, y }, plot), picksUp ? Press::pickedUp : Press::added) << x << "," << y;
        EXPECT_EQ (gestures.dragTo ({ 300.0f, 200.0f }, plot), picksUp) << x << "," << y;
        EXPECT_EQ (gestures.bands()[0].frequencyHz != 1000.0f, picksUp) << x << "," << y;
    }
}

TEST (BandGestures, DragHoldsTheBandInsideThePlotAndKeepsItsPlaceInTheList)
{
    EditedBands gestures ({ peak (100.0f, 0.0f, 3.0f), peak (1000.0f, 0.0f, 2.0f), peak (5000.0f, 0.0f) });
    ASSERT_EQ (gestures.press (plot.nodeCentre (gestures.bands()[1]), plot), Press::pickedUp);

    // Over the first band's node, then beyond each corner of the plot.
    gestures.dragTo (plot.nodeCentre (gestures.bands()[0]), plot);
    EXPECT_NEAR (gestures.bands()[1].frequencyHz, 100.0f, 1.0f);

    for (auto [x, y, hz, db] : { std::tuple (-50.0f, -50.0f, 20.0f, 18.0f), std::tuple (900.0f, 600.0f, 20000.0f, -18.0f) })
    {
        EXPECT_TRUE (gestures.dragTo ({ x, y }, plot));
        const auto& bands = gestures.bands();
        ASSERT_EQ (bands.size(), 3u);
        EXPECT_NEAR (bands[1].frequencyHz, hz, hz * 1.0e-5f);
        EXPECT_FLOAT_EQ (bands[1].gainDb, db);
        EXPECT_FLOAT_EQ (bands[1].q, 2.0f);
        EXPECT_FLOAT_EQ (bands[0].frequencyHz, 100.0f);
        EXPECT_FLOAT_EQ (bands[2].frequencyHz, 5000.0f);
    }

    // The release ends the pick-up: a later drag moves nothing.
    gestures.release();
    const auto before = gestures.bands();
    EXPECT_FALSE (gestures.dragTo ({ 300.0f, 300.0f }, plot));
    EXPECT_EQ (gestures.bands()[1].frequencyHz, before[1].frequencyHz);
}

TEST (BandGestures, AddedBandIsNotPickedUpByItsOwnPress)
{
    EditedBands gestures ({});
    gestures.press ({ 300.0f, 200.0f }, plot);

    EXPECT_FALSE (gestures.hasBandInHand());
    EXPECT_FALSE (gestures.dragTo ({ 500.0f, 300.0f }, plot));
    ASSERT_EQ (gestures.bands().size(), 1u);
    EXPECT_FLOAT_EQ (gestures.bands()[0].frequencyHz, plot.xToFrequency (300.0f));
}

// A release counts as an edit only when the band in hand ends somewhere else.
TEST (BandGestures, ReleaseTellsWhetherTheHeldBandMoved)
{
    // A band exactly on a pixel column, so that a drag can bring it back where it began.
    const auto onPixel = peak (plot.xToFrequency (465.0f), 0.0f);
    const juce::Point<float> node { 465.0f, 267.0f };

    struct Case { const char* name; std::vector<juce::Point<float>> dragsTo; bool moved; };
    const Case cases[] = {
        { "picked up and let go", {}, false },
        { "dragged away", { { 500.0f, 200.0f } }, true },
        { "dragged away and back", { { 500.0f, 200.0f }, node }, false },
    };

    for (const auto& c : cases)
    {
        EditedBands gestures ({ onPixel });
        ASSERT_EQ (gestures.press (node, plot), Press::pickedUp) << c.name;

        for (const auto& point : c.dragsTo)
            gestures.dragTo (point, plot);

        EXPECT_EQ (gestures.release(), c.moved) << c.name;
        EXPECT_FALSE (gestures.release()) << c.name << ": nothing is in hand any more";
    }
}

TEST (BandGestures, RemovalTakesTheEarliestBandWithinSixteenPixels)
{
    // Within 16 but not 12 of a node, as when the pointer moved between the presses of a double-click.
    EditedBands gestures ({ peak (1000.0f, 6.0f, 3.0f), peak (5000.0f, -6.0f) });
    const auto besideNode = plot.nodeCentre (gestures.bands()[0]) + juce::Point<float> (14.0f, 0.0f);
    EXPECT_TRUE (gestures.doubleClick (besideNode, plot));
    ASSERT_EQ (gestures.bands().size(), 1u);
    EXPECT_FLOAT_EQ (gestures.bands()[0].frequencyHz, 5000.0f);

    // Overlapping nodes: the earliest in the list goes.
    gestures.replaceBands ({ peak (1000.0f, 0.0f), peak (1050.0f, 0.0f) });
    EXPECT_TRUE (gestures.doubleClick ({ plot.frequencyToX (1050.0f), plotCentre.y }, plot));
    ASSERT_EQ (gestures.bands().size(), 1u);
    EXPECT_FLOAT_EQ (gestures.bands()[0].frequencyHz, 1050.0f);

    // Away from every node nothing happens.
    EXPECT_FALSE (gestures.doubleClick ({ 700.0f, 400.0f }, plot));
    EXPECT_EQ (gestures.bands().size(), 1u);
}

// Both presses of a double-click land on the same spot: the first adds a band there or picks one up,
// the second removes only a band that was there before the double-click.
TEST (BandGestures, DoubleClickOnAnEmptySpotLeavesOneBandAndOnANodeRemovesIt)
{
    const auto node = plot.nodeCentre (peak (1000.0f, 6.0f, 3.0f));

    struct Case
    {
        const char* name;
        std::vector<Band> bands;
        juce::Point<float> at;
        Press first;
        std::vector<float> frequenciesAfter;
    };

    const Case cases[] = {
        { "empty plot", {}, { 300.0f, 200.0f }, Press::added, { plot.xToFrequency (300.0f) } },
        { "empty spot within reach of a node", { peak (1000.0f, 6.0f, 3.0f) }, node + juce::Point<float> (14.0f, 0.0f), Press::added,
          { 1000.0f, plot.xToFrequency (node.x + 14.0f) } },
        { "node", { peak (1000.0f, 6.0f, 3.0f), peak (5000.0f, -6.0f) }, node, Press::pickedUp, { 5000.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditedBands gestures (c.bands);

        EXPECT_EQ (gestures.press (c.at, plot), c.first);
        EXPECT_EQ (gestures.doubleClick (c.at, plot), c.first == Press::pickedUp);

        ASSERT_EQ (gestures.bands().size(), c.frequenciesAfter.size());

        for (size_t i = 0; i < c.frequenciesAfter.size(); ++i)
            EXPECT_FLOAT_EQ (gestures.bands()[i].frequencyHz, c.frequenciesAfter[i]);
    }

    // A later double-click on the band a double-click added removes it.
    EditedBands gestures ({});
    gestures.press ({ 300.0f, 200.0f }, plot);
    gestures.doubleClick ({ 300.0f, 200.0f }, plot);
    ASSERT_EQ (gestures.press ({ 300.0f, 200.0f }, plot), Press::pickedUp);
    EXPECT_TRUE (gestures.doubleClick ({ 300.0f, 200.0f }, plot));
    EXPECT_TRUE (gestures.bands().empty());
}

TEST (BandGestures, WheelChangesQWithinItsLimitsOnlyOverANode)
{
    EditedBands gestures ({ peak (1000.0f, 0.0f, 9.8f) });
    const auto node = plot.nodeCentre (gestures.bands()[0]);

    struct Step { float dx, deltaY, expectedQ; };
    const Step steps[] = { { 15.0f, 1.0f, 10.0f }, { 0.0f, 1.0f, 10.0f }, { 0.0f, -0.2f, 9.9f }, { 17.0f, -5.0f, 9.9f }, { 0.0f, -30.0f, 0.1f }, { 0.0f, -1.0f, 0.1f } };

    for (const auto& step : steps)
    {
        EXPECT_EQ (gestures.wheel (node + juce::Point<float> (step.dx, 0.0f), step.deltaY, plot), step.dx < 16.0f);
        EXPECT_FLOAT_EQ (gestures.bands()[0].q, step.expectedQ) << step.dx << " " << step.deltaY;
    }
}

TEST (BandGestures, SecondaryClickOffersTheNodesMenuOrTheEmptySpotsAndNothingBesideThePlot)
{
    const std::vector<Band> bands { peak (1000.0f, 6.0f), disabled ({ 5000.0f, 3.0f, 0.71f, Band::HighShelf, true }) };
    const EditedBands gestures (bands);

    // Within pick-up reach of a node: that band's menu, switched off or not.
    for (size_t index = 0; index < bands.size(); ++index)
    {
        const auto spot = gestures.menuAt (plot.nodeCentre (bands[index]) + juce::Point<float> (11.0f, -11.0f), plot);
        ASSERT_TRUE (spot.has_value());
        EXPECT_EQ (spot->bandIndex.value_or (99), index);
        ASSERT_EQ (spot->items.size(), BandMenu::forBand (bands, index).size());
        ASSERT_EQ (spot->items[8].text, "On");
        EXPECT_EQ (spot->items[8].ticked, bands[index].enabled);
    }

    // On a mono bus, the node's menu shows the placements without offering them.
    const auto monoSpot = BandGestures::menuAt (bands, plot.nodeCentre (bands[0]), plot, {}, true);
    ASSERT_TRUE (monoSpot.has_value());
    ASSERT_EQ (monoSpot->items[6].text, "Placement");
    EXPECT_FALSE (monoSpot->items[6].subMenu.front().enabled);

    const auto empty = gestures.menuAt ({ 300.0f, 200.0f }, plot);
    ASSERT_TRUE (empty.has_value());
    EXPECT_FALSE (empty->bandIndex.has_value());
    EXPECT_FLOAT_EQ (empty->frequencyHz, plot.xToFrequency (300.0f));
    EXPECT_FLOAT_EQ (empty->gainDb, plot.yToGain (200.0f));
    EXPECT_EQ (empty->items.size(), 7u) << "the shapes, a separator and the display choices";

    for (auto [x, y] : { std::pair (43.0f, 267.0f), std::pair (400.0f, 490.0f), std::pair (575.0f, 48.0f) })
        EXPECT_FALSE (gestures.menuAt ({ x, y }, plot).has_value()) << x << "," << y;
}

TEST (BandGestures, MenuChoiceActsOnTheBandItWasOpenedForOrAddsAtTheSpot)
{
    EditedBands gestures ({ peak (100.0f, 3.0f), peak (1000.0f, 6.0f) });
    const auto node = plot.nodeCentre (gestures.bands()[1]);

    EXPECT_TRUE (gestures.choose (*gestures.menuAt (node, plot), BandMenu::lowCut));
    EXPECT_EQ (gestures.bands()[1].shape, Band::LowCut);

    // The cut now sits on the 0 dB line, where its menu is found.
    EXPECT_FALSE (gestures.menuAt (node, plot)->bandIndex.has_value());
    const auto cutSpot = *gestures.menuAt (plot.nodeCentre (gestures.bands()[1]), plot);
    EXPECT_TRUE (gestures.choose (cutSpot, BandMenu::onOff));
    EXPECT_FALSE (gestures.bands()[1].enabled);

    // The host restored other bands while the menu was open: the choice no longer applies.
    const auto staleSpot = *gestures.menuAt (plot.nodeCentre (gestures.bands()[1]), plot);
    gestures.replaceBands ({ peak (100.0f, 3.0f), peak (1000.0f, -6.0f) });
    EXPECT_FALSE (gestures.choose (staleSpot, BandMenu::remove));
    EXPECT_EQ (gestures.bands().size(), 2u);

    const auto emptySpot = *gestures.menuAt ({ 300.0f, 200.0f }, plot);
    EXPECT_FALSE (gestures.choose (emptySpot, 0));
    EXPECT_TRUE (gestures.choose (emptySpot, BandMenu::highShelf));
    ASSERT_EQ (gestures.bands().size(), 3u);
    EXPECT_EQ (gestures.bands()[2].shape, Band::HighShelf);
    EXPECT_FLOAT_EQ (gestures.bands()[2].frequencyHz, plot.xToFrequency (300.0f));
    EXPECT_FLOAT_EQ (gestures.bands()[2].gainDb, plot.yToGain (200.0f));

    // A choice ends any pick-up, as it may have removed the band in hand.
    gestures.press (plot.nodeCentre (gestures.bands()[0]), plot);
    EXPECT_TRUE (gestures.choose (*gestures.menuAt (plot.nodeCentre (gestures.bands()[0]), plot), BandMenu::remove));
    EXPECT_FALSE (gestures.hasBandInHand());
}

// Shift held: the node moves a tenth as far as the pointer on both axes, and Q turns in tenths of a
// step. Each row drags a node by the same pointer path; the speed changes where the row says.
struct FineDragCase
{
    const char* name;
    bool fineAtPress;
    std::vector<bool> fineAtSteps;
};

TEST (BandGestures, FineDragMovesATenthAsFarAndAChangeOfSpeedMakesNoJump)
{
    const FineDragCase cases[] = {
        { "fine throughout", true, { true, true, true, true } },
        { "shift pressed during the drag", false, { false, false, true, true } },
        { "shift released during the drag", true, { true, true, false, false } },
        { "shift pressed and released", false, { false, true, true, false } },
    };

    const juce::Point<float> step { 20.0f, -10.0f };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditedBands gestures ({ peak (1000.0f, 0.0f) });
        const auto start = plot.nodeCentre (gestures.bands()[0]);
        auto pointer = start + juce::Point<float> (5.0f, 5.0f); // off the node's centre, within reach
        ASSERT_EQ (gestures.press (pointer, plot, c.fineAtPress), Press::pickedUp);

        auto expected = c.fineAtPress ? start : pointer;

        for (const auto fine : c.fineAtSteps)
        {
            pointer += step;
            expected += step * (fine ? BandGestures::fineSpeed : 1.0f);
            ASSERT_TRUE (gestures.dragTo (pointer, plot, fine));

            const auto& band = gestures.bands()[0];
            EXPECT_NEAR (plot.frequencyToX (band.frequencyHz), expected.x, 1.0e-3f);
            EXPECT_NEAR (plot.gainToY (band.gainDb), expected.y, 1.0e-3f);
        }
    }
}

// Dragged past the edge at full speed, a node held there moves finely from the edge at once.
TEST (BandGestures, FineDragFromBeyondTheEdgeStartsWhereTheNodeIsHeld)
{
    EditedBands gestures ({ peak (1000.0f, 0.0f) });
    const auto start = plot.nodeCentre (gestures.bands()[0]);
    ASSERT_EQ (gestures.press (start, plot), Press::pickedUp);

    const juce::Point<float> beyondTop { start.x, plot.area().getY() - 100.0f };
    gestures.dragTo (beyondTop, plot);
    ASSERT_FLOAT_EQ (gestures.bands()[0].gainDb, 18.0f);

    gestures.dragTo (beyondTop + juce::Point<float> (0.0f, 50.0f), plot, true);
    EXPECT_NEAR (plot.gainToY (gestures.bands()[0].gainDb), plot.area().getY() + 5.0f, 1.0e-3f);
}

TEST (BandGestures, FineWheelTurnChangesQInATenthOfTheSteps)
{
    for (const auto fine : { false, true })
    {
        EditedBands gestures ({ peak (1000.0f, 0.0f, 2.0f) });
        const auto node = plot.nodeCentre (gestures.bands()[0]);

        ASSERT_TRUE (gestures.wheel (node, 1.0f, plot, fine));
        EXPECT_FLOAT_EQ (gestures.bands()[0].q, fine ? 2.05f : 2.5f) << fine;
        ASSERT_TRUE (gestures.wheel (node, -3.0f, plot, fine));
        EXPECT_FLOAT_EQ (gestures.bands()[0].q, fine ? 1.9f : 1.0f) << fine;
    }
}

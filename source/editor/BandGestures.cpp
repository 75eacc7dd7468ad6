/*
 * Turns mouse gestures on the plot into band edits, reading the bands afresh on each call. A press
 * either picks a node up, setting the band in hand and an anchor that later drags measure from, or
 * adds a bell and remembers that it did. A double-click reads and clears that flag, so its second
 * press does not remove the band just added. Drags act only after a press that picked a band up,
 * and choose and doubleClick drop the band in hand. A menu spot carries the band as it was when
 * the menu opened, so a choice made after the list changed makes no edit.
 */
#include "BandGestures.h"
#include "NodeFootprint.h"

#include <cmath>
#include <utility>

namespace
{
// Q change per unit of wheel delta, scaled by fineSpeed on a fine turn: a delta of 1 adds 0.5 at
// full speed and 0.05 finely.
constexpr float qPerWheelUnit = 0.5f;
} // namespace

std::optional<size_t> BandGestures::bandAt (const std::vector<Band>& bands, juce::Point<float> position, float tolerance, const PlotGeometry& plot)
{
    // Scans in order and returns the first match, so where nodes overlap the earlier band wins.
    // The test is a square of half-side tolerance, not a circle: a point 0.9 tolerance off on both
    // axes still matches.
    for (size_t i = 0; i < bands.size(); ++i)
    {
        const auto offset = position - plot.nodeCentre (bands[i]);

        if (std::abs (offset.x) < tolerance && std::abs (offset.y) < tolerance)
            return i;
    }

    return std::nullopt;
}

std::optional<size_t> BandGestures::bandUnder (const std::vector<Band>& bands, juce::Point<float> position, const PlotGeometry& plot)
{
    // Presses and menus use pickUpDistance, while double-clicks and the wheel go through
    // bandInReach with NodeFootprint::reach.
    return bandAt (bands, position, NodeFootprint::pickUpDistance, plot);
}

std::optional<size_t> BandGestures::bandInReach (const std::vector<Band>& bands, juce::Point<float> position, const PlotGeometry& plot)
{
    return bandAt (bands, position, NodeFootprint::reach, plot);
}

std::optional<BandEdit> BandGestures::press (const std::vector<Band>& bands, juce::Point<float> position, const PlotGeometry& plot,
                                              bool fine)
{
    // Cleared first, so a press that misses leaves nothing in hand and no added flag left over
    // from an earlier press.
    inHand.reset();
    lastPressAdded = false;

    if (const auto index = bandUnder (bands, position, plot))
    {
        inHand = index;
        // A normal press anchors the node on the pointer, so the node jumps to it on the first
        // drag. A fine press anchors it at the node's drawn centre, so it moves on from there.
        anchor = { position, fine ? plot.nodeCentre (bands[*index]) : position, fine };
        // Seeded so that a change of speed before any drag re-anchors from the press itself.
        lastPointer = anchor.pointer;
        lastNode = anchor.node;
        return std::nullopt;
    }

    if (! plot.contains (position))
        return std::nullopt;

    // A bell, as the menu adds one.
    lastPressAdded = true;
    return BandMenu::addAtSpot (plot.xToFrequency (position.x), plot.yToGain (position.y), BandMenu::bell);
}

std::optional<BandEdit> BandGestures::dragTo (juce::Point<float> position, const PlotGeometry& plot, bool fine)
{
    if (! inHand.has_value())
        return std::nullopt;

    // From where the node is drawn, so a pointer dragged past the edge does not have to come back first.
    if (fine != anchor.fine)
        anchor = { lastPointer, plot.area().getConstrainedPoint (lastNode), fine };

    lastPointer = position;
    // Example: anchor pointer and node at (100,50), fine; the pointer moves to (120,50), so the
    // node goes to (102,50). This line does not clamp; only the re-anchor constrains the node into
    // the plot area.
    lastNode = anchor.node + (position - anchor.pointer) * (fine ? fineSpeed : 1.0f);

    return BandEdit::move (*inHand, plot.xToFrequency (lastNode.x), plot.yToGain (lastNode.y));
}

// The second press of a double-click on an empty spot lands on the band its first press added.
std::optional<BandEdit> BandGestures::doubleClick (const std::vector<Band>& bands, juce::Point<float> position, const PlotGeometry& plot)
{
    inHand.reset();
    const auto index = bandInReach (bands, position, plot);

    // std::exchange reads and clears the flag in one step, so only the first double-click after an
    // adding press is skipped. In that case the band found in reach is ignored.
    if (std::exchange (lastPressAdded, false) || ! index.has_value())
        return std::nullopt;

    return BandEdit::remove (*index);
}

std::optional<BandEdit> BandGestures::wheel (const std::vector<Band>& bands, juce::Point<float> position, float deltaY, const PlotGeometry& plot,
                                              bool fine)
{
    const auto index = bandInReach (bands, position, plot);

    if (! index.has_value())
        return std::nullopt;

    // The new Q is not limited here: a deltaY of 0.2 on a Q of 1 gives 1.1 at full speed and 1.01
    // finely.
    return BandEdit::setQ (*index, bands[*index].q + qPerWheelUnit * (fine ? fineSpeed : 1.0f) * deltaY);
}

std::optional<BandGestures::MenuSpot> BandGestures::menuAt (const std::vector<Band>& bands, juce::Point<float> position, const PlotGeometry& plot,
                                                            const DisplayChoices& choices, bool monoBus)
{
    if (const auto index = bandUnder (bands, position, plot))
        return MenuSpot { index, bands[*index], 0.0f, 0.0f, BandMenu::forBand (bands, *index, monoBus) };

    if (! plot.contains (position))
        return std::nullopt;

    // An empty spot stores the pointer's frequency and gain. A shape chosen later is then added
    // where the click was, not where the pointer has moved since.
    return MenuSpot { std::nullopt, {}, plot.xToFrequency (position.x), plot.yToGain (position.y), BandMenu::forEmptySpot (bands, choices) };
}

std::optional<BandEdit> BandGestures::choose (const std::vector<Band>& bands, const MenuSpot& spot, int chosenId)
{
    inHand.reset();

    // No band index means the menu was opened on an empty spot, so the id is read as a shape to
    // add.
    if (! spot.bandIndex.has_value())
        return BandMenu::addAtSpot (spot.frequencyHz, spot.gainDb, chosenId);

    const auto index = bandOf (bands, spot);

    if (! index.has_value())
        return std::nullopt;

    return BandMenu::editOf (bands, *index, chosenId);
}

std::optional<size_t> BandGestures::bandOf (const std::vector<Band>& bands, const MenuSpot& spot)
{
    // A spot goes stale in three ways: it has no index, its index is past the end, or the band at
    // that index no longer compares equal to the one captured when the menu opened.
    if (! spot.bandIndex.has_value() || *spot.bandIndex >= bands.size() || bands[*spot.bandIndex] != spot.bandAtOpening)
        return std::nullopt;

    return spot.bandIndex;
}

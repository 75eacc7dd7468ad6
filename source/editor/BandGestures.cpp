#include "BandGestures.h"
#include "model/BandRange.h"

#include <cmath>

namespace
{
// A press picks up a node a little nearer than a double-click or the wheel reach one.
constexpr float pickUpTolerance = 12.0f;
constexpr float reachTolerance = 16.0f;
constexpr float qPerWheelUnit = 0.5f;

bool sameBand (const Band& a, const Band& b)
{
    return juce::exactlyEqual (a.frequencyHz, b.frequencyHz) && juce::exactlyEqual (a.gainDb, b.gainDb)
        && juce::exactlyEqual (a.q, b.q) && a.type == b.type && a.enabled == b.enabled;
}
} // namespace

BandGestures::BandGestures (std::vector<Band> bands) : list (std::move (bands))
{
}

void BandGestures::replaceBands (std::vector<Band> bands)
{
    list = std::move (bands);
    held.reset();
}

std::optional<size_t> BandGestures::bandAt (juce::Point<float> position, float tolerance, const PlotGeometry& plot) const
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto offset = position - plot.nodeCentre (list[i]);

        if (std::abs (offset.x) < tolerance && std::abs (offset.y) < tolerance)
            return i;
    }

    return std::nullopt;
}

BandGestures::Press BandGestures::press (juce::Point<float> position, const PlotGeometry& plot)
{
    if (const auto index = bandAt (position, pickUpTolerance, plot))
    {
        held = index;
        heldAtPickUp = list[*index];
        return Press::pickedUp;
    }

    if (! plot.contains (position))
        return Press::missed;

    // A bell, as the menu adds one.
    BandMenu::applyAtSpot (list, plot.xToFrequency (position.x), plot.yToGain (position.y), BandMenu::bell);
    return Press::added;
}

bool BandGestures::dragTo (juce::Point<float> position, const PlotGeometry& plot)
{
    if (! held.has_value())
        return false;

    auto& band = list[*held];
    band.frequencyHz = BandRange::frequencyHz.hold (plot.xToFrequency (position.x));

    if (band.usesGain())
        band.gainDb = BandRange::gainDb.hold (plot.yToGain (position.y));

    return true;
}

bool BandGestures::release()
{
    if (! held.has_value())
        return false;

    const auto& band = list[*held];
    const auto moved = ! juce::exactlyEqual (band.frequencyHz, heldAtPickUp.frequencyHz)
                    || ! juce::exactlyEqual (band.gainDb, heldAtPickUp.gainDb);
    held.reset();
    return moved;
}

bool BandGestures::removeAt (juce::Point<float> position, const PlotGeometry& plot)
{
    const auto index = bandAt (position, reachTolerance, plot);

    if (! index.has_value())
        return false;

    list.erase (list.begin() + static_cast<std::ptrdiff_t> (*index));
    held.reset();
    return true;
}

bool BandGestures::wheel (juce::Point<float> position, float deltaY, const PlotGeometry& plot)
{
    const auto index = bandAt (position, reachTolerance, plot);

    if (! index.has_value())
        return false;

    auto& band = list[*index];
    band.q = BandRange::q.hold (band.q + qPerWheelUnit * deltaY);
    return true;
}

void BandGestures::clear()
{
    list.clear();
    held.reset();
}

std::optional<BandGestures::MenuSpot> BandGestures::menuAt (juce::Point<float> position, const PlotGeometry& plot) const
{
    if (const auto index = bandAt (position, pickUpTolerance, plot))
        return MenuSpot { index, list[*index], 0.0f, 0.0f, BandMenu::forBand (list, *index) };

    if (! plot.contains (position))
        return std::nullopt;

    return MenuSpot { std::nullopt, {}, plot.xToFrequency (position.x), plot.yToGain (position.y), BandMenu::forEmptySpot (list) };
}

bool BandGestures::choose (const MenuSpot& spot, int chosenId)
{
    held.reset();

    if (! spot.bandIndex.has_value())
        return BandMenu::applyAtSpot (list, spot.frequencyHz, spot.gainDb, chosenId);

    const auto index = *spot.bandIndex;

    if (index >= list.size() || ! sameBand (list[index], spot.bandAtOpening))
        return false;

    return BandMenu::applyToBand (list, index, chosenId);
}

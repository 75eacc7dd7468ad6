#include "BandGestures.h"

#include <cmath>

namespace
{
// A press picks up a node a little nearer than a double-click or the wheel reach one.
constexpr float pickUpTolerance = 12.0f;
constexpr float reachTolerance = 16.0f;
constexpr float lowestQ = 0.1f;
constexpr float highestQ = 10.0f;
constexpr float qPerWheelUnit = 0.5f;

Band bellAt (juce::Point<float> position, const PlotGeometry& plot)
{
    Band band;
    band.frequencyHz = plot.xToFrequency (position.x);
    band.gainDb = plot.yToGain (position.y);
    band.q = 1.0f;
    band.type = Band::Peak;
    band.enabled = true;
    return band;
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
        if (! list[i].enabled)
            continue;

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

    list.push_back (bellAt (position, plot));
    return Press::added;
}

bool BandGestures::dragTo (juce::Point<float> position, const PlotGeometry& plot)
{
    if (! held.has_value())
        return false;

    auto& band = list[*held];
    band.frequencyHz = plot.xToFrequency (position.x);
    band.gainDb = juce::jlimit (-PlotGeometry::gainRangeDb, PlotGeometry::gainRangeDb, plot.yToGain (position.y));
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
    band.q = juce::jlimit (lowestQ, highestQ, band.q + qPerWheelUnit * deltaY);
    return true;
}

void BandGestures::clear()
{
    list.clear();
    held.reset();
}

#pragma once

#include "BandMenu.h"
#include "PlotGeometry.h"

#include <optional>
#include <vector>

// The editor's band list and the mouse gestures that edit it, as plain edits at points of the plot.
// Nodes are taken hold of where they are drawn, switched-off bands' included.
class BandGestures
{
public:
    enum class Press
    {
        missed,
        pickedUp,
        added
    };

    explicit BandGestures (std::vector<Band> bands);

    const std::vector<Band>& bands() const noexcept { return list; }
    void replaceBands (std::vector<Band> bands);

    // The earliest band whose node lies within the tolerance of the point on both axes.
    std::optional<size_t> bandAt (juce::Point<float> position, float tolerance, const PlotGeometry&) const;

    // Picks up the node under the pointer, or else adds a bell there if the point is on the plot.
    Press press (juce::Point<float> position, const PlotGeometry&);

    // Moves a picked-up band to the pointer, held to the plot; a cut only follows it in frequency.
    // False when nothing is held.
    bool dragTo (juce::Point<float> position, const PlotGeometry&);
    bool isHolding() const noexcept { return held.has_value(); }

    // Lets go of the held band; true when it ends somewhere other than where it was picked up.
    bool release();

    // Removes the earliest band within reach of the pointer; false when there is none.
    bool removeAt (juce::Point<float> position, const PlotGeometry&);

    // Turns the Q of the band within reach of the pointer; false when there is none.
    bool wheel (juce::Point<float> position, float deltaY, const PlotGeometry&);

    void clear();

    // What a secondary click offers where it lands: the menu of the node there, or that of the empty
    // spot of the plot, where a band can be added.
    struct MenuSpot
    {
        std::optional<size_t> bandIndex;
        Band bandAtOpening;
        float frequencyHz = 0.0f, gainDb = 0.0f;
        std::vector<BandMenu::Item> items;
    };

    // Nothing beside the plot.
    std::optional<MenuSpot> menuAt (juce::Point<float> position, const PlotGeometry&) const;

    // Applies a choice from the menu opened at that spot; false when it changes nothing, as when the
    // band it was opened for has since been replaced.
    bool choose (const MenuSpot&, int chosenId);

private:
    std::vector<Band> list;
    std::optional<size_t> held;
    Band heldAtPickUp;
};

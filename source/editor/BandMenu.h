#pragma once

#include "model/BandEdit.h"
#include "model/BandPlacement.h"
#include "model/BandShape.h"
#include "model/DisplayChoices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

// What a secondary click on the plot offers and the edit each choice makes. The editor only shows
// the menu and hands the chosen id back here.
namespace BandMenu
{
// A shape's id is its value plus one, since a menu gives 0 when nothing was chosen.
enum ItemId : int
{
    bell = 1 + Band::Bell,
    lowShelf = 1 + Band::LowShelf,
    highShelf = 1 + Band::HighShelf,
    lowCut = 1 + Band::LowCut,
    highCut = 1 + Band::HighCut,
    onOff = 10,
    remove,
    unheardNote,
    typeValues,
    monoNote,
    // Then one for each slope, gentlest first.
    firstSlope = 20,
    // A placement's id is this plus its value.
    firstPlacement = 30,
    // Each display choice's id is its group's first plus its place among what the group offers.
    firstSpectra = 100,
    firstSpectrumSlope = 110,
    firstSpectrumRange = 120,
    firstGainRange = 130
};

struct Item
{
    int id = 0; // 0 for a separator
    juce::String text;
    bool ticked = false;
    bool enabled = true;
    bool isHeader = false;
    std::vector<Item> subMenu {}; // shown as a submenu named by the text when not empty
};

// Its shape, its slope for a cut, its placement, whether it is on, removing it, typing its values, and
// for a band past the filter slots why it is not heard. Typing values makes no edit here: the editor
// opens a box for them. On a mono bus every band acts on the one channel, as a stereo band: the
// placements are shown but not offered, and a note says why.
std::vector<Item> forBand (const std::vector<Band>& bands, size_t index, bool monoBus = false);

// The shapes a band can be added in, then how the plot shows the spectra and the bands, the current
// choices ticked.
std::vector<Item> forEmptySpot (const std::vector<Band>& bands, const DisplayChoices& = {});

juce::PopupMenu toPopupMenu (const std::vector<Item>& items);

// The area the menu is shown against: the framework opens it with its left edge there and below it,
// or above it when there is too little room below, and moves it left only as far as the screen
// needs. The area spans the pointer and what must stay in sight, such as the band's node and rings,
// so the menu opens to the right of the pointer and below or above its band, never over it.
juce::Rectangle<float> openingArea (juce::Point<float> pointer, juce::Rectangle<float> keptInSight);

// The edit a choice on that band makes; nothing for a choice that changes nothing, or a stale index.
std::optional<BandEdit> editOf (const std::vector<Band>& bands, size_t index, int chosenId);

// Adds a band of the chosen shape where the pointer was; nothing for an id that is no shape.
std::optional<BandEdit> addAtSpot (float frequencyHz, float gainDb, int chosenId);

// The choices with the chosen one made; nothing for an id that is no display choice.
std::optional<DisplayChoices> displayChoiceOf (const DisplayChoices& current, int chosenId);
} // namespace BandMenu

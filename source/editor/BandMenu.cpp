/*
 * Builds the popup menus for a band and for an empty spot as plain item lists, converts them to
 * juce::PopupMenu, and maps a chosen id back to a band edit or to new display choices. Ids fall
 * into ranges set by the header's enum: shapes at their value plus one, slopes from firstSlope,
 * placements from firstPlacement, and each display group from its own first id. Each decoder tests
 * only its own range. The same arrays build the menu and decode it, so the order of
 * slopesDbPerOctave and of each offered array fixes which id means which value.
 */
#include "BandMenu.h"
#include "ValueText.h"
#include "model/BandRange.h"

#include <cmath>
#include <functional>

namespace BandMenu
{
namespace
{
int idOf (const BandShape& shape)
{
    return 1 + shape.shape;
}

const BandShape* shapeOf (int chosenId)
{
    // Undoes idOf. Every caller treats a null result as an id that names no shape.
    return BandShape::find (chosenId - 1);
}

const BandPlacement* placementOf (int chosenId)
{
    return BandPlacement::find (chosenId - firstPlacement);
}

std::optional<juce::int32> slopeOf (int chosenId)
{
    // The index is formed before the range check. An id below firstSlope would wrap to a huge
    // value, but the first test returns before that value is used. With firstSlope 20, id 22 gives
    // index 2.
    const auto index = static_cast<size_t> (chosenId - firstSlope);

    if (chosenId < firstSlope || index >= BandRange::slopesDbPerOctave.size())
        return std::nullopt;

    return BandRange::slopesDbPerOctave[index];
}

bool isHeard (size_t index)
{
    // Indices are zero-based, so with n slots index n is the first band not heard. forEmptySpot
    // passes the band count to ask about a band not yet added.
    return index < numHeardBands;
}

std::vector<Item> shapeItems (const Band* current)
{
    std::vector<Item> items;

    // Ticks the band's current shape. With no band, as on an empty spot, nothing is ticked.
    for (const auto& shape : bandShapes)
        items.push_back ({ idOf (shape), shape.name, current != nullptr && current->shape == shape.shape });

    return items;
}

void addSlopeItems (std::vector<Item>& items, const Band& band)
{
    // A default Item has id 0 and no text, which toPopupMenu turns into a separator.
    items.push_back ({});

    for (size_t i = 0; i < BandRange::slopesDbPerOctave.size(); ++i)
    {
        const auto slope = BandRange::slopesDbPerOctave[i];
        items.push_back ({ firstSlope + static_cast<int> (i), ValueText::slope (slope), band.slopeDbPerOctave == slope });
    }
}

Item placementMenu (const Band& band, bool monoBus)
{
    Item placement { 0, "Placement" };

    // On a mono bus every placement is listed with enabled false, so the current one still shows
    // its tick but cannot be chosen.
    for (const auto& known : bandPlacements)
        placement.subMenu.push_back ({ firstPlacement + known.placement, known.name, band.placement == known.placement, ! monoBus });

    if (monoBus)
    {
        placement.subMenu.push_back ({});
        placement.subMenu.push_back ({ monoNote, "Mono: bands act on the one channel", false, false });
    }

    return placement;
}

void addUnheardNote (std::vector<Item>& items)
{
    items.push_back ({});
    // Carries an id but is disabled, so it reads as a note and cannot be chosen.
    items.push_back ({ unheardNote, "Only the first eight bands are heard", false, false });
}

using Spectra = DisplayChoices::Spectra;

juce::String spectraName (Spectra spectra)
{
    return spectra == Spectra::input ? "Input" : spectra == Spectra::output ? "Output" : "Input and output";
}

juce::String decibels (float value)
{
    // One decimal place unless the value is whole: 6 reads "6 dB", and 1.5 reads "1.5 dB".
    return juce::String (value, juce::exactlyEqual (value, std::round (value)) ? 0 : 1) + " dB";
}

// A group of choices under its header, the current one ticked.
template <typename Value, size_t size>
void addGroup (std::vector<Item>& items, const char* header, int firstId, const std::array<Value, size>& offered, Value current,
               const std::function<juce::String (Value)>& name)
{
    // The header uses id 0 with isHeader true. toPopupMenu tests isHeader before its id-0
    // separator test, so this shows as a section header.
    items.push_back ({ 0, header, false, true, true });

    for (size_t i = 0; i < size; ++i)
        items.push_back ({ firstId + static_cast<int> (i), name (offered[i]), offered[i] == current });
}

Item displayMenu (const DisplayChoices& choices)
{
    Item display { 0, "Display" };
    auto& items = display.subMenu;
    addGroup<Spectra> (items, "Spectra", firstSpectra, offeredSpectra, choices.spectra, spectraName);
    addGroup<float> (items, "Spectrum slope", firstSpectrumSlope, offeredSpectrumSlopes, choices.spectrumSlopeDbPerOctave,
                     [] (float slope) { return decibels (slope) + "/oct"; });
    addGroup<float> (items, "Spectrum range", firstSpectrumRange, offeredSpectrumRanges, choices.spectrumRangeDb, decibels);
    addGroup<float> (items, "Gain range", firstGainRange, offeredGainRanges, choices.gainRangeDb,
                     [] (float range) { return juce::String (juce::CharPointer_UTF8 ("\xc2\xb1")) + decibels (range); });
    return display;
}

// The offered value an id names within its group, if it names one.
template <typename Value, size_t size>
std::optional<Value> chosenIn (int chosenId, int firstId, const std::array<Value, size>& offered)
{
    const auto index = chosenId - firstId;
    // A negative or past-the-end offset gives nothing, so an id from another group falls through
    // to the next test.
    return index >= 0 && index < static_cast<int> (size) ? std::optional<Value> (offered[static_cast<size_t> (index)]) : std::nullopt;
}
} // namespace

std::vector<Item> forBand (const std::vector<Band>& bands, size_t index, bool monoBus)
{
    // An index past the end gives an empty list rather than reading past the end.
    if (index >= bands.size())
        return {};

    const auto& band = bands[index];
    auto items = shapeItems (&band);

    // Slopes are listed only when usesSlope holds. editOf applies the same test, so a slope id
    // makes no edit to a band without a slope.
    if (band.usesSlope())
        addSlopeItems (items, band);

    items.push_back ({});
    items.push_back (placementMenu (band, monoBus));
    items.push_back ({});
    items.push_back ({ onOff, "On", band.enabled });
    items.push_back ({});
    items.push_back ({ remove, "Remove" });
    items.push_back ({});
    // editOf has no branch for typeValues, so choosing it yields no edit from there.
    items.push_back ({ typeValues, juce::CharPointer_UTF8 ("Type values\xe2\x80\xa6") });

    if (! isHeard (index))
        addUnheardNote (items);

    return items;
}

std::vector<Item> forEmptySpot (const std::vector<Band>& bands, const DisplayChoices& choices)
{
    auto items = shapeItems (nullptr);

    // A band added now would go past the slots.
    if (! isHeard (bands.size()))
        addUnheardNote (items);

    items.push_back ({});
    items.push_back (displayMenu (choices));
    return items;
}

juce::PopupMenu toPopupMenu (const std::vector<Item>& items)
{
    juce::PopupMenu menu;

    for (const auto& item : items)
    {
        // The order of tests matters: a non-empty submenu wins over everything, and a header wins
        // over the id-0 separator, since headers and submenu parents also carry id 0.
        if (! item.subMenu.empty())
            menu.addSubMenu (item.text, toPopupMenu (item.subMenu));
        else if (item.isHeader)
            menu.addSectionHeader (item.text);
        else if (item.id == 0)
            menu.addSeparator();
        else
            menu.addItem (item.id, item.text, item.enabled, item.ticked);
    }

    return menu;
}

juce::Rectangle<float> openingArea (juce::Point<float> pointer, juce::Rectangle<float> keptInSight)
{
    // With nothing to keep in sight, the span is one unit tall from the pointer. Otherwise it is
    // the kept area's vertical range stretched to take in the pointer: kept y 40..60 with the
    // pointer at y 80 gives x at the pointer, width 1, y 40 and height 40.
    const auto span = keptInSight.isEmpty() ? juce::Range<float> (pointer.y, pointer.y + 1.0f)
                                            : keptInSight.getVerticalRange().getUnionWith (pointer.y);
    return { pointer.x, span.getStart(), 1.0f, span.getLength() };
}

std::optional<BandEdit> editOf (const std::vector<Band>& bands, size_t index, int chosenId)
{
    if (index >= bands.size())
        return std::nullopt;

    const auto& band = bands[index];

    // The gain stays as it was, so a cut turned back into a bell or shelf gets it again.
    if (const auto* shape = shapeOf (chosenId))
        return band.shape == shape->shape ? std::nullopt : std::optional (BandEdit::setShape (index, shape->shape));

    // Only a cut's menu offers slopes.
    if (const auto slope = slopeOf (chosenId))
        return ! band.usesSlope() || band.slopeDbPerOctave == *slope ? std::nullopt : std::optional (BandEdit::setSlope (index, *slope));

    // Choosing the placement already set makes no edit. This test does not check whether the bus
    // is mono.
    if (const auto* placement = placementOf (chosenId))
        return band.placement == placement->placement ? std::nullopt : std::optional (BandEdit::setPlacement (index, placement->placement));

    // The on/off item toggles: it inverts the current state rather than setting one.
    if (chosenId == onOff)
        return BandEdit::switchOn (index, ! band.enabled);

    if (chosenId == remove)
        return BandEdit::remove (index);

    // Any other id, typeValues and the disabled notes among them, makes no edit.
    return std::nullopt;
}

std::optional<DisplayChoices> displayChoiceOf (const DisplayChoices& current, int chosenId)
{
    // Works on a copy, so only the field of the matched group changes. The groups are tried in
    // turn, and the first whose range holds the id wins.
    auto chosen = current;

    if (const auto spectra = chosenIn (chosenId, firstSpectra, offeredSpectra))
        chosen.spectra = *spectra;
    else if (const auto slope = chosenIn (chosenId, firstSpectrumSlope, offeredSpectrumSlopes))
        chosen.spectrumSlopeDbPerOctave = *slope;
    else if (const auto range = chosenIn (chosenId, firstSpectrumRange, offeredSpectrumRanges))
        chosen.spectrumRangeDb = *range;
    else if (const auto gainRange = chosenIn (chosenId, firstGainRange, offeredGainRanges))
        chosen.gainRangeDb = *gainRange;
    else
        return std::nullopt;

    return chosen;
}

std::optional<BandEdit> addAtSpot (float frequencyHz, float gainDb, int chosenId)
{
    const auto* shape = shapeOf (chosenId);

    // Display choices from the same menu have ids past the shapes, so they add no band here.
    if (shape == nullptr)
        return std::nullopt;

    return BandEdit::add (shape->startingBand (frequencyHz, gainDb));
}
} // namespace BandMenu

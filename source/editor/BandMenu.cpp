#include "BandMenu.h"

#include "dsp/FilterSection.h"
#include "model/BandRange.h"

namespace BandMenu
{
namespace
{
constexpr float bellQ = 1.0f;
constexpr float shelfAndCutQ = 0.71f;

struct Shape
{
    ItemId id;
    juce::int32 type;
    const char* text;
};

constexpr Shape shapes[] = {
    { bell, Band::Peak, "Bell" },
    { lowShelf, Band::LowShelf, "Low shelf" },
    { highShelf, Band::HighShelf, "High shelf" },
    { lowCut, Band::HighPass, "Low cut" },
    { highCut, Band::LowPass, "High cut" },
};

const Shape* shapeOf (int chosenId)
{
    for (const auto& shape : shapes)
        if (shape.id == chosenId)
            return &shape;

    return nullptr;
}

// Only this many bands at the head of the list have a filter slot.
bool isHeard (size_t index)
{
    return index < static_cast<size_t> (FilterSection::numSlots);
}

std::vector<Item> shapeItems (const Band* current)
{
    std::vector<Item> items;

    for (const auto& shape : shapes)
        items.push_back ({ shape.id, shape.text, current != nullptr && current->type == shape.type });

    return items;
}

void addUnheardNote (std::vector<Item>& items)
{
    items.push_back ({});
    items.push_back ({ unheardNote, "Only the first eight bands are heard", false, false });
}

Band startingBand (const Shape& shape, float frequencyHz, float gainDb)
{
    Band band;
    band.frequencyHz = BandRange::frequencyHz.hold (frequencyHz);
    band.gainDb = BandRange::gainDb.hold (gainDb);
    band.q = bellQ;
    band.type = shape.type;
    band.enabled = true;

    switch (shape.type)
    {
        case Band::HighPass:
        case Band::LowPass:
            band.gainDb = 0.0f;
            band.q = shelfAndCutQ;
            break;
        case Band::LowShelf:
        case Band::HighShelf:
            band.q = shelfAndCutQ;
            break;
        default:
            break;
    }

    return band;
}
} // namespace

std::vector<Item> forBand (const std::vector<Band>& bands, size_t index)
{
    if (index >= bands.size())
        return {};

    const auto& band = bands[index];
    auto items = shapeItems (&band);
    items.push_back ({});
    items.push_back ({ onOff, "On", band.enabled });
    items.push_back ({});
    items.push_back ({ remove, "Remove" });

    if (! isHeard (index))
        addUnheardNote (items);

    return items;
}

std::vector<Item> forEmptySpot (const std::vector<Band>& bands)
{
    auto items = shapeItems (nullptr);

    // A band added now would go past the slots.
    if (! isHeard (bands.size()))
        addUnheardNote (items);

    return items;
}

juce::PopupMenu toPopupMenu (const std::vector<Item>& items)
{
    juce::PopupMenu menu;

    for (const auto& item : items)
    {
        if (item.id == 0)
            menu.addSeparator();
        else
            menu.addItem (item.id, item.text, item.enabled, item.ticked);
    }

    return menu;
}

bool applyToBand (std::vector<Band>& bands, size_t index, int chosenId)
{
    if (index >= bands.size())
        return false;

    auto& band = bands[index];

    if (const auto* shape = shapeOf (chosenId))
    {
        if (band.type == shape->type)
            return false;

        // The gain stays as it was, so a cut turned back into a bell or shelf gets it again.
        band.type = shape->type;
        return true;
    }

    if (chosenId == onOff)
    {
        band.enabled = ! band.enabled;
        return true;
    }

    if (chosenId == remove)
    {
        bands.erase (bands.begin() + static_cast<std::ptrdiff_t> (index));
        return true;
    }

    return false;
}

bool applyAtSpot (std::vector<Band>& bands, float frequencyHz, float gainDb, int chosenId)
{
    const auto* shape = shapeOf (chosenId);

    if (shape == nullptr)
        return false;

    bands.push_back (startingBand (*shape, frequencyHz, gainDb));
    return true;
}
} // namespace BandMenu

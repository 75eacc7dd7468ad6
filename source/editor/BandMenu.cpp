#include "BandMenu.h"
#include "ValueText.h"
#include "model/BandRange.h"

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
    return BandShape::find (chosenId - 1);
}

std::optional<juce::int32> slopeOf (int chosenId)
{
    const auto index = static_cast<size_t> (chosenId - firstSlope);

    if (chosenId < firstSlope || index >= BandRange::slopesDbPerOctave.size())
        return std::nullopt;

    return BandRange::slopesDbPerOctave[index];
}

bool isHeard (size_t index)
{
    return index < numHeardBands;
}

std::vector<Item> shapeItems (const Band* current)
{
    std::vector<Item> items;

    for (const auto& shape : bandShapes)
        items.push_back ({ idOf (shape), shape.name, current != nullptr && current->shape == shape.shape });

    return items;
}

void addSlopeItems (std::vector<Item>& items, const Band& band)
{
    items.push_back ({});

    for (size_t i = 0; i < BandRange::slopesDbPerOctave.size(); ++i)
    {
        const auto slope = BandRange::slopesDbPerOctave[i];
        items.push_back ({ firstSlope + static_cast<int> (i), ValueText::slope (slope), band.slopeDbPerOctave == slope });
    }
}

void addUnheardNote (std::vector<Item>& items)
{
    items.push_back ({});
    items.push_back ({ unheardNote, "Only the first eight bands are heard", false, false });
}
} // namespace

std::vector<Item> forBand (const std::vector<Band>& bands, size_t index)
{
    if (index >= bands.size())
        return {};

    const auto& band = bands[index];
    auto items = shapeItems (&band);

    if (band.usesSlope())
        addSlopeItems (items, band);

    items.push_back ({});
    items.push_back ({ onOff, "On", band.enabled });
    items.push_back ({});
    items.push_back ({ remove, "Remove" });
    items.push_back ({});
    items.push_back ({ typeValues, juce::CharPointer_UTF8 ("Type values\xe2\x80\xa6") });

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

juce::Rectangle<float> openingArea (juce::Point<float> pointer, juce::Rectangle<float> keptInSight)
{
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

    if (chosenId == onOff)
        return BandEdit::switchOn (index, ! band.enabled);

    if (chosenId == remove)
        return BandEdit::remove (index);

    return std::nullopt;
}

std::optional<BandEdit> addAtSpot (float frequencyHz, float gainDb, int chosenId)
{
    const auto* shape = shapeOf (chosenId);

    if (shape == nullptr)
        return std::nullopt;

    return BandEdit::add (shape->startingBand (frequencyHz, gainDb));
}
} // namespace BandMenu

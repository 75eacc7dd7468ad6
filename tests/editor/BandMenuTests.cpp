/*
 * Tests the band menu: the items it lists for a band or an empty spot, how a chosen item id
 * becomes an edit of the band list or a display choice, where the popup opens, and that the edits
 * are heard through the processor. The helpers in the anonymous namespace turn an id into an edit
 * with BandMenu::editOf or BandMenu::addAtSpot and apply it to a plain vector, so each choice test
 * can compare the list before and after. Menu content is compared as whole text arrays built from
 * the shared strings below, where a separator shows as an empty text and has id 0. The sound tests
 * push each edit through the project and then measure the processor's rise at one probe frequency.
 */
#include "editor/BandMenu.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine_test;

namespace
{
// Listed in the order of Band's shape values, Bell to HighCut, so the tests index both this array
// and the menu's leading items by shape.
const juce::StringArray shapeTexts { "Bell", "Low shelf", "High shelf", "Low cut", "High cut" };
// Entry i is the slope of 12 * (i + 1) dB/oct, so a band set to 36 dB/oct should tick entry 2.
const juce::StringArray slopeTexts { "12 dB/oct", "24 dB/oct", "36 dB/oct", "48 dB/oct" };
// Indexed by Band's placement values, Stereo to Side, in the same way as the submenu's items.
const juce::StringArray placementTexts { "Stereo", "Left", "Right", "Mid", "Side" };
const juce::String unheardNote ("Only the first eight bands are heard");

// Texts in menu order, with each separator contributing its empty text, so a whole menu's layout
// compares as one array.
juce::StringArray textsOf (const std::vector<BandMenu::Item>& items)
{
    juce::StringArray texts;

    for (const auto& item : items)
        texts.add (item.text);

    return texts;
}

// Count copies of one band at 1 kHz, +4 dB and Q 1 in the given shape; a count of 0 gives an empty
// list, which the empty-spot tests use.
std::vector<Band> bandsOfShape (juce::int32 shape, size_t count, bool enabled = true)
{
    return std::vector<Band> (count, { 1000.0f, 4.0f, 1.0f, shape, enabled });
}

// The choice's edit applied to the list, as the project applies it; false when there is none.
bool applied (std::vector<Band>& bands, const std::optional<BandEdit>& edit)
{
    if (! edit.has_value())
        return false;

    // An edit whose appliedTo gives nothing leaves the list as it was, yet still returns true:
    // true means an edit was offered, not that the list changed.
    if (const auto after = edit->appliedTo ({ bands, true }))
        bands = after->bands;

    return true;
}

// editOf gets the whole list as well as the index, so the menu can see a stale index and offer no
// edit.
bool applyToBand (std::vector<Band>& bands, size_t index, int chosenId)
{
    return applied (bands, BandMenu::editOf (bands, index, chosenId));
}

// No list is passed: addAtSpot builds its edit from the spot and the id alone, and the tests then
// find the new band at the end.
bool applyAtSpot (std::vector<Band>& bands, float frequencyHz, float gainDb, int chosenId)
{
    return applied (bands, BandMenu::addAtSpot (frequencyHz, gainDb, chosenId));
}

// Points into items, so it is valid only while that vector lives; nullptr when no item has the id,
// which the unheard-note test checks for.
const BandMenu::Item* itemWithId (const std::vector<BandMenu::Item>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id)
            return &item;

    return nullptr;
}
} // namespace

// Every shape, both on and off, with the slope set to 36 so that only the cuts show a ticked
// slope.
TEST (BandMenuContent, ABandsMenuTicksItsShapeItsSlopeAndWhetherItIsOn)
{
    for (juce::int32 shape = Band::Bell; shape <= Band::HighCut; ++shape)
    {
        for (const auto enabled : { true, false })
        {
            SCOPED_TRACE (shapeTexts[shape] + (enabled ? " on" : " off"));
            auto bands = bandsOfShape (shape, 1, enabled);
            bands[0].slopeDbPerOctave = 36;
            const auto items = BandMenu::forBand (bands, 0);
            // Only the two cut shapes get the slope items, set apart from the shapes by a
            // separator.
            const auto isCut = shape == Band::LowCut || shape == Band::HighCut;

            auto expected = shapeTexts;

            if (isCut)
            {
                expected.add ("");
                expected.addArray (slopeTexts);
            }

            // The empty strings are separators; "Placement" is the item that holds the placement
            // submenu.
            expected.addArray ({ "", "Placement", "", "On", "", "Remove", "" });
            // Built from UTF-8 so that the menu's non-ASCII character compares equal to the
            // juce::String.
            expected.add (juce::String::fromUTF8 ("Type values\xe2\x80\xa6"));
            EXPECT_EQ (textsOf (items), expected);

            // The shape items come first, so the item at index n is shape n and only the band's
            // own shape is ticked.
            for (juce::int32 offered = Band::Bell; offered <= Band::HighCut; ++offered)
                EXPECT_EQ (items[static_cast<size_t> (offered)].ticked, offered == shape) << shapeTexts[offered];

            // isCut sits in the loop condition, so the loop runs zero times for shapes without
            // slopes.
            for (int slope = 0; isCut && slope < slopeTexts.size(); ++slope)
                EXPECT_EQ (itemWithId (items, BandMenu::firstSlope + slope)->ticked, slope == 2) << slopeTexts[slope];

            EXPECT_EQ (itemWithId (items, BandMenu::onOff)->ticked, enabled);
            EXPECT_FALSE (itemWithId (items, BandMenu::remove)->ticked);

            // Every top-level item is enabled here, separators included; only the notes are
            // disabled.
            for (const auto& item : items)
                EXPECT_TRUE (item.enabled) << item.text;
        }
    }
}

// The placements in a submenu, the band's own ticked; on a mono bus, where every band acts on the one
// channel, shown but not offered, and a note says why.
TEST (BandMenuContent, ThePlacementSubmenuTicksTheBandsPlacementAndOnAMonoBusOffersNone)
{
    // Every placement on both a stereo and a mono bus, always on a low cut so that the slope items
    // are present too.
    for (juce::int32 placement = Band::Stereo; placement <= Band::Side; ++placement)
    {
        for (const auto monoBus : { false, true })
        {
            SCOPED_TRACE (placementTexts[placement] + (monoBus ? ", mono bus" : ""));
            auto bands = bandsOfShape (Band::LowCut, 1);
            bands[0].placement = placement;
            const auto items = BandMenu::forBand (bands, 0, monoBus);
            // Found by its text rather than by position, because the slope items shift where the
            // submenu lies.
            const auto submenu = std::find_if (items.begin(), items.end(), [] (const auto& item) { return item.text == "Placement"; });
            ASSERT_NE (submenu, items.end());

            auto expected = placementTexts;

            if (monoBus)
                expected.addArray ({ "", "Mono: bands act on the one channel" });

            EXPECT_EQ (textsOf (submenu->subMenu), expected);

            for (juce::int32 offered = Band::Stereo; offered <= Band::Side; ++offered)
            {
                // The submenu lists the placements in value order, each with the id firstPlacement
                // + placement.
                const auto& item = submenu->subMenu[static_cast<size_t> (offered)];
                EXPECT_EQ (item.id, BandMenu::firstPlacement + offered) << item.text;
                EXPECT_EQ (item.ticked, offered == placement) << item.text;
                EXPECT_EQ (item.enabled, ! monoBus) << item.text;
            }

            if (monoBus)
            {
                EXPECT_EQ (submenu->subMenu.back().id, BandMenu::monoNote);
                EXPECT_FALSE (submenu->subMenu.back().enabled);
            }

            // textsOf reads only the top-level texts, so this shows that the bus changes nothing
            // outside the submenu.
            const auto others = BandMenu::forBand (bands, 0, false);
            EXPECT_EQ (textsOf (items), textsOf (others)) << "the rest of the menu is the same on either bus";
        }
    }
}

// Ten bells, so indices 8 and 9 lie past the eighth band.
TEST (BandMenuContent, OnlyBandsPastTheEighthSayTheyAreNotHeard)
{
    const auto bands = bandsOfShape (Band::Bell, 10);

    for (size_t index = 0; index < bands.size(); ++index)
    {
        const auto items = BandMenu::forBand (bands, index);
        const auto* note = itemWithId (items, BandMenu::unheardNote);

        // ASSERT stops the test before note is dereferenced when its presence is wrong; indices 0
        // to 7 must have no note.
        ASSERT_EQ (note != nullptr, index >= 8) << index;

        if (note != nullptr)
        {
            EXPECT_EQ (note->text, unheardNote);
            EXPECT_FALSE (note->enabled);
            // The note is the last item, so the separator sits right before it at size - 2.
            EXPECT_EQ (items[items.size() - 2].id, 0) << "a separator sets the note apart";
        }
    }

    // Index 10 equals the list's size, and an index out of range gives an empty menu rather than
    // one for a missing band.
    EXPECT_TRUE (BandMenu::forBand (bands, 10).empty());
}

TEST (BandMenuContent, TheEmptySpotsMenuOffersTheShapesUntickedAndWarnsWhenTheSlotsAreFull)
{
    // Counts around eight: 7 gets no warning, while both 8 and 12 do, because a band added to a
    // list of eight or more would be the ninth or later.
    for (const size_t count : { size_t { 0 }, size_t { 7 }, size_t { 8 }, size_t { 12 } })
    {
        SCOPED_TRACE (count);
        const auto items = BandMenu::forEmptySpot (bandsOfShape (Band::Bell, count));
        auto expected = shapeTexts;

        if (count >= 8)
            expected.addArray ({ "", unheardNote });

        expected.addArray ({ "", "Display" });
        EXPECT_EQ (textsOf (items), expected);

        for (size_t i = 0; i < 5; ++i)
        {
            // The shape items carry ids 1 to 5 in shape order, the same ids that addAtSpot takes.
            EXPECT_EQ (items[i].id, static_cast<int> (i) + 1);
            EXPECT_FALSE (items[i].ticked);
        }
    }
}

// The display choices sit in a submenu of the empty spot's menu, each group under its header with
// the current choice ticked, and each item makes its own choice and leaves the others.
TEST (BandMenuContent, TheDisplaySubmenuTicksTheChoicesAndEachItemMakesItsOwn)
{
    using Spectra = DisplayChoices::Spectra;
    // The fields in order: the spectra shown, a slope of 3 dB/oct, a spectrum range of 120 dB and
    // a gain range of 6 dB.
    const DisplayChoices current { Spectra::output, 3.0f, 120.0f, 6.0f };
    const auto items = BandMenu::forEmptySpot ({}, current);
    // The Display item is the last one, after the separator the empty spot's menu ends with.
    const auto& display = items.back();
    ASSERT_EQ (display.text, "Display");

    // Prefixes the sign, encoded in UTF-8, that the gain range items start with.
    const auto plusMinus = [] (const char* rest) { return juce::String (juce::CharPointer_UTF8 ("\xc2\xb1")) + rest; };
    // The group titles such as "Spectra" and "Gain range" are items too, marked as headers and
    // checked below to make no choice.
    juce::StringArray expectedTexts { "Spectra", "Input", "Output", "Input and output",
                                      "Spectrum slope", "0 dB/oct", "3 dB/oct", "4.5 dB/oct", "6 dB/oct",
                                      "Spectrum range", "60 dB", "90 dB", "120 dB", "Gain range" };
    expectedTexts.addArray ({ plusMinus ("6 dB"), plusMinus ("12 dB"), plusMinus ("18 dB"), plusMinus ("30 dB") });
    EXPECT_EQ (textsOf (display.subMenu), expectedTexts);

    // Pairs an item's text with the DisplayChoices that choosing it should give.
    struct Choice
    {
        const char* text;
        DisplayChoices made;
    };

    // Each entry changes only its own group's field of current; an entry equal to current, such as
    // "3 dB/oct", is the ticked one in its group.
    const Choice choices[] = {
        { "Input", { Spectra::input, 3.0f, 120.0f, 6.0f } },
        { "Output", current },
        { "Input and output", { Spectra::both, 3.0f, 120.0f, 6.0f } },
        { "0 dB/oct", { Spectra::output, 0.0f, 120.0f, 6.0f } },
        { "3 dB/oct", current },
        { "4.5 dB/oct", { Spectra::output, 4.5f, 120.0f, 6.0f } },
        { "6 dB/oct", { Spectra::output, 6.0f, 120.0f, 6.0f } },
        { "60 dB", { Spectra::output, 3.0f, 60.0f, 6.0f } },
        { "90 dB", { Spectra::output, 3.0f, 90.0f, 6.0f } },
        { "120 dB", current },
        { "\xc2\xb1" "6 dB", current },
        { "\xc2\xb1" "12 dB", { Spectra::output, 3.0f, 120.0f, 12.0f } },
        { "\xc2\xb1" "18 dB", { Spectra::output, 3.0f, 120.0f, 18.0f } },
        { "\xc2\xb1" "30 dB", { Spectra::output, 3.0f, 120.0f, 30.0f } },
    };

    for (const auto& choice : choices)
    {
        const auto text = juce::String (juce::CharPointer_UTF8 (choice.text));
        SCOPED_TRACE (text);
        const auto item = std::find_if (display.subMenu.begin(), display.subMenu.end(), [&text] (const auto& i) { return i.text == text; });
        ASSERT_NE (item, display.subMenu.end());
        EXPECT_FALSE (item->isHeader);
        // Ticked exactly when the item's choice is the current one, so each group has a single
        // tick.
        EXPECT_EQ (item->ticked, choice.made == current);
        EXPECT_EQ (BandMenu::displayChoiceOf (current, item->id), std::optional<DisplayChoices> (choice.made));
        // A display id must never become a band added at a spot.
        EXPECT_FALSE (BandMenu::addAtSpot (1000.0f, 0.0f, item->id).has_value());
    }

    // Headers are listed but give no choice.
    for (const auto& item : display.subMenu)
        EXPECT_FALSE (item.isHeader && BandMenu::displayChoiceOf (current, item.id).has_value()) << item.text;

    // Band ids give no display choice, and neither do ids one past a group's last item: the gain
    // ranges have four items and the spectra three.
    for (const int id : std::initializer_list<int> { BandMenu::bell, BandMenu::remove, BandMenu::typeValues, BandMenu::firstGainRange + 4,
                                                     BandMenu::firstSpectra + 3 })
        EXPECT_FALSE (BandMenu::displayChoiceOf (current, id).has_value()) << id;

    // Each item with a non-empty subMenu must become a juce submenu.
    const auto menu = BandMenu::toPopupMenu (items);
    juce::PopupMenu::MenuItemIterator it (menu);
    bool foundSubMenu = false;

    // The iterator is not asked to search recursively, so it walks the top level, where Display
    // lives.
    while (it.next())
        if (it.getItem().text == "Display")
            foundSubMenu = it.getItem().subMenu != nullptr;

    EXPECT_TRUE (foundSubMenu);
}

TEST (BandMenuContent, ThePopupMenuHoldsTheItemsAsListed)
{
    // The ninth band, a switched-off low cut, gives a menu with slopes, an unticked On and the
    // unheard note, covering most kinds of item.
    const auto items = BandMenu::forBand (bandsOfShape (Band::LowCut, 9, false), 8);
    const auto menu = BandMenu::toPopupMenu (items);

    size_t index = 0;

    // index advances together with the iterator, so the final check shows that no item was dropped
    // or added.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++index)
    {
        ASSERT_LT (index, items.size());
        const auto& shown = it.getItem();
        const auto& item = items[index];
        SCOPED_TRACE (item.text);

        // A separator is an item with id 0 and no submenu, which keeps the Placement item from
        // counting as one.
        EXPECT_EQ (shown.isSeparator, item.id == 0 && item.subMenu.empty());
        EXPECT_EQ (shown.subMenu != nullptr, ! item.subMenu.empty());
        EXPECT_EQ (shown.itemID, item.id);
        EXPECT_EQ (shown.text, item.text);
        EXPECT_EQ (shown.isTicked, item.ticked);
        EXPECT_EQ (shown.isEnabled, item.enabled);
    }

    EXPECT_EQ (index, items.size());
}

// Where the pointer is, and the rectangle the menu must stay off; an empty rectangle leaves only
// the pointer to avoid.
struct OpeningCase
{
    const char* name;
    juce::Point<float> pointer;
    juce::Rectangle<float> keptInSight;
};

// The framework opens the menu at the area's left edge, below the area or, short of room, above it:
// either way right of the pointer, off it, and clear of the band.
TEST (BandMenuOpening, BesideThePointerAndNeverOverItsBand)
{
    // The node's rings, 32 px square around (300, 200), spanning 284 to 316 on each axis.
    const auto rings = juce::Rectangle<float> (32.0f, 32.0f).withCentre ({ 300.0f, 200.0f });
    const OpeningCase cases[] = {
        { "on the node", { 300.0f, 200.0f }, rings },
        { "above and left of the node, within reach", { 287.0f, 186.0f }, rings },
        { "below and right of the node, within reach", { 313.0f, 214.0f }, rings },
        { "on an empty spot", { 300.0f, 200.0f }, {} },
    };
    // Used as a size: x is the width of 150 and y the height of 220.
    const juce::Point<float> menuSize { 150.0f, 220.0f };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto area = BandMenu::openingArea (c.pointer, c.keptInSight);
        // The area starts at the pointer's x, so the menu opens to the right of the pointer.
        EXPECT_FLOAT_EQ (area.getX(), c.pointer.x);

        // The two spots the framework may choose: below the area, or above it when there is no
        // room below.
        for (const auto& menu : { juce::Rectangle<float> (area.getX(), area.getBottom(), menuSize.x, menuSize.y),
                                  juce::Rectangle<float> (area.getX(), area.getY() - menuSize.y, menuSize.x, menuSize.y) })
        {
            EXPECT_FALSE (menu.intersects (c.keptInSight)) << menu.toString();
            // Shrunk by half a pixel so that a pointer lying exactly on the menu's edge does not
            // count as covered.
            EXPECT_FALSE (menu.reduced (0.5f).contains (c.pointer)) << menu.toString();
        }
    }
}

// changes says whether an edit is offered, and after is the band expected at index 1 afterwards.
struct ChoiceCase
{
    const char* name;
    Band before;
    int chosenId;
    bool changes;
    Band after;
};

TEST (BandMenuChoice, EachChoiceOnABandChangesWhatItNamesAndNothingElse)
{
    // A bell at 700 Hz, +5 dB and Q 2; comparing other cases with it relies on Band's defaults
    // matching the 12 dB/oct slope and Stereo placement that with() defaults to.
    const Band bell { 700.0f, 5.0f, 2.0f, Band::Bell, true };
    const auto with = [&bell] (juce::int32 shape, bool enabled, juce::int32 slope = 12, juce::int32 placement = Band::Stereo)
    { return Band { bell.frequencyHz, bell.gainDb, bell.q, shape, enabled, slope, placement }; };

    // Frequency, gain and Q carry through every case, so a cut keeps the +5 dB for a later bell;
    // the cases that change nothing choose the band's own value, an id with nothing to act on, or
    // an unknown id.
    const ChoiceCase cases[] = {
        { "bell to low shelf", bell, BandMenu::lowShelf, true, with (Band::LowShelf, true) },
        { "bell to high shelf", bell, BandMenu::highShelf, true, with (Band::HighShelf, true) },
        { "bell to low cut keeps the gain for later", bell, BandMenu::lowCut, true, with (Band::LowCut, true) },
        { "bell to high cut", bell, BandMenu::highCut, true, with (Band::HighCut, true) },
        { "low cut back to bell", with (Band::LowCut, true), BandMenu::bell, true, bell },
        { "a switched-off band changes shape and stays off", with (Band::Bell, false), BandMenu::highCut, true, with (Band::HighCut, false) },
        { "switched off", bell, BandMenu::onOff, true, with (Band::Bell, false) },
        { "switched on", with (Band::LowShelf, false), BandMenu::onOff, true, with (Band::LowShelf, true) },
        { "its own shape", bell, BandMenu::bell, false, bell },
        { "low cut made steeper", with (Band::LowCut, true), BandMenu::firstSlope + 3, true, with (Band::LowCut, true, 48) },
        { "high cut made gentler, switched off", with (Band::HighCut, false, 36), BandMenu::firstSlope + 1, true, with (Band::HighCut, false, 24) },
        { "its own slope", with (Band::HighCut, true, 24), BandMenu::firstSlope + 1, false, with (Band::HighCut, true, 24) },
        { "a steeper cut to a bell keeps its slope for later", with (Band::LowCut, true, 48), BandMenu::bell, true, with (Band::Bell, true, 48) },
        { "a slope for a bell, which has none", bell, BandMenu::firstSlope + 2, false, bell },
        { "past the slopes", with (Band::LowCut, true), BandMenu::firstSlope + 4, false, with (Band::LowCut, true) },
        { "bell placed on the side", bell, BandMenu::firstPlacement + Band::Side, true, with (Band::Bell, true, 12, Band::Side) },
        { "a switched-off cut placed on the left keeps its slope", with (Band::LowCut, false, 36), BandMenu::firstPlacement + Band::Left, true,
          with (Band::LowCut, false, 36, Band::Left) },
        { "a mid band back to stereo", with (Band::Bell, true, 12, Band::Mid), BandMenu::firstPlacement + Band::Stereo, true, bell },
        { "a shape change keeps the placement", with (Band::Bell, true, 12, Band::Right), BandMenu::highShelf, true,
          with (Band::HighShelf, true, 12, Band::Right) },
        { "its own placement", with (Band::Bell, true, 12, Band::Mid), BandMenu::firstPlacement + Band::Mid, false, with (Band::Bell, true, 12, Band::Mid) },
        { "past the placements", bell, BandMenu::firstPlacement + 5, false, bell },
        { "the note", bell, BandMenu::unheardNote, false, bell },
        { "the mono bus's note", bell, BandMenu::monoNote, false, bell },
        { "nothing chosen", bell, 0, false, bell },
        { "an unknown id", bell, 99, false, bell },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The neighbours on both sides show that only the chosen band changes, and that the list
        // keeps its length.
        const Band neighbour { 90.0f, -3.0f, 0.5f, Band::HighShelf, true };
        std::vector<Band> bands { neighbour, c.before, neighbour };

        // applied returns false only when editOf offered no edit, so changes is checked against
        // whether an edit exists.
        EXPECT_EQ (applyToBand (bands, 1, c.chosenId), c.changes);
        ASSERT_EQ (bands.size(), 3u);

        // Checked field by field, so a failure names the field that differs.
        for (const auto& [actual, expected] : { std::pair (bands[0], neighbour), std::pair (bands[1], c.after), std::pair (bands[2], neighbour) })
        {
            EXPECT_EQ (actual.shape, expected.shape);
            EXPECT_EQ (actual.enabled, expected.enabled);
            EXPECT_EQ (actual.frequencyHz, expected.frequencyHz);
            EXPECT_EQ (actual.gainDb, expected.gainDb);
            EXPECT_EQ (actual.q, expected.q);
            EXPECT_EQ (actual.slopeDbPerOctave, expected.slopeDbPerOctave);
            EXPECT_EQ (actual.placement, expected.placement);
        }
    }
}

TEST (BandMenuChoice, RemoveTakesOutThatBandAndAStaleIndexChangesNothing)
{
    std::vector<Band> bands { peak (100.0f, 1.0f), peak (200.0f, 2.0f), peak (300.0f, 3.0f) };

    // Removing index 1 keeps the 100 Hz and 300 Hz bands in their order.
    EXPECT_TRUE (applyToBand (bands, 1, BandMenu::remove));
    ASSERT_EQ (bands.size(), 2u);
    EXPECT_EQ (bands[0].frequencyHz, 100.0f);
    EXPECT_EQ (bands[1].frequencyHz, 300.0f);

    // After the removal index 2 is past the end, and every id, remove included, must offer no
    // edit.
    for (const auto id : { int { BandMenu::remove }, int { BandMenu::onOff }, int { BandMenu::lowCut } })
    {
        EXPECT_FALSE (applyToBand (bands, 2, id)) << id;
        EXPECT_EQ (bands.size(), 2u);
    }
}

struct StartCase
{
    int chosenId;
    juce::int32 shape;
    float gainDb, q;
};

TEST (BandMenuChoice, ABandAddedAtASpotStartsAsItsShapeWants)
{
    // A bell starts at Q 1, the other shapes at 0.71; a cut starts at 0 dB whatever gain the spot
    // has.
    const StartCase cases[] = {
        { BandMenu::bell, Band::Bell, -7.5f, 1.0f },
        { BandMenu::lowShelf, Band::LowShelf, -7.5f, 0.71f },
        { BandMenu::highShelf, Band::HighShelf, -7.5f, 0.71f },
        { BandMenu::lowCut, Band::LowCut, 0.0f, 0.71f },
        { BandMenu::highCut, Band::HighCut, 0.0f, 0.71f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosenId);
        std::vector<Band> bands { peak (100.0f, 1.0f) };

        // The spot lies at 2.5 kHz and -7.5 dB.
        ASSERT_TRUE (applyAtSpot (bands, 2500.0f, -7.5f, c.chosenId));
        ASSERT_EQ (bands.size(), 2u);
        // The new band is added after the existing one, which stays as it was.
        EXPECT_EQ (bands[0].frequencyHz, 100.0f);

        const auto& added = bands[1];
        EXPECT_EQ (added.shape, c.shape);
        EXPECT_TRUE (added.enabled);
        EXPECT_EQ (added.frequencyHz, 2500.0f);
        EXPECT_EQ (added.gainDb, c.gainDb);
        EXPECT_FLOAT_EQ (added.q, c.q);
    }

    std::vector<Band> bands;

    // Ids that name no shape add nothing, so the list stays empty.
    for (const auto id : { 0, int { BandMenu::onOff }, int { BandMenu::remove }, int { BandMenu::unheardNote } })
        EXPECT_FALSE (applyAtSpot (bands, 2500.0f, -7.5f, id)) << id;

    EXPECT_TRUE (bands.empty());
}

namespace
{
constexpr double sampleRate = 48000.0;

// Output over input level of a steady sine, once the filters have settled.
double riseDb (QavoProcessor& processor, double frequencyHz)
{
    // Half a second at 48 kHz is 24000 samples on each of the two channels.
    juce::AudioBuffer<float> buffer (2, static_cast<int> (sampleRate / 2));
    fillWithSine (buffer, frequencyHz, sampleRate);
    // The input is copied before processing, which changes the buffer in place.
    const auto input = buffer;
    process (processor, buffer);

    // skip is half the buffer; the -300 dB floor keeps a silent output from producing a minus
    // infinity.
    const auto skip = buffer.getNumSamples() / 2;
    return juce::Decibels::gainToDecibels (rms (buffer, 0, skip) / rms (input, 0, skip), -300.0);
}
} // namespace

struct HeardStep
{
    const char* name;
    int chosenId;
    bool atSpot;
    double probeHz, expectedRiseDb, toleranceDb;
};

TEST (BandMenuSound, EachChoiceIsHeardOnceItsEditReachesTheProcessor)
{
    // The processor is prepared once at 48 kHz, and the steps below act on it in sequence.
    auto processor = makeProcessor();
    processor->prepareToPlay (sampleRate, 4096);
    auto& project = processor->getProject();

    // The steps build on each other, each acting on band 0 as the step before left it; a tolerance
    // of 1e-6 dB asks for the sound to be left untouched, not merely close.
    const HeardStep steps[] = {
        { "a +6 dB high shelf added at 1 kHz raises 10 kHz", BandMenu::highShelf, true, 10000.0, 6.0, 0.3 },
        { "turned into a low cut it takes 100 Hz down", BandMenu::lowCut, false, 100.0, -40.0, 1.0 },
        { "switched off it leaves the sound alone", BandMenu::onOff, false, 100.0, 0.0, 1.0e-6 },
        { "switched on again it is heard again", BandMenu::onOff, false, 100.0, -40.0, 1.0 },
        { "removed it is gone", BandMenu::remove, false, 100.0, 0.0, 1.0e-6 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        // Only the first step adds a band at a spot; the rest edit band 0 of the project's current
        // list.
        const auto edit = step.atSpot ? BandMenu::addAtSpot (1000.0f, 6.0f, step.chosenId)
                                      : BandMenu::editOf (project.bands(), 0, step.chosenId);
        ASSERT_TRUE (edit.has_value());
        // The edit must be accepted before the sound is measured, or the measurement would test
        // the previous step.
        ASSERT_TRUE (project.apply (*edit));

        EXPECT_NEAR (riseDb (*processor, step.probeHz), step.expectedRiseDb, step.toleranceDb);
    }
}

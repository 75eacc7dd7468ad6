/*
 * Draws SkarvelLAF's buttons, popup menu items, menu separators and menu backgrounds into opaque
 * images on black, and compares pixels with palette colours composited the same way, using
 * isColour and channelDistance from PictureChecks. Button tests cover fill and outline under hover
 * and press, indifference to toggle state and own colours, greyed text when disabled, font size,
 * and drawing nothing outside a zero-width button. Menu tests cover the colour table, how items
 * light up or dim, where ticks go, the separator line, ideal item sizes and the border. Each
 * table-driven test loops over an array of expected looks and names each case with SCOPED_TRACE.
 */
#include "editor/PictureChecks.h"
#include "look/LookAndFeel.h"

namespace
{
// Draws on black, so translucent palette colours can be read back from an opaque image.
template <typename Draw>
juce::Image drawnOnBlack (int width, int height, Draw&& draw)
{
    // An RGB image has no alpha, and clearing it makes it black, so translucent drawing lands
    // already composited over black.
    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    draw (g);
    return image;
}

// Expected pixel for a colour drawn over black, comparable with drawnOnBlack's output.
juce::Colour onBlack (juce::Colour c) { return juce::Colours::black.overlaidWith (c); }

// A pixel that a 0.5-thick outline on the half-pixel edge covers by half, over a half-covered fill.
juce::Colour halfCoveredEdge (juce::Colour fill, juce::Colour outline)
{
    // Same order as the drawing: half the fill over black, then half the outline over that.
    return juce::Colours::black.overlaidWith (fill.withMultipliedAlpha (0.5f)).overlaidWith (outline.withMultipliedAlpha (0.5f));
}
} // namespace

// One expected look: a trace name, the highlighted and down flags passed to drawButtonBackground,
// and the expected ARGB fill and outline.
struct ButtonLook
{
    const char* name;
    bool highlighted, down;
    juce::uint32 fill, outline;
};

TEST (SkarvelLookAndFeel, ButtonFillAndOutlineFollowHoverAndPress)
{
    // The accent 0x80D8FF shows up below as the hovered and pressed outline at alpha 0x66 and as
    // the pressed fill at alpha 0x18.
    SkarvelLAF laf { juce::Colour (0xFF80D8FF) };
    juce::TextButton button ("B");
    button.setSize (40, 20);

    const ButtonLook looks[] = {
        { "idle", false, false, 0xFF252528, 0x18FFFFFF },
        { "hovered", true, false, 0xFF2C2C30, 0x6680D8FF },
        { "pressed", true, true, 0x1880D8FF, 0x6680D8FF },
        { "down without hover", false, true, 0x1880D8FF, 0x18FFFFFF },
    };

    for (const auto& look : looks)
    {
        SCOPED_TRACE (look.name);
        // The red passed as the background colour appears in no expectation, so the look must
        // ignore it.
        const auto image = drawnOnBlack (40, 20, [&] (juce::Graphics& g)
                                         { laf.drawButtonBackground (g, button, juce::Colours::red, look.highlighted, look.down); });

        // The centre pixel is pure fill; the top row is half-covered by the edge, so it is
        // compared with a tolerance of 2.
        EXPECT_TRUE (isColour (image.getPixelAt (20, 10), onBlack (juce::Colour (look.fill))));
        EXPECT_TRUE (isColour (image.getPixelAt (20, 0), halfCoveredEdge (juce::Colour (look.fill), juce::Colour (look.outline)), 2));
    }
}

TEST (SkarvelLookAndFeel, ButtonIgnoresItsToggleStateAndOwnColoursAndGreysItsTextWhenDisabled)
{
    SkarvelLAF laf { SK::standardAccent };
    // The button's own text and on colours are set to red and green, so any use of them would
    // change the pixels; the look and feel is detached before the button is destroyed.
    const auto render = [&laf] (bool enabled, bool toggled)
    {
        juce::TextButton button ("BYPASS");
        button.setLookAndFeel (&laf);
        button.setSize (80, 26);
        button.setEnabled (enabled);
        button.setToggleState (toggled, juce::dontSendNotification);
        button.setColour (juce::TextButton::textColourOnId, juce::Colours::red);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::green);
        auto image = drawnOnBlack (80, 26, [&] (juce::Graphics& g) { button.paintEntireComponent (g, true); });
        button.setLookAndFeel (nullptr);
        return image;
    };

    const auto plain = render (true, false);
    const auto disabled = render (false, false);

    // A toggled button must match the untoggled one pixel for pixel, both enabled and disabled.
    for (auto [enabled, toggled] : { std::pair (false, true), std::pair (true, true) })
    {
        const auto image = render (enabled, toggled);
        const auto& expected = enabled ? plain : disabled;

        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ (image.getPixelAt (x, y), expected.getPixelAt (x, y)) << enabled << toggled << " at " << x << "," << y;
    }

    // A disabled button, as UNDO with nothing to take back, has the same face with its text greyed.
    int greyed = 0;

    for (int y = 0; y < 26; ++y)
    {
        for (int x = 0; x < 80; ++x)
        {
            // Every pixel that differs must be darker when disabled, and at least one must differ.
            const auto lit = plain.getPixelAt (x, y), grey = disabled.getPixelAt (x, y);

            if (lit == grey)
                continue;

            ASSERT_LT (grey.getBrightness(), lit.getBrightness()) << x << "," << y;
            ++greyed;
        }
    }

    EXPECT_GT (greyed, 0);
}

TEST (SkarvelLookAndFeel, ButtonFontIsBoldAndAtMostTenHigh)
{
    SkarvelLAF laf { SK::standardAccent };
    juce::TextButton button;

    // The font is 0.42 of the height, capped at 10: 20 gives 8.4, and 24 gives 10.08, held to 10,
    // as is 60.
    for (auto [height, expected] : { std::pair (24, 10.0f), std::pair (20, 8.4f), std::pair (60, 10.0f) })
    {
        const auto font = laf.getTextButtonFont (button, height);
        EXPECT_FLOAT_EQ (font.getHeight(), expected) << height;
        EXPECT_TRUE (font.isBold());
    }
}

TEST (SkarvelLookAndFeel, ButtonWithNoInsideDrawsOnlyItsEdge)
{
    SkarvelLAF laf { SK::standardAccent };
    juce::TextButton button;

    // A zero width gives an empty rectangle at x 0.5, not one reaching back to -0.5 or out to the right.
    button.setSize (0, 10);
    const auto image = drawnOnBlack (12, 12, [&] (juce::Graphics& g)
                                     {
                                         // Shifting the origin by 4 means that anything drawn left
                                         // of the button lands at x below 4, so only columns 4 and
                                         // 5 may change.
                                         g.setOrigin (4, 0);
                                         laf.drawButtonBackground (g, button, {}, true, true);
                                     });

    int drawnOutside = 0;

    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            drawnOutside += (x < 4 || x > 5) && image.getPixelAt (x, y) != juce::Colours::black ? 1 : 0;

    EXPECT_EQ (drawnOutside, 0);
}

TEST (SkarvelLookAndFeel, ColourTableTakesTheAccentOfItsConstruction)
{
    SkarvelLAF laf { juce::Colour (0xFF123456) };

    // The accent appears as the focused outline, the highlighted and on text, and at alpha 0x18 as
    // the highlighted background; every other entry is fixed.
    const std::pair<int, juce::uint32> table[] = {
        { juce::ResizableWindow::backgroundColourId, 0xFF1E1E1E }, { juce::TextEditor::backgroundColourId, 0xFF252528 },
        { juce::TextEditor::textColourId, 0xFFEEEEEE },            { juce::TextEditor::outlineColourId, 0x18FFFFFF },
        { juce::TextEditor::focusedOutlineColourId, 0xFF123456 },  { juce::PopupMenu::backgroundColourId, 0xFF2C2C30 },
        { juce::PopupMenu::textColourId, 0xFFEEEEEE },             { juce::PopupMenu::highlightedBackgroundColourId, 0x18123456 },
        { juce::PopupMenu::highlightedTextColourId, 0xFF123456 },  { juce::TextButton::buttonColourId, 0xFF2C2C30 },
        { juce::TextButton::textColourOffId, 0xFFEEEEEE },         { juce::TextButton::textColourOnId, 0xFF123456 },
    };

    for (auto [id, argb] : table)
        EXPECT_EQ (laf.findColour (id).getARGB(), argb) << std::hex << id;
}

namespace
{
constexpr int menuItemWidth = 140;
constexpr int menuItemHeight = 22;

// Paints the menu background, then one non-separator item with no submenu, shortcut, icon or text
// colour.
juce::Image drawnMenuItem (SkarvelLAF& laf, const juce::String& text, bool active, bool highlighted, bool ticked,
                           int width = menuItemWidth)
{
    return drawnOnBlack (width, menuItemHeight, [&] (juce::Graphics& g)
                         {
                             laf.drawPopupMenuBackground (g, width, menuItemHeight);
                             laf.drawPopupMenuItem (g, { width, menuItemHeight }, false, active, highlighted, ticked, false, text,
                                                    {}, nullptr, nullptr);
                         });
}

// The pixel of the area that stands out most from the fill: the middle of a stroke or a glyph.
juce::Colour mostDistinct (const juce::Image& image, juce::Rectangle<int> area, juce::Colour fill)
{
    // Starts at the fill, so an area holding only fill returns the fill itself.
    auto found = fill;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (channelDistance (image.getPixelAt (x, y), fill) > channelDistance (found, fill))
                found = image.getPixelAt (x, y);

    return found;
}

// Blue exceeds red by more than 0x30.
bool isBluish (juce::Colour c) { return c.getBlue() > c.getRed() + 0x30; }
// Within 4 per channel of the grey at its own red level.
bool isNeutral (juce::Colour c) { return channelDistance (c, juce::Colour::greyLevel (c.getFloatRed())) <= 4; }
} // namespace

// One expected menu item: its flags, the fill, whether the text is in the accent, and for neutral
// text the allowed range of its red channel.
struct MenuItemLook
{
    const char* name;
    bool active, highlighted;
    juce::uint32 fill;
    bool accentText;
    int lowestTextLevel, highestTextLevel;
};

TEST (SkarvelLookAndFeel, MenuItemsLightUpOnlyWhenHighlightedAndActiveAndDimWhenDisabled)
{
    const juce::Colour accent (0xFF80D8FF);
    SkarvelLAF laf { accent };
    const auto raised = 0xFF2C2C30;
    // A highlighted item's fill is the raised surface overlaid with the accent background.
    const auto lit = juce::Colour (raised).overlaidWith (SK::accentBackground (accent)).getARGB();

    // Disabled items keep the plain fill and grey text between 0x70 and 0xA0 whether or not they
    // are under the pointer; only an active, highlighted item takes accent text.
    const MenuItemLook looks[] = {
        { "plain", true, false, raised, false, 0xD0, 0xFF },
        { "highlighted", true, true, lit, true, 0, 0xFF },
        { "disabled", false, false, raised, false, 0x70, 0xA0 },
        { "disabled under the pointer", false, true, raised, false, 0x70, 0xA0 },
    };

    for (const auto& look : looks)
    {
        SCOPED_TRACE (look.name);
        const auto image = drawnMenuItem (laf, "Low shelf", look.active, look.highlighted, false);
        const auto fill = juce::Colour (look.fill);

        // Near the right end and at x 10, the tick column, only fill shows when nothing is ticked.
        EXPECT_TRUE (isColour (image.getPixelAt (menuItemWidth - 6, menuItemHeight / 2), fill));
        EXPECT_TRUE (isColour (image.getPixelAt (10, menuItemHeight / 2), fill)) << "no tick";

        // The text is sampled between x 22 and 81.
        const auto text = mostDistinct (image, { 22, 0, 60, menuItemHeight }, fill);
        EXPECT_EQ (isBluish (text), look.accentText) << text.toDisplayString (true);

        if (! look.accentText)
        {
            EXPECT_TRUE (isNeutral (text)) << text.toDisplayString (true);
            EXPECT_GE (text.getRed(), look.lowestTextLevel);
            EXPECT_LE (text.getRed(), look.highestTextLevel);
        }
    }
}

TEST (SkarvelLookAndFeel, MenuTickIsAnAccentMarkInItsColumnAndNowhereElse)
{
    SkarvelLAF laf { juce::Colour (0xFF80D8FF) };

    for (const auto highlighted : { false, true })
    {
        SCOPED_TRACE (highlighted ? "highlighted" : "plain");
        const auto without = drawnMenuItem (laf, "Bell", true, highlighted, false);
        const auto with = drawnMenuItem (laf, "Bell", true, highlighted, true);
        // The tick area is widened by 2 pixels of margin; every changed pixel must lie inside it,
        // more than 10 must change, and it must end by x 22, where the text sampling starts.
        const auto tickArea = SkarvelLAF::popupMenuTickArea ({ menuItemWidth, menuItemHeight }).expanded (2);
        int changed = 0;

        for (int y = 0; y < menuItemHeight; ++y)
        {
            for (int x = 0; x < menuItemWidth; ++x)
            {
                const auto differs = with.getPixelAt (x, y) != without.getPixelAt (x, y);
                changed += differs ? 1 : 0;
                EXPECT_FALSE (differs && ! tickArea.contains (x, y)) << x << "," << y;
            }
        }

        EXPECT_GT (changed, 10);
        EXPECT_LE (tickArea.getRight(), 22) << "the tick stays left of the text";
        // The unticked image's pixel at the tick's centre serves as the fill the mark is measured
        // against.
        EXPECT_TRUE (isBluish (mostDistinct (with, tickArea, without.getPixelAt (tickArea.getCentreX(), tickArea.getCentreY()))));
    }
}

TEST (SkarvelLookAndFeel, MenuSeparatorIsOneInsetBorderLineAcrossTheMiddle)
{
    SkarvelLAF laf { SK::standardAccent };
    int width = 0, height = 0;
    // Asks for a separator's size: it must be taller than 2 and shorter than an item.
    laf.getIdealPopupMenuItemSize ({}, true, 0, width, height);
    ASSERT_GT (height, 2);
    ASSERT_LT (height, menuItemHeight);

    const auto image = drawnOnBlack (100, height, [&, height] (juce::Graphics& g)
                                     {
                                         g.fillAll (SK::surfaceRaised);
                                         laf.drawPopupMenuItem (g, { 100, height }, true, true, false, false, false, {}, {}, nullptr, nullptr);
                                     });
    const auto line = SK::surfaceRaised.overlaidWith (SK::border);

    for (int y = 0; y < height; ++y)
    {
        SCOPED_TRACE (y);
        // Only the middle row at x 50 is border over raised; x 2 and x 97 stay raised on every
        // row, so the line is inset from both ends.
        const auto onLine = y == height / 2;
        EXPECT_TRUE (isColour (image.getPixelAt (50, y), onLine ? line : SK::surfaceRaised));
        EXPECT_TRUE (isColour (image.getPixelAt (2, y), SK::surfaceRaised)) << "inset from the left";
        EXPECT_TRUE (isColour (image.getPixelAt (97, y), SK::surfaceRaised)) << "inset from the right";
    }
}

TEST (SkarvelLookAndFeel, MenuItemsAreWideEnoughForTheirWholeText)
{
    SkarvelLAF laf { SK::standardAccent };

    // At its ideal width, an item's pixels inside a 1-pixel margin must match a drawing 200 pixels
    // wider, so no text is clipped or shortened; the items are ticked so the tick column counts.
    for (const juce::String text : { "On", "High shelf", "Only the first eight bands are heard" })
    {
        SCOPED_TRACE (text);
        int width = 0, height = 0;
        laf.getIdealPopupMenuItemSize (text, false, 0, width, height);
        EXPECT_EQ (height, menuItemHeight);

        const auto fitted = drawnMenuItem (laf, text, true, false, true, width);
        const auto roomy = drawnMenuItem (laf, text, true, false, true, width + 200);

        for (int y = 1; y < menuItemHeight - 1; ++y)
            for (int x = 1; x < width - 1; ++x)
                ASSERT_EQ (fitted.getPixelAt (x, y), roomy.getPixelAt (x, y)) << x << "," << y;
    }
}

TEST (SkarvelLookAndFeel, MenuBackgroundIsTheRaisedSurfaceInsideABorder)
{
    SkarvelLAF laf { SK::standardAccent };
    const auto image = drawnOnBlack (60, 40, [&] (juce::Graphics& g) { laf.drawPopupMenuBackground (g, 60, 40); });
    const auto edge = SK::surfaceRaised.overlaidWith (SK::border);

    // The midpoint of each edge is border over the raised surface; the centre is plain raised
    // surface.
    for (auto [x, y] : { std::pair (0, 20), std::pair (59, 20), std::pair (30, 0), std::pair (30, 39) })
        EXPECT_TRUE (isColour (image.getPixelAt (x, y), edge)) << x << "," << y;

    EXPECT_TRUE (isColour (image.getPixelAt (30, 20), SK::surfaceRaised));
    EXPECT_EQ (laf.getPopupMenuFont().getTypefaceName(), "Helvetica Neue");
}

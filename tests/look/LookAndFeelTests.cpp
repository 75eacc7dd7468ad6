#include "editor/PictureChecks.h"
#include "look/LookAndFeel.h"

namespace
{
// Draws on black, so translucent palette colours can be read back from an opaque image.
template <typename Draw>
juce::Image drawnOnBlack (int width, int height, Draw&& draw)
{
    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    draw (g);
    return image;
}

juce::Colour onBlack (juce::Colour c) { return juce::Colours::black.overlaidWith (c); }

// A pixel that a 0.5-thick outline on the half-pixel edge covers by half, over a half-covered fill.
juce::Colour halfCoveredEdge (juce::Colour fill, juce::Colour outline)
{
    return juce::Colours::black.overlaidWith (fill.withMultipliedAlpha (0.5f)).overlaidWith (outline.withMultipliedAlpha (0.5f));
}
} // namespace

struct ButtonLook
{
    const char* name;
    bool highlighted, down;
    juce::uint32 fill, outline;
};

TEST (SkarvelLookAndFeel, ButtonFillAndOutlineFollowHoverAndPress)
{
    SK::accent = juce::Colour (0xFF80D8FF);
    SkarvelLAF laf;
    juce::TextButton button ("B");
    button.setSize (40, 20);

    const ButtonLook looks[] = {
        { "idle", false, false, 0xFF252528, 0x18FFFFFF },
        { "hovered", true, false, 0xFF2C2C30, 0x6680D8FF },
        { "pressed", true, true, 0x18FF8A80, 0x6680D8FF },
        { "down without hover", false, true, 0x18FF8A80, 0x18FFFFFF },
    };

    for (const auto& look : looks)
    {
        SCOPED_TRACE (look.name);
        const auto image = drawnOnBlack (40, 20, [&] (juce::Graphics& g)
                                         { laf.drawButtonBackground (g, button, juce::Colours::red, look.highlighted, look.down); });

        EXPECT_TRUE (isColour (image.getPixelAt (20, 10), onBlack (juce::Colour (look.fill))));
        EXPECT_TRUE (isColour (image.getPixelAt (20, 0), halfCoveredEdge (juce::Colour (look.fill), juce::Colour (look.outline)), 2));
    }
}

TEST (SkarvelLookAndFeel, ButtonIgnoresItsEnabledAndToggleStateAndOwnColours)
{
    SkarvelLAF laf;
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

    for (auto [enabled, toggled] : { std::pair (false, false), std::pair (true, true), std::pair (false, true) })
    {
        const auto image = render (enabled, toggled);

        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ (image.getPixelAt (x, y), plain.getPixelAt (x, y)) << enabled << toggled << " at " << x << "," << y;
    }
}

TEST (SkarvelLookAndFeel, ButtonFontIsBoldAndAtMostTenHigh)
{
    SkarvelLAF laf;
    juce::TextButton button;

    for (auto [height, expected] : { std::pair (24, 10.0f), std::pair (20, 8.4f), std::pair (60, 10.0f) })
    {
        const auto font = laf.getTextButtonFont (button, height);
        EXPECT_FLOAT_EQ (font.getHeight(), expected) << height;
        EXPECT_TRUE (font.isBold());
    }
}

TEST (SkarvelLookAndFeel, ButtonWithNoInsideDrawsOnlyItsEdge)
{
    SkarvelLAF laf;
    juce::TextButton button;

    // A zero width gives an empty rectangle at x 0.5, not one reaching back to -0.5 or out to the right.
    button.setSize (0, 10);
    const auto image = drawnOnBlack (12, 12, [&] (juce::Graphics& g)
                                     {
                                         g.setOrigin (4, 0);
                                         laf.drawButtonBackground (g, button, {}, true, true);
                                     });

    int drawnOutside = 0;

    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            drawnOutside += (x < 4 || x > 5) && image.getPixelAt (x, y) != juce::Colours::black ? 1 : 0;

    EXPECT_EQ (drawnOutside, 0);
}

TEST (SkarvelLookAndFeel, ComboBoxArrowPointsDownJustLeftOfTheButtonCentre)
{
    SkarvelLAF laf;
    juce::ComboBox box;
    const auto image = drawnOnBlack (100, 24, [&] (juce::Graphics& g) { laf.drawComboBox (g, 100, 24, true, 80, 0, 20, 24, box); });

    const auto surface = onBlack (SK::surface);
    const auto arrow = surface.overlaidWith (SK::textMuted);

    // Corners (85, 10), (93, 10) and (89, 14).
    for (auto [x, y] : { std::pair (86, 10), std::pair (91, 10), std::pair (88, 12) })
        EXPECT_TRUE (isColour (image.getPixelAt (x, y), arrow)) << x << "," << y;

    for (auto [x, y] : { std::pair (84, 10), std::pair (93, 10), std::pair (89, 9), std::pair (90, 13), std::pair (89, 14) })
        EXPECT_TRUE (isColour (image.getPixelAt (x, y), surface, 12)) << x << "," << y;

    EXPECT_TRUE (isColour (image.getPixelAt (50, 12), surface));
}

TEST (SkarvelLookAndFeel, ColourTableTakesTheAccentOfItsConstruction)
{
    SK::accent = juce::Colour (0xFF123456);
    SkarvelLAF laf;
    SK::accent = juce::Colour (0xFF80D8FF);

    const std::pair<int, juce::uint32> table[] = {
        { juce::ResizableWindow::backgroundColourId, 0xFF1E1E1E }, { juce::TextEditor::backgroundColourId, 0xFF252528 },
        { juce::TextEditor::textColourId, 0xFFEEEEEE },            { juce::TextEditor::outlineColourId, 0x18FFFFFF },
        { juce::TextEditor::focusedOutlineColourId, 0xFF123456 },  { juce::ComboBox::backgroundColourId, 0xFF252528 },
        { juce::ComboBox::textColourId, 0xFFEEEEEE },              { juce::ComboBox::outlineColourId, 0x18FFFFFF },
        { juce::ComboBox::arrowColourId, 0x80EEEEEE },             { juce::PopupMenu::backgroundColourId, 0xFF2C2C30 },
        { juce::PopupMenu::textColourId, 0xFFEEEEEE },             { juce::PopupMenu::highlightedBackgroundColourId, 0x18FF8A80 },
        { juce::PopupMenu::highlightedTextColourId, 0xFF123456 },  { juce::ScrollBar::thumbColourId, 0x18FFFFFF },
        { juce::ScrollBar::trackColourId, 0xFF1E1E1E },            { juce::TextButton::buttonColourId, 0xFF2C2C30 },
        { juce::TextButton::textColourOffId, 0xFFEEEEEE },         { juce::TextButton::textColourOnId, 0xFF123456 },
    };

    for (auto [id, argb] : table)
        EXPECT_EQ (laf.findColour (id).getARGB(), argb) << std::hex << id;
}

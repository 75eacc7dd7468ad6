/*
 * Gives the plugin's controls their flat, rounded look. The constructor sets the palette's colours
 * on editors, popup menus, buttons and tooltips, with the accent for focus and highlight; the
 * overrides then draw buttons, text-editor outlines and menu items themselves. The menu item
 * drawing and the ideal item size share the tick column and end gap, so an item measured for its
 * text fits that text when drawn.
 */
#include "LookAndFeel.h"
#include "Fonts.h"

namespace
{
constexpr float cornerSize = 4.0f;

constexpr int menuItemHeight = 22;
constexpr int menuSeparatorHeight = 9;
constexpr int menuBorder = 4;
constexpr int menuTickColumn = 22;
constexpr int menuTextEndGap = 14;
constexpr int menuSeparatorInset = 8;
} // namespace

SkarvelLAF::SkarvelLAF (juce::Colour accentToUse)
    : accent (accentToUse)
{
    setColour (juce::ResizableWindow::backgroundColourId, SK::bg);
    setColour (juce::TextEditor::backgroundColourId, SK::surface);
    setColour (juce::TextEditor::textColourId, SK::text);
    setColour (juce::TextEditor::outlineColourId, SK::border);
    setColour (juce::TextEditor::focusedOutlineColourId, accent);
    setColour (juce::PopupMenu::backgroundColourId, SK::surfaceRaised);
    setColour (juce::PopupMenu::textColourId, SK::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, SK::accentBackground (accent));
    setColour (juce::PopupMenu::highlightedTextColourId, accent);
    setColour (juce::TextButton::buttonColourId, SK::surfaceRaised);
    setColour (juce::TextButton::textColourOffId, SK::text);
    setColour (juce::TextButton::textColourOnId, accent);
    setColour (juce::TooltipWindow::backgroundColourId, SK::surfaceRaised);
    setColour (juce::TooltipWindow::textColourId, SK::text);
    setColour (juce::TooltipWindow::outlineColourId, SK::border);
}

SkarvelLAF::~SkarvelLAF() = default;

void SkarvelLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                       bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto r = button.getLocalBounds().toFloat().reduced (0.5f);

    // A pressed button shows the accent's background, a hovered one the raised surface, any other
    // the plain surface.
    g.setColour (shouldDrawButtonAsDown          ? SK::accentBackground (accent)
                 : shouldDrawButtonAsHighlighted ? SK::surfaceRaised
                                                 : SK::surface);
    g.fillRoundedRectangle (r, cornerSize);

    // A hovered button's outline is the accent at 0x66 alpha.
    g.setColour (shouldDrawButtonAsHighlighted ? accent.withAlpha (static_cast<juce::uint8> (0x66)) : SK::border);
    g.drawRoundedRectangle (r, cornerSize, 0.5f);
}

juce::Font SkarvelLAF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Scales with the button, capped: a 20-pixel button gets 8.4, a 30-pixel one gets 10 rather
    // than 12.6.
    return SK::font (juce::jmin (0.42f * static_cast<float> (buttonHeight), 10.0f), juce::Font::bold);
}

// A button with nothing to do is greyed, as UNDO is with no step to take back.
void SkarvelLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.isEnabled() ? SK::text : SK::textDim);
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);
}

void SkarvelLAF::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (SK::border);
    g.drawRoundedRectangle (0.5f, 0.5f, static_cast<float> (width) - 1.0f, static_cast<float> (height) - 1.0f, cornerSize, 1.0f);
}

void SkarvelLAF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (SK::surfaceRaised);
    g.setColour (SK::border);
    g.drawRect (0, 0, width, height, 1);
}

juce::Rectangle<int> SkarvelLAF::popupMenuTickArea (juce::Rectangle<int> itemArea)
{
    // A 10 by 8 box centred in the 22-pixel column at the item's left.
    return itemArea.withWidth (menuTickColumn).withSizeKeepingCentre (10, 8);
}

void SkarvelLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                    bool isHighlighted, bool isTicked, bool, const juce::String& text, const juce::String&,
                                    const juce::Drawable*, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        g.setColour (SK::border);
        // A one-pixel line across the item's middle, 8 pixels in from each side.
        g.fillRect (area.reduced (menuSeparatorInset, 0).withHeight (1).withY (area.getCentreY()));
        return;
    }

    // An item that cannot be chosen is never highlighted, even under the mouse.
    const auto highlighted = isHighlighted && isActive;

    if (highlighted)
    {
        g.setColour (SK::accentBackground (accent));
        g.fillRoundedRectangle (area.reduced (2, 1).toFloat(), cornerSize);
    }

    if (isTicked)
    {
        const auto tick = popupMenuTickArea (area).toFloat();
        juce::Path mark;
        // The tick runs from the left middle down to 35% along the bottom, then up to the top
        // right.
        mark.startNewSubPath (tick.getX(), tick.getCentreY());
        mark.lineTo (tick.getX() + tick.getWidth() * 0.35f, tick.getBottom());
        mark.lineTo (tick.getRight(), tick.getY());

        g.setColour (isActive ? accent : SK::textMuted);
        g.strokePath (mark, juce::PathStrokeType (1.5f));
    }

    const auto normalText = textColour != nullptr ? *textColour : SK::text;
    // Highlight wins over the caller's colour; an inactive item is muted.
    g.setColour (highlighted ? accent : isActive ? normalText : SK::textMuted);
    g.setFont (getPopupMenuFont());
    // Clear of the tick column and gap; text still too long ends with an ellipsis.
    g.drawText (text, area.withTrimmedLeft (menuTickColumn).withTrimmedRight (menuTextEndGap), juce::Justification::centredLeft,
                true);
}

juce::Font SkarvelLAF::getPopupMenuFont()
{
    return SK::font (12.0f);
}

void SkarvelLAF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                            int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 2 * menuSeparatorInset;
        idealHeight = menuSeparatorHeight;
        return;
    }

    // Matches the drawn layout: text 60 pixels wide asks for 22 + 60 + 14 = 96.
    idealWidth = menuTickColumn + juce::GlyphArrangement::getStringWidthInt (getPopupMenuFont(), text) + menuTextEndGap;
    // The menu's own item height where it sets one, otherwise 22.
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : menuItemHeight;
}

int SkarvelLAF::getPopupMenuBorderSize()
{
    return menuBorder;
}

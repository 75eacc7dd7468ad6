/*
 * Declares the look used across the editor: a LookAndFeel_V4 that keeps one accent colour given at
 * construction and overrides how text buttons, text-editor outlines and popup menus are drawn and
 * sized. The tick area is public and static, so the same place for a menu item's tick can be found
 * without an instance.
 */
#pragma once

#include "Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkarvelLAF : public juce::LookAndFeel_V4
{
public:
    // The accent is fixed for the look's lifetime; pressed buttons, hovered outlines, focused
    // editors, highlighted menu items and ticks all take it.
    explicit SkarvelLAF (juce::Colour accent);
    ~SkarvelLAF() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    juce::Font getPopupMenuFont() override;

    // A separator asks for room for its inset line; an item for its tick column, text and end gap.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    int getPopupMenuBorderSize() override;

    // Where an item's tick is drawn: a column at its left, before the text.
    static juce::Rectangle<int> popupMenuTickArea (juce::Rectangle<int> itemArea);

private:
    const juce::Colour accent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkarvelLAF)
};

#include "LookAndFeel.h"

namespace
{
constexpr float cornerSize = 4.0f;
}

SkarvelLAF::SkarvelLAF()
{
    setColour (juce::ResizableWindow::backgroundColourId, SK::bg);
    setColour (juce::TextEditor::backgroundColourId, SK::surface);
    setColour (juce::TextEditor::textColourId, SK::text);
    setColour (juce::TextEditor::outlineColourId, SK::border);
    setColour (juce::TextEditor::focusedOutlineColourId, SK::accent);
    setColour (juce::ComboBox::backgroundColourId, SK::surface);
    setColour (juce::ComboBox::textColourId, SK::text);
    setColour (juce::ComboBox::outlineColourId, SK::border);
    setColour (juce::ComboBox::arrowColourId, SK::textMuted);
    setColour (juce::PopupMenu::backgroundColourId, SK::surfaceRaised);
    setColour (juce::PopupMenu::textColourId, SK::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, SK::accentBg);
    setColour (juce::PopupMenu::highlightedTextColourId, SK::accent);
    setColour (juce::ScrollBar::thumbColourId, SK::border);
    setColour (juce::ScrollBar::trackColourId, SK::bg);
    setColour (juce::TextButton::buttonColourId, SK::surfaceRaised);
    setColour (juce::TextButton::textColourOffId, SK::text);
    setColour (juce::TextButton::textColourOnId, SK::accent);
}

SkarvelLAF::~SkarvelLAF() = default;

void SkarvelLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                       bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto r = button.getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (shouldDrawButtonAsDown          ? SK::accentBg
                 : shouldDrawButtonAsHighlighted ? SK::surfaceRaised
                                                 : SK::surface);
    g.fillRoundedRectangle (r, cornerSize);

    g.setColour (shouldDrawButtonAsHighlighted ? SK::accent.withAlpha (static_cast<juce::uint8> (0x66)) : SK::border);
    g.drawRoundedRectangle (r, cornerSize, 0.5f);
}

juce::Font SkarvelLAF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::FontOptions ("Helvetica Neue", juce::jmin (0.42f * static_cast<float> (buttonHeight), 10.0f), juce::Font::bold);
}

void SkarvelLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (SK::text);
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);
}

void SkarvelLAF::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (SK::border);
    g.drawRoundedRectangle (0.5f, 0.5f, static_cast<float> (width) - 1.0f, static_cast<float> (height) - 1.0f, cornerSize, 1.0f);
}

void SkarvelLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int buttonW, int, juce::ComboBox&)
{
    const juce::Rectangle<float> box (static_cast<float> (width), static_cast<float> (height));

    g.setColour (SK::surface);
    g.fillRoundedRectangle (box, cornerSize);
    g.setColour (SK::border);
    g.drawRoundedRectangle (box, cornerSize, 0.5f);

    const auto cx = static_cast<float> (width) - static_cast<float> (buttonW) / 2.0f;
    const auto cy = static_cast<float> (height) / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (cx - 5.0f, cy - 2.0f, cx + 3.0f, cy - 2.0f, cx - 1.0f, cy + 2.0f);

    g.setColour (SK::textMuted);
    g.fillPath (arrow);
}

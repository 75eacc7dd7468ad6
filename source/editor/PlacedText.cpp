#include "PlacedText.h"

PlacedText::PlacedText (const juce::Font& font, const juce::String& text, juce::Rectangle<float> placeAt, juce::Justification justification)
    : area (placeAt)
{
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), false);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), 0.0f, 0.0f, area.getWidth(), area.getHeight(), justification);
}

// Measured once laid out: laying it out again to measure it would cost as much.
PlacedText::PlacedText (const juce::Font& font, const juce::String& text, float height)
{
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    area = { std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth()) + 2.0f, height };
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), 0.0f, 0.0f, area.getWidth(), area.getHeight(), juce::Justification::centred);
}

// The spectrum repaints a few columns on every tick: only the glyphs in them are drawn, since finding
// a glyph to draw costs far more than asking whether it meets them.
void PlacedText::draw (juce::Graphics& g) const
{
    if (! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    const auto origin = juce::AffineTransform::translation (area.getX(), area.getY());

    for (const auto& glyph : glyphs)
    {
        const auto column = juce::Rectangle<float>::leftTopRightBottom (area.getX() + glyph.getLeft(), area.getY(),
                                                                        area.getX() + glyph.getRight(), area.getBottom());

        if (g.clipRegionIntersects (column.expanded (bleed).getSmallestIntegerContainer()))
            glyph.draw (g, origin);
    }
}

ShownText PlacedText::shown() const
{
    juce::String text;

    for (const auto& glyph : glyphs)
        text << juce::String::charToString (glyph.getCharacter());

    return { text, glyphs.getBoundingBox (0, -1, true).translated (area.getX(), area.getY()) };
}

std::vector<ShownText> PlacedText::shown (const std::vector<PlacedText>& texts)
{
    std::vector<ShownText> shownTexts;

    for (const auto& text : texts)
        shownTexts.push_back (text.shown());

    return shownTexts;
}

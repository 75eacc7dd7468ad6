#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// A text as it is laid out to be drawn: the characters it shows and where their glyphs lie.
struct ShownText
{
    juce::String text;
    juce::Rectangle<float> bounds;
};

// A text placed in an area, laid out once as Graphics::drawText lays it out on every call.
struct PlacedText
{
    PlacedText (const juce::Font&, const juce::String&, juce::Rectangle<float> area, juce::Justification);
    // Centred in an area a little wider than the text, at the origin until moved.
    PlacedText (const juce::Font&, const juce::String&, float height);
    // How far a glyph's smoothed edge may reach past its advance and the text's area.
    static constexpr float bleed = 2.0f;

    void draw (juce::Graphics&) const;
    ShownText shown() const;
    static std::vector<ShownText> shown (const std::vector<PlacedText>&);

    juce::GlyphArrangement glyphs;
    juce::Rectangle<float> area;
};

/*
 * Builds the readout's lines from a band once, sizes a box to fit them and places it beside the
 * node inside the plot; painting only draws the box and its lines.
 */
#include "NodeReadout.h"
#include "NodeFootprint.h"

#include "ValueText.h"
#include "look/Fonts.h"
#include "look/Palette.h"

namespace
{
constexpr float lineHeight = 13.0f;
constexpr float padding = 5.0f;
constexpr float minimumWidth = 70.0f;
constexpr float gap = 4.0f;
constexpr float cornerSize = 3.0f;

juce::Font readoutFont()
{
    return SK::font (11.0f);
}

juce::StringArray linesFor (const Band& band, size_t place)
{
    const auto readout = ValueText::readout (band);
    juce::StringArray lines { readout.shape, readout.frequency };

    if (readout.gain.isNotEmpty())
        lines.add (readout.gain);

    if (readout.slope.isNotEmpty())
        lines.add (readout.slope);

    lines.add ("Q " + readout.q);

    if (readout.placement.isNotEmpty())
        lines.add (readout.placement);

    if (! band.enabled)
        lines.add ("off");

    // The place counts from zero, so the band at index numHeardBands is the first one not heard.
    if (place >= numHeardBands)
        lines.add ("not heard: eight bands play");

    return lines;
}

float widthFor (const juce::StringArray& lines)
{
    auto widest = 0.0f;

    for (const auto& line : lines)
        widest = juce::jmax (widest, juce::GlyphArrangement::getStringWidth (readoutFont(), line));

    // A widest line of 63.2 px gives a ceiling of 64 plus 10 of padding, 74 px; narrower text
    // still gets 70.
    return juce::jmax (minimumWidth, std::ceil (widest) + 2.0f * padding);
}

// Right of the node first, as the eye reads on from it, then left, below and above.
juce::Rectangle<float> placeBeside (juce::Point<float> node, juce::Point<float> size, juce::Rectangle<float> plot)
{
    // Clear of the rings by the gap: 16 + 4 = 20 px from the centre.
    const auto reach = NodeFootprint::reach + gap;
    const juce::Rectangle<float> candidates[] = {
        { node.x + reach, node.y - size.y / 2.0f, size.x, size.y },
        { node.x - reach - size.x, node.y - size.y / 2.0f, size.x, size.y },
        { node.x - size.x / 2.0f, node.y + reach, size.x, size.y },
        { node.x - size.x / 2.0f, node.y - reach - size.y, size.x, size.y },
    };

    // The first side that lies wholly inside the plot wins.
    for (const auto& candidate : candidates)
        if (plot.contains (candidate))
            return candidate;

    // A plot too small for any side: as far from the node as it can be, inside the plot.
    const auto& fallback = node.x < plot.getCentreX() ? candidates[0] : candidates[1];
    // A node left of the plot's centre takes the box on its right, else the one on its left;
    // either is then shifted to lie inside the plot.
    return fallback.constrainedWithin (plot);
}
} // namespace

NodeReadout::NodeReadout (const Band& band, size_t place, const PlotGeometry& plot)
    : lines (linesFor (band, place))
{
    // The height is the padding above and below plus one line height per line: five lines give 10
    // + 65 = 75 px.
    const juce::Point<float> size { widthFor (lines), 2.0f * padding + lineHeight * static_cast<float> (lines.size()) };
    box = placeBeside (plot.nodeCentre (band), size, plot.area());
}

void NodeReadout::paint (juce::Graphics& g, juce::Colour accent) const
{
    g.setColour (SK::surfaceRaised.withAlpha (0.92f));
    g.fillRoundedRectangle (box, cornerSize);
    g.setColour (accent.withAlpha (0.5f));
    g.drawRoundedRectangle (box.reduced (0.5f), cornerSize, 1.0f);

    g.setFont (readoutFont());
    auto row = box.reduced (padding).withHeight (lineHeight);

    for (int i = 0; i < lines.size(); ++i)
    {
        // The first line, the shape, is drawn in the accent.
        g.setColour (i == 0 ? accent : SK::text);
        g.drawText (lines[i], row, juce::Justification::centredLeft, false);
        row.translate (0.0f, lineHeight);
    }
}

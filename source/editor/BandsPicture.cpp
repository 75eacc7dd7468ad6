#include "BandsPicture.h"
#include "NodeFootprint.h"
#include "NodeReadout.h"
#include "look/Palette.h"

namespace
{
// Faint enough to read as out of play, clear enough to still show where the bands lie.
constexpr float outOfPlayOpacity = 0.3f;
// The curve is what the user shapes: it stands out over the spectra.
constexpr float curveThickness = 2.0f;

// Bands past the filter slots are not heard, nor are switched-off ones, so they are not drawn as working.
juce::Colour nodeColour (const Band& band, size_t index, juce::Colour accent)
{
    if (index >= numHeardBands)
        return SK::textDim;

    return band.enabled ? accent : SK::textMuted;
}
} // namespace

void BandsPicture::setCurve (const juce::Path& path)
{
    curvePath = path;
    curveOutlineScale = 0.0f;
}

// Bypassed, the bands keep their places but fade; the readout of the band in hand stays clear. Each
// colour fades by itself: a transparency layer would triple the cost of a tick's repaint.
void BandsPicture::paint (juce::Graphics& g, const Content& content)
{
    const auto opacity = content.faded ? outOfPlayOpacity : 1.0f;
    paintCurve (g, SK::withAlphaByte (content.accent, 0xE6).withMultipliedAlpha (opacity));
    paintExcursionMarks (g, content.labels, opacity);
    paintNodes (g, content, opacity);

    if (const auto inHand = content.bandInHand; inHand.has_value() && *inHand < content.bands.size())
        NodeReadout (content.bands[*inHand], *inHand, content.plot).paint (g, content.accent);
}

// Stroking the curve anew on every paint would cost as much as filling it.
void BandsPicture::paintCurve (juce::Graphics& g, juce::Colour colour)
{
    const auto pixelsPerUnit = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! juce::exactlyEqual (curveOutlineScale, pixelsPerUnit))
    {
        curveOutline.clear();
        juce::PathStrokeType (curveThickness).createStrokedPath (curveOutline, curvePath, {}, pixelsPerUnit);
        curveOutlineScale = pixelsPerUnit;
    }

    g.setColour (colour);
    g.fillPath (curveOutline);
}

void BandsPicture::paintExcursionMarks (juce::Graphics& g, const PlotLabels& labels, float opacity)
{
    g.setColour (SK::warning.withMultipliedAlpha (opacity));

    for (const auto& strip : labels.excursionStrips())
        g.fillRect (strip);

    for (const auto& text : labels.excursionLabels())
        text.draw (g);
}

// The spectrum repaints the columns where it moved on every tick, and each shape filled against so
// many columns costs as much as the columns: a node is drawn only where it meets them, against just
// the columns it covers.
void BandsPicture::paintNodes (juce::Graphics& g, const Content& content, float opacity)
{
    for (size_t i = 0; i < content.bands.size(); ++i)
    {
        const auto& band = content.bands[i];
        const auto centre = content.plot.nodeCentre (band);
        const auto& labels = content.labels.nodeLabels (i);
        auto area = NodeFootprint::ringsAround (centre);

        for (const auto& text : labels)
            area = area.getUnion (text.area);

        const auto covered = area.expanded (PlacedText::bleed).getSmallestIntegerContainer();

        if (! g.clipRegionIntersects (covered))
            continue;

        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (covered);
        const auto colour = nodeColour (band, i, content.accent);
        paintNode (g, band, centre, colour, opacity);

        if (i == content.bandInHand)
            continue;

        g.setColour ((band.enabled ? SK::withAlphaByte (colour, 0xB2) : colour).withMultipliedAlpha (opacity));

        for (const auto& text : labels)
            text.draw (g);
    }
}

void BandsPicture::paintNode (juce::Graphics& g, const Band& band, juce::Point<float> centre, juce::Colour colour, float opacity)
{
    const auto setColour = [&g, opacity] (juce::Colour c) { g.setColour (c.withMultipliedAlpha (opacity)); };
    const auto disc = [centre] (float diameter) { return juce::Rectangle<float> (diameter, diameter).withCentre (centre); };

    if (band.enabled)
    {
        setColour (SK::withAlphaByte (colour, 0x4C));
        g.fillEllipse (disc (NodeFootprint::innerRingDiameter));
        setColour (SK::withAlphaByte (colour, 0x14));
        g.fillEllipse (disc (NodeFootprint::outerRingDiameter));
        setColour (colour);
        g.fillEllipse (disc (NodeFootprint::dotDiameter));
        setColour (SK::bg);
        g.drawEllipse (disc (NodeFootprint::dotDiameter), 1.0f);
    }
    else
    {
        // Hollow: the band keeps its place on the plot but does nothing.
        setColour (colour);
        g.drawEllipse (disc (NodeFootprint::dotDiameter), 1.5f);
    }
}

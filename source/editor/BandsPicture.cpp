#include "BandsPicture.h"
#include "NodeFootprint.h"
#include "NodeReadout.h"
#include "look/Palette.h"

namespace
{
// Faint enough to read as out of play, clear enough to still show where the bands lie.
constexpr float outOfPlayOpacity = 0.3f;
// The curve is what the user shapes: it stands out over the spectra. A placed curve, what only one part
// of the signal hears, stands a little behind the stereo one.
constexpr float curveThickness = 2.0f;
constexpr float placedCurveThickness = 1.5f;
constexpr float markCornerSize = 2.0f;

// Bands past the filter slots are not heard, nor are switched-off ones, so they are not drawn as working.
juce::Colour nodeColour (const Band& band, size_t index, juce::Colour accent)
{
    if (index >= numHeardBands)
        return SK::textDim;

    return band.enabled ? accent : SK::textMuted;
}

juce::Colour placementColour (juce::int32 placement, juce::Colour accent)
{
    switch (placement)
    {
        case Band::Left: return SK::placedLeft;
        case Band::Right: return SK::placedRight;
        case Band::Mid: return SK::placedMid;
        case Band::Side: return SK::placedSide;
        default: return accent;
    }
}

// A working band's letter in its placement's colour; that of a band doing nothing in its node's grey.
juce::Colour markColour (const Band& band, size_t index, juce::Colour accent)
{
    return index < numHeardBands && band.enabled ? placementColour (band.placement, accent) : nodeColour (band, index, accent);
}

juce::Colour curveColour (juce::int32 placement, juce::Colour accent)
{
    return SK::withAlphaByte (placementColour (placement, accent), placement == Band::Stereo ? 0xE6 : 0xCC);
}
} // namespace

void BandsPicture::setCurves (const std::vector<PlacedCurve>& curves, const PlotGeometry& plot)
{
    strokes.clear();

    for (auto placed = curves.rbegin(); placed != curves.rend(); ++placed)
        strokes.push_back ({ placed->placement, placed->curve.path (plot), {} });

    outlineScale = 0.0f;
}

// Bypassed, the bands keep their places but fade; the readout of the band in hand stays clear. Each
// colour fades by itself: a transparency layer would triple the cost of a tick's repaint.
void BandsPicture::paint (juce::Graphics& g, const Content& content)
{
    const auto opacity = content.faded ? outOfPlayOpacity : 1.0f;
    paintCurves (g, content.accent, opacity);
    paintCurveLabels (g, content.labels, content.accent, opacity);
    paintExcursionMarks (g, content.labels, opacity);
    paintNodes (g, content, opacity);

    if (const auto inHand = content.bandInHand; inHand.has_value() && *inHand < content.bands.size())
        NodeReadout (content.bands[*inHand], *inHand, content.plot).paint (g, content.accent);
}

// Stroking a curve anew on every paint would cost as much as filling it.
void BandsPicture::paintCurves (juce::Graphics& g, juce::Colour accent, float opacity)
{
    const auto pixelsPerUnit = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto stroked = juce::exactlyEqual (outlineScale, pixelsPerUnit);
    outlineScale = pixelsPerUnit;

    for (auto& stroke : strokes)
    {
        if (! stroked)
        {
            stroke.outline.clear();
            const auto thickness = stroke.placement == Band::Stereo ? curveThickness : placedCurveThickness;
            juce::PathStrokeType (thickness).createStrokedPath (stroke.outline, stroke.path, {}, pixelsPerUnit);
        }

        g.setColour (curveColour (stroke.placement, accent).withMultipliedAlpha (opacity));
        g.fillPath (stroke.outline);
    }
}

void BandsPicture::paintCurveLabels (juce::Graphics& g, const PlotLabels& labels, juce::Colour accent, float opacity)
{
    for (const auto& label : labels.curveLabels())
    {
        g.setColour (placementColour (label.placement, accent).withMultipliedAlpha (opacity));
        label.text.draw (g);
    }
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
        const auto& mark = content.labels.nodeMark (i);
        auto area = NodeFootprint::ringsAround (centre);

        for (const auto& text : labels)
            area = area.getUnion (text.area);

        if (mark.has_value())
            area = area.getUnion (mark->area);

        const auto covered = area.expanded (PlacedText::bleed).getSmallestIntegerContainer();

        if (! g.clipRegionIntersects (covered))
            continue;

        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (covered);
        const auto colour = nodeColour (band, i, content.accent);
        paintNode (g, band, centre, colour, opacity);

        // The readout of the band in hand says all its labels and letter do.
        if (i == content.bandInHand)
            continue;

        g.setColour ((band.enabled ? SK::withAlphaByte (colour, 0xB2) : colour).withMultipliedAlpha (opacity));

        for (const auto& text : labels)
            text.draw (g);

        // On a backing of its own, as the curve runs beside the node at its height.
        if (mark.has_value())
        {
            g.setColour (SK::bg.withMultipliedAlpha (opacity));
            g.fillRoundedRectangle (mark->area, markCornerSize);
            g.setColour (markColour (band, i, content.accent).withMultipliedAlpha (opacity));
            mark->draw (g);
        }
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

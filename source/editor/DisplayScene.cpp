#include "DisplayScene.h"
#include "HeaderLayout.h"
#include "NodeReadout.h"
#include "ValueText.h"
#include "look/Palette.h"
#include "look/Fonts.h"

#include <algorithm>

namespace
{
constexpr auto headerHeight = static_cast<float> (HeaderLayout::height);
// Digits at least 10 px tall at a display scale of 1.
constexpr float labelFontHeight = 15.0f;
constexpr float messageFontHeight = 11.0f;
constexpr float nodeLabelFontHeight = 10.0f;
constexpr float nodeLabelHeight = 12.0f;
// Between a node's centre and its nearer label: clear of its disc.
constexpr float nodeLabelGap = 8.0f;
// The framework's resizer, in the editor's bottom right corner.
constexpr float resizeCornerSize = 18.0f;
constexpr float bypassWordHeight = 16.0f;
// Faint enough to read as out of play, clear enough to still show where the bands lie.
constexpr float bypassedBandsOpacity = 0.3f;
constexpr float traceHaloThickness = 2.5f;
constexpr float traceThickness = 1.2f;
constexpr float peakThickness = 0.8f;
constexpr float curveThickness = 1.5f;
constexpr float excursionStripThickness = 2.0f;
// Between the plot's edge and the gain written beside a stretch of the curve beyond it.
constexpr float excursionLabelGap = 4.0f;
constexpr int outOfReachShade = 0x66;

// A column whose line or peak moved less than this, in pixels, keeps its picture until it moves further.
constexpr float visibleMove = 0.25f;

// How many columns of the fill's background are taken back with one rectangle, down to the highest fill among them.
constexpr size_t columnsTakenBackTogether = 16;

// What one more rectangle costs to repaint and send to the screen, in pixels of area.
constexpr int rectangleCost = 1500;


juce::Colour alpha (juce::Colour colour, int alphaByte)
{
    return colour.withAlpha (static_cast<juce::uint8> (alphaByte));
}

juce::String frequencyLabel (int frequencyHz)
{
    return frequencyHz < 1000 ? juce::String (frequencyHz) : juce::String (frequencyHz / 1000) + "k";
}

juce::String gainLabel (int gainDb)
{
    return gainDb > 0 ? "+" + juce::String (gainDb) : juce::String (gainDb);
}

const juce::Font& labelFont()
{
    static const juce::Font font (SK::font (labelFontHeight));
    return font;
}

const juce::Font& nodeFont()
{
    static const juce::Font font (SK::font (nodeLabelFontHeight, juce::Font::bold));
    return font;
}

const juce::Font& bypassFont()
{
    static const juce::Font font (SK::font (bypassWordHeight, juce::Font::bold));
    return font;
}

juce::String bypassText (bool own, bool host)
{
    if (own && host)
        return "BYPASSED + HOST BYPASS";

    return own ? "BYPASSED" : "HOST BYPASS";
}

// Bands past the filter slots are not heard, nor are switched-off ones, so they are not drawn as working.
juce::Colour nodeColour (const Band& band, size_t index)
{
    if (index >= numHeardBands)
        return SK::textDim;

    return band.enabled ? SK::accent : SK::textMuted;
}

const juce::String& noSignalMessage()
{
    static const juce::String message (juce::CharPointer_UTF8 ("No signal \xe2\x80\x94 play audio through this track"));
    return message;
}

bool movedVisibly (const SpectrumTrace::Crossing& shown, const SpectrumTrace::Crossing& latest)
{
    return std::abs (shown.top - latest.top) >= visibleMove || std::abs (shown.bottom - latest.bottom) >= visibleMove
        || std::abs (shown.mean - latest.mean) >= visibleMove;
}

// The rows of a column that its line, halo, peak and fill can touch.
juce::Range<float> reachOf (const SpectrumTrace::Crossing& line, const SpectrumTrace::Crossing& peak)
{
    const auto halo = 0.5f * traceHaloThickness, peakHalf = 0.5f * peakThickness;
    return { std::min (line.top - halo, peak.top - peakHalf), std::max (line.bottom + halo, peak.bottom + peakHalf) };
}

// Slid sideways past whatever it meets, right first, then left; where it is when nothing clear is found.
juce::Rectangle<float> clearOf (const std::vector<juce::Rectangle<float>>& taken, juce::Rectangle<float> box, juce::Rectangle<float> within)
{
    for (const auto right : { true, false })
    {
        for (auto slid = box; within.contains (slid);)
        {
            const auto hit = std::find_if (taken.begin(), taken.end(), [&slid] (const auto& r) { return r.intersects (slid); });

            if (hit == taken.end())
                return slid;

            slid = right ? slid.withX (hit->getRight()) : slid.withRightX (hit->getX());
        }
    }

    return box;
}

// Gathers the changed columns, left to right, into a few rectangles: a column joins the rectangle
// before it when that adds less area than another rectangle would cost.
class ChangedArea
{
public:
    void add (juce::Rectangle<int> column)
    {
        if (! current.isEmpty())
        {
            const auto joined = current.getUnion (column);

            if (areaOf (joined) - areaOf (current) - areaOf (column) < rectangleCost)
            {
                current = joined;
                return;
            }

            rectangles.addWithoutMerging (current);
        }

        current = column;
    }

    juce::RectangleList<int> finish()
    {
        if (! current.isEmpty())
            rectangles.addWithoutMerging (current);

        return rectangles;
    }

private:
    static int areaOf (juce::Rectangle<int> r) { return r.getWidth() * r.getHeight(); }

    juce::Rectangle<int> current;
    juce::RectangleList<int> rectangles;
};
} // namespace

DisplayScene::DisplayScene (int widthToUse, int heightToUse, double rate)
    : width (widthToUse),
      height (heightToUse),
      sampleRate (rate),
      plot (PlotGeometry::forEditorSize (width, height)),
      trace (plot, sampleRate)
{
    layOut();
}

void DisplayScene::setSize (int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
    plot = PlotGeometry::forEditorSize (width, height);
    layOut();
}

void DisplayScene::setSampleRate (double newSampleRate)
{
    // A new rate moves the bins, and the processor designs its filters anew for it.
    sampleRate = newSampleRate;
    curve = ResponseCurve (shownBands, sampleRate);
    layOut();
}

void DisplayScene::setBands (const std::vector<Band>& bands)
{
    shownBands = bands;
    curve = ResponseCurve (shownBands, sampleRate);
    curvePath = curve.path (plot);
    curveOutlineScale = 0.0f;
    placeTexts();
}

bool DisplayScene::setBandInHand (std::optional<size_t> index)
{
    const auto changed = index != bandInHand;
    bandInHand = index;
    return changed;
}

bool DisplayScene::setBypass (bool own, bool host)
{
    if (own == ownBypass && host == hostBypass)
        return false;

    ownBypass = own;
    hostBypass = host;
    placeTexts();
    return true;
}

void DisplayScene::layOut()
{
    trace = SpectrumTrace (plot, sampleRate);
    curvePath = curve.path (plot);
    curveOutlineScale = 0.0f;
    placeTexts();

    // Silent until the spectrum is shown anew on the new columns.
    const SpectrumTrace::Crossing silent { plot.area().getBottom(), plot.area().getBottom(), plot.area().getBottom() };
    shownLine.assign (static_cast<size_t> (trace.columns().getLength()), silent);
    shownPeaks = shownLine;
}

DisplayScene::PlacedText::PlacedText (const juce::Font& font, const juce::String& text, juce::Rectangle<float> placeAt,
                                      juce::Justification justification)
    : area (placeAt)
{
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), false);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), 0.0f, 0.0f, area.getWidth(), area.getHeight(), justification);
}

// Measured once laid out: laying it out again to measure it would cost as much.
DisplayScene::PlacedText::PlacedText (const juce::Font& font, const juce::String& text, float height)
{
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    area = { std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth()) + 2.0f, height };
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), 0.0f, 0.0f, area.getWidth(), area.getHeight(), juce::Justification::centred);
}

void DisplayScene::PlacedText::draw (juce::Graphics& g) const
{
    if (g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        glyphs.draw (g, juce::AffineTransform::translation (area.getX(), area.getY()));
}

DisplayScene::ShownText DisplayScene::PlacedText::shown() const
{
    juce::String text;

    for (const auto& glyph : glyphs)
        text << juce::String::charToString (glyph.getCharacter());

    return { text, glyphs.getBoundingBox (0, -1, true).translated (area.getX(), area.getY()) };
}

std::vector<DisplayScene::ShownText> DisplayScene::PlacedText::shown (const std::vector<PlacedText>& texts)
{
    std::vector<ShownText> shownTexts;

    for (const auto& text : texts)
        shownTexts.push_back (text.shown());

    return shownTexts;
}

std::vector<DisplayScene::ShownText> DisplayScene::axisLabelsShown() const
{
    return PlacedText::shown (axisLabels);
}

std::vector<DisplayScene::ShownText> DisplayScene::nodeLabelsShown (size_t bandIndex) const
{
    return PlacedText::shown (nodeTexts[bandIndex]);
}

std::vector<DisplayScene::ShownText> DisplayScene::excursionLabelsShown() const
{
    return PlacedText::shown (excursionTexts);
}

// Laying out a text, or finding it among those laid out before, costs more than drawing it.
void DisplayScene::placeTexts()
{
    const auto area = plot.area();
    axisLabels.clear();

    for (auto frequency : { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 })
    {
        const auto x = plot.frequencyToX (static_cast<float> (frequency));
        // One that would reach the resizer ends where it begins, as near its tick as it can be.
        const auto label = juce::Rectangle<float> (x - 15.0f, area.getBottom() + 2.0f, 30.0f, 14.0f);
        const auto resizerLeft = static_cast<float> (width) - resizeCornerSize;
        const auto pushed = label.getRight() > resizerLeft;
        axisLabels.emplace_back (labelFont(), frequencyLabel (frequency), pushed ? label.withRightX (resizerLeft) : label,
                                 pushed ? juce::Justification::centredRight : juce::Justification::centred);
    }

    for (auto gain : { 12, 6, 0, -6, -12 })
    {
        const auto y = plot.gainToY (static_cast<float> (gain));
        axisLabels.emplace_back (labelFont(), gainLabel (gain), juce::Rectangle<float> (2.0f, y - 7.0f, area.getX() - 6.0f, 14.0f),
                                 juce::Justification::centredRight);
    }

    nodeTexts.clear();

    for (const auto& band : shownBands)
        nodeTexts.push_back (nodeLabels (band));

    bypassWord.reset();

    // At the top of the plot, where the eye finds it first.
    if (ownBypass || hostBypass)
        bypassWord.emplace (bypassFont(), bypassText (ownBypass, hostBypass), area.withHeight (bypassWordHeight + 8.0f).translated (0.0f, 4.0f),
                            juce::Justification::centred);

    placeExcursionMarks();
}

// The curve runs along the edge wherever the response goes beyond the plot's range: a strip on the edge
// marks the stretch, and its furthest gain is written beside it, clear of the nodes and their labels.
void DisplayScene::placeExcursionMarks()
{
    const auto area = plot.area();
    std::vector<juce::Rectangle<float>> taken;

    for (size_t i = 0; i < shownBands.size(); ++i)
    {
        const auto reach = 2.0f * NodeReadout::nodeReach;
        taken.push_back (juce::Rectangle<float> (reach, reach).withCentre (plot.nodeCentre (shownBands[i])));

        for (const auto& label : nodeTexts[i])
            taken.push_back (label.area);
    }

    if (bypassWord.has_value())
        taken.push_back (bypassWord->shown().bounds);

    excursionStrips.clear();
    excursionTexts.clear();

    for (const auto& excursion : curve.excursionsBeyond (plot.gainRange()))
    {
        const auto above = excursion.peakDb > plot.gainRange().getEnd();
        const auto left = plot.frequencyToX (ResponseCurve::frequencyOfPoint (excursion.firstPoint));
        const auto right = plot.frequencyToX (ResponseCurve::frequencyOfPoint (excursion.lastPoint));
        const auto stripTop = above ? area.getY() : area.getBottom() - excursionStripThickness;
        excursionStrips.push_back (juce::Rectangle<float>::leftTopRightBottom (left - 1.0f, stripTop, right + 1.0f, stripTop + excursionStripThickness)
                                       .getIntersection (area));

        auto& text = excursionTexts.emplace_back (nodeFont(), ValueText::gain (excursion.peakDb), nodeLabelHeight);
        const auto textWidth = text.area.getWidth();
        const auto top = above ? area.getY() + excursionLabelGap : area.getBottom() - excursionLabelGap - nodeLabelHeight;
        const auto centred = juce::jlimit (area.getX(), area.getRight() - textWidth, plot.frequencyToX (excursion.peakHz) - textWidth / 2.0f);
        text.area = clearOf (taken, text.area.withPosition (centred, top), area);
        taken.push_back (text.area);
    }
}

// Written as the readout writes them: the first label above the node and the second below it, or both
// on the side where the plot has room; whole inside the plot, clear of the axes' labels.
std::vector<DisplayScene::PlacedText> DisplayScene::nodeLabels (const Band& band) const
{
    juce::StringArray lines { ValueText::frequency (band.frequencyHz) };

    if (band.usesGain())
        lines.add (ValueText::gain (band.gainDb));

    const auto area = plot.area();
    const auto centre = plot.nodeCentre (band);
    const auto above = centre.y - nodeLabelGap - nodeLabelHeight;
    const auto below = centre.y + nodeLabelGap;
    const auto fitsInPlot = [area] (const std::vector<float>& tops)
    {
        return std::all_of (tops.begin(), tops.end(), [area] (float top) { return top >= area.getY() && top + nodeLabelHeight <= area.getBottom(); });
    };

    // Round the node, else all below it, else all above it.
    const auto arrangements = lines.size() == 1
                                ? std::vector<std::vector<float>> { { above }, { below } }
                                : std::vector<std::vector<float>> { { above, below }, { below, below + nodeLabelHeight }, { above - nodeLabelHeight, above } };
    const auto chosen = std::find_if (arrangements.begin(), arrangements.end(), fitsInPlot);
    const auto& tops = chosen != arrangements.end() ? *chosen : arrangements.back();

    std::vector<PlacedText> texts;

    for (int i = 0; i < lines.size(); ++i)
    {
        auto& text = texts.emplace_back (nodeFont(), lines[i], nodeLabelHeight);
        const auto textWidth = text.area.getWidth();
        text.area.setPosition (juce::jlimit (area.getX(), area.getRight() - textWidth, centre.x - textWidth / 2.0f), tops[static_cast<size_t> (i)]);
    }

    return texts;
}

void DisplayScene::showSpectrum (const SpectrumLevels& levels)
{
    signalShown = levels.hasSignal();
    trace.cross (levels.smoothed(), shownLine);
    trace.cross (levels.peaks(), shownPeaks);
}

juce::RectangleList<int> DisplayScene::followSpectrum (const SpectrumLevels& levels)
{
    if (levels.hasSignal() != signalShown)
    {
        showSpectrum (levels);
        return juce::Rectangle<int> (width, height);
    }

    if (! signalShown)
        return {};

    trace.cross (levels.smoothed(), latestLine);
    trace.cross (levels.peaks(), latestPeaks);
    ChangedArea changed;

    for (size_t i = 0; i < shownLine.size(); ++i)
    {
        if (! movedVisibly (shownLine[i], latestLine[i]) && ! movedVisibly (shownPeaks[i], latestPeaks[i]))
            continue;

        const auto rows = reachOf (shownLine[i], shownPeaks[i]).getUnionWith (reachOf (latestLine[i], latestPeaks[i]));
        const auto top = static_cast<int> (std::floor (rows.getStart()));
        changed.add ({ trace.columns().getStart() + static_cast<int> (i), top, 1, static_cast<int> (std::ceil (rows.getEnd())) - top });
        shownLine[i] = latestLine[i];
        shownPeaks[i] = latestPeaks[i];
    }

    return changed.finish();
}

void DisplayScene::paint (juce::Graphics& g)
{
    if (signalShown)
        fillUnderTrace (g);
    else
        paintBackground (g);

    {
        // Nothing of the plot reaches into the header, whatever lies on the plot's top edge.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::Rectangle<int> (0, HeaderLayout::height + 1, width, height));

        if (signalShown)
            paintTrace (g);

        paintGrid (g);
        paintAxisLabels (g);
        paintBeyondHalfRate (g);

        if (! shownBands.empty())
            paintBands (g);

        if (bypassWord.has_value())
        {
            g.setColour (SK::text);
            bypassWord->draw (g);
        }
    }

    if (! signalShown)
        paintNoSignalMessage (g);
}

void DisplayScene::paintBackground (juce::Graphics& g) const
{
    const auto right = static_cast<float> (width);

    g.fillAll (SK::bg);
    g.setColour (SK::surface);
    g.fillRect (0.0f, 0.0f, right, headerHeight);
    g.setColour (SK::border);
    g.drawLine (0.0f, headerHeight, right, headerHeight, 1.0f);
}

// The background, with the fill beneath the spectrum. Under the fill lies only the background, so the
// filled pixels are those of the kept backdrop: copying it in whole and taking back what lies above each
// column's fill costs a fraction of blending the gradient into each one.
void DisplayScene::fillUnderTrace (juce::Graphics& g)
{
    const auto pixelsPerUnit = g.getInternalContext().getPhysicalPixelScaleFactor();
    g.setOpacity (1.0f); // images take the opacity of the last colour set
    g.drawImageTransformed (filledBackdrop (pixelsPerUnit), juce::AffineTransform::scale (1.0f / pixelsPerUnit));

    const auto area = plot.area();
    const auto firstX = static_cast<float> (trace.columns().getStart());
    const auto endX = static_cast<float> (trace.columns().getEnd());

    g.setColour (SK::bg);
    g.fillRect (area.withRight (juce::jmax (area.getX(), firstX)));
    g.fillRect (area.withLeft (juce::jmin (area.getRight(), juce::jmax (area.getX(), endX))));

    // A renderer pays for each row of a rectangle: the rows that a few neighbouring columns share above
    // their fills are taken back together, and each column's own rows after.
    for (size_t first = 0; first < shownLine.size(); first += columnsTakenBackTogether)
    {
        const auto end = std::min (shownLine.size(), first + columnsTakenBackTogether);
        auto shared = area.getBottom();

        for (auto i = first; i < end; ++i)
            shared = std::min (shared, shownLine[i].mean);

        shared = juce::jmax (area.getY(), std::floor (shared));
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (firstX + static_cast<float> (first), area.getY(),
                                                                 firstX + static_cast<float> (end), shared));

        for (auto i = first; i < end; ++i)
        {
            const auto x = firstX + static_cast<float> (i);
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x, shared, x + 1.0f, juce::jmax (shared, shownLine[i].mean)));
        }
    }
}

// Each column's span of the line, thickened by the stroke above and below; the renderer blends the
// spans' fractional ends.
void DisplayScene::paintTrace (juce::Graphics& g) const
{
    const auto paintSpans = [&g, firstColumn = static_cast<float> (trace.columns().getStart())] (const Crossings& crossings,
                                                                                                  float thickness, juce::Colour colour)
    {
        g.setColour (colour);
        auto x = firstColumn;

        for (const auto& crossing : crossings)
        {
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x, crossing.top - 0.5f * thickness, x + 1.0f,
                                                                     crossing.bottom + 0.5f * thickness));
            x += 1.0f;
        }
    };

    paintSpans (shownLine, traceHaloThickness, alpha (SK::accent, 0x40));
    paintSpans (shownLine, traceThickness, alpha (SK::accent, 0xD9));
    paintSpans (shownPeaks, peakThickness, alpha (SK::accent, 0x26));
}

const juce::Image& DisplayScene::filledBackdrop (float pixelsPerUnit)
{
    const auto pixelWidth = juce::roundToInt (static_cast<float> (width) * pixelsPerUnit);
    const auto pixelHeight = juce::roundToInt (static_cast<float> (height) * pixelsPerUnit);

    if (backdrop.getWidth() == pixelWidth && backdrop.getHeight() == pixelHeight && backdropAccent == SK::accent)
        return backdrop;

    backdrop = juce::Image (juce::Image::RGB, pixelWidth, pixelHeight, false, juce::SoftwareImageType());
    backdropAccent = SK::accent;

    juce::Graphics g (backdrop);
    g.addTransform (juce::AffineTransform::scale (pixelsPerUnit));
    paintBackground (g);
    g.setGradientFill (spectrumGradient());
    g.fillRect (plot.area());
    return backdrop;
}

// Bypassed, the bands keep their places but fade; the readout of the band in hand stays clear. Each
// colour fades by itself: a transparency layer would triple the cost of a tick's repaint.
void DisplayScene::paintBands (juce::Graphics& g)
{
    const auto opacity = ownBypass || hostBypass ? bypassedBandsOpacity : 1.0f;
    paintCurve (g, opacity);
    paintExcursionMarks (g, opacity);
    paintNodes (g, opacity);
    paintReadout (g);
}

// Stroking the curve anew on every paint would cost as much as filling it.
void DisplayScene::paintCurve (juce::Graphics& g, float opacity)
{
    const auto pixelsPerUnit = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! juce::exactlyEqual (curveOutlineScale, pixelsPerUnit))
    {
        curveOutline.clear();
        juce::PathStrokeType (curveThickness).createStrokedPath (curveOutline, curvePath, {}, pixelsPerUnit);
        curveOutlineScale = pixelsPerUnit;
    }

    g.setColour (alpha (SK::accent, 0x4C).withMultipliedAlpha (opacity));
    g.fillPath (curveOutline);
}

void DisplayScene::paintExcursionMarks (juce::Graphics& g, float opacity) const
{
    g.setColour (SK::warning.withMultipliedAlpha (opacity));

    for (const auto& strip : excursionStrips)
        g.fillRect (strip);

    for (const auto& text : excursionTexts)
        text.draw (g);
}

juce::ColourGradient DisplayScene::spectrumGradient() const
{
    return juce::ColourGradient (alpha (SK::accent, 0x1F), 0.0f, plot.area().getY(), alpha (SK::accent, 0x05), 0.0f, plot.area().getBottom(), false);
}

void DisplayScene::paintGrid (juce::Graphics& g) const
{
    const auto area = plot.area();
    g.setColour (alpha (SK::border, 0x4C));

    for (int k = 0; k <= 6; ++k)
    {
        const auto y = area.getY() + area.getHeight() * static_cast<float> (k) / 6.0f;
        g.drawLine (area.getX(), y, area.getRight(), y, 0.5f);
    }
}

void DisplayScene::paintAxisLabels (juce::Graphics& g) const
{
    g.setColour (SK::axisLabel);

    for (const auto& label : axisLabels)
        label.draw (g);
}

// No filter acts above half the rate, so the plot there is dimmed and the curve stops short of it. Nodes
// placed there keep their place, drawn over it.
void DisplayScene::paintBeyondHalfRate (juce::Graphics& g) const
{
    const auto halfRateX = plot.frequencyToX (static_cast<float> (sampleRate * 0.5));

    if (halfRateX < plot.area().getRight())
    {
        g.setColour (alpha (juce::Colours::black, outOfReachShade));
        g.fillRect (plot.area().withLeft (halfRateX));
    }
}

void DisplayScene::paintNodes (juce::Graphics& g, float opacity) const
{
    const auto setColour = [&g, opacity] (juce::Colour colour) { g.setColour (colour.withMultipliedAlpha (opacity)); };

    for (size_t i = 0; i < shownBands.size(); ++i)
    {
        const auto& band = shownBands[i];
        const auto colour = nodeColour (band, i);
        const auto centre = plot.nodeCentre (band);

        // A restored band that is not a number in frequency or gain has no place to be drawn, and
        // the renderer's conversion of such a place to whole pixels is undefined.
        if (! std::isfinite (centre.x) || ! std::isfinite (centre.y))
            continue;

        const auto disc = [centre] (float diameter) { return juce::Rectangle<float> (diameter, diameter).withCentre (centre); };

        if (band.enabled)
        {
            setColour (alpha (colour, 0x4C));
            g.fillEllipse (disc (24.0f));
            setColour (alpha (colour, 0x14));
            g.fillEllipse (disc (32.0f));
            setColour (colour);
            g.fillEllipse (disc (10.0f));
            setColour (SK::bg);
            g.drawEllipse (disc (10.0f), 1.0f);
        }
        else
        {
            // Hollow: the band keeps its place on the plot but does nothing.
            setColour (colour);
            g.drawEllipse (disc (10.0f), 1.5f);
        }

        if (i == bandInHand)
            continue;

        setColour (band.enabled ? alpha (colour, 0xB2) : colour);

        for (const auto& text : nodeTexts[i])
            text.draw (g);
    }
}

void DisplayScene::paintReadout (juce::Graphics& g) const
{
    if (bandInHand.has_value() && *bandInHand < shownBands.size())
        NodeReadout (shownBands[*bandInHand], *bandInHand, plot).paint (g, SK::accent);
}

// In the header's free corner, where it covers nothing of the plot.
void DisplayScene::paintNoSignalMessage (juce::Graphics& g) const
{
    g.setFont (SK::font (messageFontHeight));
    g.setColour (SK::axisLabel);
    g.drawFittedText (noSignalMessage(), HeaderLayout::message (width), juce::Justification::centred, 2, 1.0f);
}

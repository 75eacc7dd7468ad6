#include "DisplayScene.h"
#include "HeaderLayout.h"
#include "NodeReadout.h"
#include "look/Palette.h"

namespace
{
constexpr auto headerHeight = static_cast<float> (HeaderLayout::height);
// Digits at least 10 px tall at a display scale of 1.
constexpr float labelFontHeight = 15.0f;
constexpr float messageFontHeight = 11.0f;
constexpr float nodeLabelFontHeight = 10.0f;
constexpr float traceHaloThickness = 2.5f;
constexpr int outOfReachShade = 0x66;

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

juce::String nodeFrequencyText (float frequencyHz)
{
    if (frequencyHz >= 1000.0f)
        return juce::String (frequencyHz / 1000.0f, 1) + "k";

    return juce::String (static_cast<int> (frequencyHz)) + "Hz";
}

juce::String nodeGainText (float gainDb)
{
    return (gainDb >= 0.0f ? "+" : "") + juce::String (gainDb, 1) + "dB";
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
} // namespace

DisplayScene::DisplayScene (int widthToUse, int heightToUse, double rate)
    : width (widthToUse),
      height (heightToUse),
      sampleRate (rate),
      plot (PlotGeometry::forEditorSize (width, height)),
      trace (plot, sampleRate)
{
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
}

bool DisplayScene::setBandInHand (std::optional<size_t> index)
{
    const auto changed = index != bandInHand;
    bandInHand = index;
    return changed;
}

void DisplayScene::layOut()
{
    trace = SpectrumTrace (plot, sampleRate);
    curvePath = curve.path (plot);
}

juce::Rectangle<int> DisplayScene::spectrumArea (const SpectrumLevels& levels) const
{
    // Mitred joints reach three and a half stroke thicknesses past a point.
    constexpr auto strokeReach = 3.5f * traceHaloThickness + 1.0f;
    const auto highest = juce::jmax (trace.highestLevel (levels.smoothed()), trace.highestLevel (levels.peaks()));
    const auto area = plot.area();

    return area.withTop (plot.levelToY (highest)).expanded (strokeReach).getSmallestIntegerContainer();
}

void DisplayScene::paint (juce::Graphics& g, const SpectrumLevels& levels)
{
    paintBackground (g);

    {
        // Nothing of the plot reaches into the header, whatever lies on the plot's top edge.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::Rectangle<int> (0, HeaderLayout::height + 1, width, height));

        if (levels.hasSignal())
            paintSpectrum (g, levels);

        paintGrid (g);
        paintAxisLabels (g);
        paintBeyondHalfRate (g);

        if (! shownBands.empty())
        {
            g.setColour (alpha (SK::accent, 0x4C));
            g.strokePath (curvePath, juce::PathStrokeType (1.5f));
            paintNodes (g);
        }
    }

    if (! levels.hasSignal())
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

void DisplayScene::paintSpectrum (juce::Graphics& g, const SpectrumLevels& levels)
{
    fillUnderTrace (g, trace.area (levels.smoothed()));

    const auto line = trace.line (levels.smoothed());
    g.setColour (alpha (SK::accent, 0x40));
    g.strokePath (line, juce::PathStrokeType (traceHaloThickness));
    g.setColour (alpha (SK::accent, 0xD9));
    g.strokePath (line, juce::PathStrokeType (1.2f));
    g.setColour (alpha (SK::accent, 0x26));
    g.strokePath (trace.line (levels.peaks()), juce::PathStrokeType (0.8f));
}

void DisplayScene::fillUnderTrace (juce::Graphics& g, const juce::Path& area)
{
    // Under the fill lies only the background, so the filled pixels are those of the kept backdrop:
    // copying them through the outline costs a fraction of blending the gradient into each one.
    const auto pixelsPerUnit = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& filled = filledBackdrop (pixelsPerUnit);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area);
    g.setOpacity (1.0f); // images take the opacity of the last colour set
    g.drawImageTransformed (filled, juce::AffineTransform::scale (1.0f / pixelsPerUnit));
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
    g.setGradientFill (juce::ColourGradient (alpha (SK::accent, 0x1F), 0.0f, plot.area().getY(), alpha (SK::accent, 0x05), 0.0f,
                                             plot.area().getBottom(), false));
    g.fillRect (plot.area());
    return backdrop;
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
    const auto area = plot.area();
    g.setFont (juce::FontOptions ("Helvetica Neue", labelFontHeight, juce::Font::plain));
    g.setColour (SK::axisLabel);

    for (auto frequency : { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 })
    {
        const auto x = plot.frequencyToX (static_cast<float> (frequency));
        // The last one kept whole inside the editor's right edge.
        const auto label = juce::Rectangle<float> (x - 15.0f, area.getBottom() + 2.0f, 30.0f, 14.0f);
        g.drawText (frequencyLabel (frequency), label.withX (juce::jmin (label.getX(), static_cast<float> (width) - label.getWidth())),
                    juce::Justification::centred, false);
    }

    for (auto gain : { 12, 6, 0, -6, -12 })
    {
        const auto y = plot.gainToY (static_cast<float> (gain));
        g.drawText (gainLabel (gain), juce::Rectangle<float> (2.0f, y - 7.0f, area.getX() - 6.0f, 14.0f), juce::Justification::centredRight,
                    false);
    }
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

void DisplayScene::paintNodes (juce::Graphics& g) const
{
    g.setFont (juce::FontOptions ("Helvetica Neue", nodeLabelFontHeight, juce::Font::bold));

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
            g.setColour (alpha (colour, 0x4C));
            g.fillEllipse (disc (24.0f));
            g.setColour (alpha (colour, 0x14));
            g.fillEllipse (disc (32.0f));
            g.setColour (colour);
            g.fillEllipse (disc (10.0f));
            g.setColour (SK::bg);
            g.drawEllipse (disc (10.0f), 1.0f);
        }
        else
        {
            // Hollow: the band keeps its place on the plot but does nothing.
            g.setColour (colour);
            g.drawEllipse (disc (10.0f), 1.5f);
        }

        if (i == bandInHand)
            continue;

        // Near the top edge the frequency goes under the node too, rather than into the header.
        const auto frequencyAbove = centre.y - 20.0f > headerHeight;
        g.setColour (band.enabled ? alpha (colour, 0xB2) : colour);
        g.drawText (nodeFrequencyText (band.frequencyHz),
                    juce::Rectangle<float> (centre.x - 24.0f, centre.y + (frequencyAbove ? -20.0f : 8.0f), 48.0f, 12.0f),
                    juce::Justification::centred, false);

        if (band.usesGain())
            g.drawText (nodeGainText (band.gainDb),
                        juce::Rectangle<float> (centre.x - 24.0f, centre.y + (frequencyAbove ? 8.0f : 20.0f), 48.0f, 12.0f),
                        juce::Justification::centred, false);
    }

    if (bandInHand.has_value() && *bandInHand < shownBands.size())
        NodeReadout (shownBands[*bandInHand], plot).paint (g, SK::accent);
}

// In the header's free corner, where it covers nothing of the plot.
void DisplayScene::paintNoSignalMessage (juce::Graphics& g) const
{
    g.setFont (juce::FontOptions ("Helvetica Neue", messageFontHeight, juce::Font::plain));
    g.setColour (SK::axisLabel);
    g.drawFittedText (noSignalMessage(), HeaderLayout::message (width), juce::Justification::centred, 2, 1.0f);
}

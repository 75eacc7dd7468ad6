/*
 * Keeps the plot's layout, the curves and the labels in step with the editor's size, choices,
 * rate, bands and out-of-play state, and paints the picture from them. Each setter stores its
 * input and redoes only what depends on it. A resize, new choices or a new rate redo the whole
 * layout, new bands redo the curves and labels, and a change of out-of-play state redoes the
 * labels. Painting draws the spectrum's background first. Then, clipped below the header, it draws
 * the traces, grid, axis labels, the shading above half the rate, the bands and the out-of-play
 * word, in that order.
 */
#include "DisplayScene.h"
#include "HeaderLayout.h"
#include "look/Palette.h"
#include "look/Fonts.h"

namespace
{
constexpr float messageFontHeight = 11.0f;
constexpr int outOfReachShade = 0x66;

const juce::String& noSignalMessage()
{
    static const juce::String message (juce::CharPointer_UTF8 ("No signal \xe2\x80\x94 play audio through this track"));
    return message;
}
} // namespace

// The plot built above ignores the choices; layOutPlot rebuilds it with them and lays out the
// spectrum, curves and labels before any paint.
DisplayScene::DisplayScene (const SpectrumLevels& levels, int widthToUse, int heightToUse, double rate, juce::Colour accentToUse)
    : width (widthToUse),
      height (heightToUse),
      sampleRate (rate),
      accent (accentToUse),
      plot (PlotGeometry::forEditorSize (width, height)),
      spectrum (levels, plot, choices, width, height)
{
    layOutPlot();
}

void DisplayScene::setSize (int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
    layOutPlot();
}

void DisplayScene::setChoices (const DisplayChoices& newChoices)
{
    choices = newChoices;
    layOutPlot();
}

// A new rate moves where no filter acts.
void DisplayScene::setSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;
    layOutPlot();
}

void DisplayScene::setBands (const std::vector<Band>& bands, const Cascade& designs)
{
    shownBands = bands;
    // The curves are worked out for the rate held now, and the labels are laid out again after,
    // since their layout takes the curves.
    curves = placedCurves (designs, sampleRate);
    showCurves();
    layOutLabels();
}

bool DisplayScene::setBandInHand (std::optional<size_t> index)
{
    // Nothing is laid out again: the band in hand reaches the picture only when paint passes it
    // on.
    const auto changed = index != bandInHand;
    bandInHand = index;
    return changed;
}

bool DisplayScene::setOutOfPlay (bool isDisengaged, bool isHostBypassed)
{
    // Unchanged flags leave the labels, which hold the out-of-play word, untouched.
    if (isDisengaged == disengaged && isHostBypassed == hostBypass)
        return false;

    disengaged = isDisengaged;
    hostBypass = isHostBypassed;
    layOutLabels();
    return true;
}

void DisplayScene::layOutPlot()
{
    // Built first, since the spectrum, the curve outlines and the labels are all laid out against
    // this plot.
    plot = PlotGeometry::forEditorSize (width, height, choices);
    spectrum.layOut (plot, choices, width, height);
    showCurves();
    layOutLabels();
}

void DisplayScene::showCurves()
{
    bandsPicture.setCurves (curves, plot);
}

void DisplayScene::layOutLabels()
{
    labels.layOut ({ plot, width, shownBands, curves, disengaged, hostBypass });
}

std::vector<ShownText> DisplayScene::axisLabelsShown() const
{
    return PlacedText::shown (labels.axisLabels());
}

std::vector<ShownText> DisplayScene::nodeLabelsShown (size_t bandIndex) const
{
    return PlacedText::shown (labels.nodeLabels (bandIndex));
}

std::optional<ShownText> DisplayScene::nodeMarkShown (size_t bandIndex) const
{
    const auto& mark = labels.nodeMark (bandIndex);
    return mark.has_value() ? std::optional (mark->shown()) : std::nullopt;
}

std::vector<juce::int32> DisplayScene::curvePlacements() const
{
    std::vector<juce::int32> placements;

    for (const auto& placed : curves)
        placements.push_back (placed.placement);

    return placements;
}

std::vector<ShownText> DisplayScene::curveLabelsShown() const
{
    std::vector<ShownText> shown;

    for (const auto& label : labels.curveLabels())
        shown.push_back (label.text.shown());

    return shown;
}

std::vector<ShownText> DisplayScene::excursionLabelsShown() const
{
    return PlacedText::shown (labels.excursionLabels());
}

void DisplayScene::showSpectrum()
{
    spectrum.show();
}

juce::RectangleList<int> DisplayScene::followSpectrum()
{
    return spectrum.follow();
}

void DisplayScene::paint (juce::Graphics& g)
{
    spectrum.paintBackground (g);

    {
        // Nothing of the plot reaches into the header, whatever lies on the plot's top edge.
        juce::Graphics::ScopedSaveState saved (g);
        // The header is 40 px tall, so the clip starts at y 41.
        g.reduceClipRegion (juce::Rectangle<int> (0, HeaderLayout::height + 1, width, height));

        // Traces go first, so the grid, labels and shading lie over them.
        if (spectrum.showsSignal())
            spectrum.paintTraces (g);

        paintGrid (g);
        paintAxisLabels (g);
        paintBeyondHalfRate (g);

        // The bands are faded while the equaliser is disengaged or the host's bypass is on,
        // whichever holds.
        if (! shownBands.empty())
            bandsPicture.paint (g, { shownBands, plot, labels, bandInHand, disengaged || hostBypass, accent });

        if (const auto& word = labels.outOfPlayWord())
        {
            g.setColour (SK::text);
            word->draw (g);
        }
    }

    // This is drawn outside the clip, as its rectangle lies within the header.
    if (! spectrum.showsSignal())
        paintNoSignalMessage (g);
}

void DisplayScene::paintGrid (juce::Graphics& g) const
{
    const auto area = plot.area();
    g.setColour (SK::border.withAlpha (static_cast<juce::uint8> (0x4C)));

    // The bound is inclusive: with 4 divisions, lines fall at 0, 1/4, 1/2, 3/4 and the whole of
    // the height.
    for (int k = 0; k <= PlotLabels::gridDivisions; ++k)
    {
        const auto y = area.getY() + area.getHeight() * static_cast<float> (k) / static_cast<float> (PlotLabels::gridDivisions);
        g.drawLine (area.getX(), y, area.getRight(), y, 0.5f);
    }
}

void DisplayScene::paintAxisLabels (juce::Graphics& g) const
{
    g.setColour (SK::axisLabel);

    for (const auto& label : labels.axisLabels())
        label.draw (g);
}

// No filter acts above half the rate, so the plot there is dimmed and the curve stops short of it. Nodes
// placed there keep their place, drawn over it.
void DisplayScene::paintBeyondHalfRate (juce::Graphics& g) const
{
    // At 48000 Hz the shading starts at 24000 Hz; a half rate at or past the plot's right edge
    // shades nothing.
    const auto halfRateX = plot.frequencyToX (static_cast<float> (sampleRate * 0.5));

    if (halfRateX < plot.area().getRight())
    {
        g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (outOfReachShade)));
        g.fillRect (plot.area().withLeft (halfRateX));
    }
}

// In the header's free corner, where it covers nothing of the plot.
void DisplayScene::paintNoSignalMessage (juce::Graphics& g) const
{
    g.setFont (SK::font (messageFontHeight));
    g.setColour (SK::axisLabel);
    g.drawFittedText (noSignalMessage(), HeaderLayout::message (width), juce::Justification::centred, 2, 1.0f);
}

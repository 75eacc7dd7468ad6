#include "SpectrumPicture.h"
#include "HeaderLayout.h"
#include "look/Palette.h"

#include <algorithm>
#include <optional>

namespace
{
constexpr auto headerHeight = static_cast<float> (HeaderLayout::height);
constexpr float lineThickness = 1.0f;
constexpr float peakThickness = 0.8f;

// The input's edge only bounds its fill; the output's line is the brighter of the two, yet dimmer and
// thinner than the bands' curve.
constexpr int inputEdgeAlpha = 0x80;
constexpr int inputPeakAlpha = 0x33;
constexpr int outputLineAlpha = 0x80;
constexpr int outputPeakAlpha = 0x40;

// A column whose line or peak moved less than this, in pixels, keeps its picture until it moves further.
constexpr float visibleMove = 0.25f;

// How many columns of the fill's background are taken back with one rectangle, down to the highest fill among them.
constexpr size_t columnsTakenBackTogether = 16;

// What one more rectangle costs to repaint and send to the screen, in pixels of area.
constexpr int rectangleCost = 1500;

bool movedVisibly (const SpectrumTrace::Crossing& shown, const SpectrumTrace::Crossing& latest)
{
    return std::abs (shown.top - latest.top) >= visibleMove || std::abs (shown.bottom - latest.bottom) >= visibleMove
        || std::abs (shown.mean - latest.mean) >= visibleMove;
}

// The rows of a column that a spectrum's line, peak and fill can touch.
juce::Range<float> reachOf (const SpectrumTrace::Crossing& line, const SpectrumTrace::Crossing& peak)
{
    const auto lineHalf = 0.5f * lineThickness, peakHalf = 0.5f * peakThickness;
    return { std::min (line.top - lineHalf, peak.top - peakHalf), std::max (line.bottom + lineHalf, peak.bottom + peakHalf) };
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

SpectrumPicture::SpectrumPicture (const SpectrumLevels& levelsToShow, const PlotGeometry& plotToUse, const DisplayChoices& choices,
                                  int widthToUse, int heightToUse)
    : levels (levelsToShow),
      plot (plotToUse),
      width (widthToUse),
      height (heightToUse),
      latest (plotToUse, choices)
{
    show();
}

void SpectrumPicture::layOut (const PlotGeometry& newPlot, const DisplayChoices& choices, int newWidth, int newHeight)
{
    plot = newPlot;
    width = newWidth;
    height = newHeight;
    latest = SpectrumColumns (plot, choices);
    show();
}

void SpectrumPicture::show()
{
    latest.read (levels);
    showLatest();
}

void SpectrumPicture::showLatest()
{
    signalShown = latest.hasSignal();
    shownInput = { latest.input().line, latest.input().peaks };
    shownOutput = { latest.output().line, latest.output().peaks };
}

juce::RectangleList<int> SpectrumPicture::follow()
{
    latest.read (levels);

    // The signal coming or going changes the whole picture, as does a new rate, which moves where the
    // spectra end.
    if (latest.hasSignal() != signalShown || latest.input().line.size() != shownInput.line.size()
        || latest.output().line.size() != shownOutput.line.size())
    {
        showLatest();
        return juce::Rectangle<int> (width, height);
    }

    ChangedArea changed;
    const std::pair<Shown*, const SpectrumColumns::Stream*> spectra[] = { { &shownInput, &latest.input() }, { &shownOutput, &latest.output() } };
    const auto shownColumns = std::max (shownInput.line.size(), shownOutput.line.size());

    for (size_t i = 0; i < shownColumns; ++i)
    {
        std::optional<juce::Range<float>> rows;

        for (const auto& [shown, read] : spectra)
        {
            if (i >= shown->line.size() || (! movedVisibly (shown->line[i], read->line[i]) && ! movedVisibly (shown->peaks[i], read->peaks[i])))
                continue;

            const auto reach = reachOf (shown->line[i], shown->peaks[i]).getUnionWith (reachOf (read->line[i], read->peaks[i]));
            rows = rows.has_value() ? rows->getUnionWith (reach) : reach;
            shown->line[i] = read->line[i];
            shown->peaks[i] = read->peaks[i];
        }

        if (! rows.has_value())
            continue;

        const auto top = static_cast<int> (std::floor (rows->getStart()));
        changed.add ({ latest.firstColumn() + static_cast<int> (i), top, 1, static_cast<int> (std::ceil (rows->getEnd())) - top });
    }

    return changed.finish();
}

void SpectrumPicture::paintBackground (juce::Graphics& g)
{
    if (signalShown && ! shownInput.empty())
        fillUnderTrace (g);
    else
        paintPlainBackground (g);
}

void SpectrumPicture::paintPlainBackground (juce::Graphics& g) const
{
    const auto right = static_cast<float> (width);

    g.fillAll (SK::bg);
    g.setColour (SK::surface);
    g.fillRect (0.0f, 0.0f, right, headerHeight);
    g.setColour (SK::border);
    g.drawLine (0.0f, headerHeight, right, headerHeight, 1.0f);
}

// Under the fill lies only the background, so the filled pixels are those of the kept backdrop: copying
// it in whole and taking back what lies above each column's fill costs a fraction of blending the
// gradient into each one.
void SpectrumPicture::fillUnderTrace (juce::Graphics& g)
{
    const auto pixelsPerUnit = g.getInternalContext().getPhysicalPixelScaleFactor();
    g.setOpacity (1.0f); // images take the opacity of the last colour set
    g.drawImageTransformed (filledBackdrop (pixelsPerUnit), juce::AffineTransform::scale (1.0f / pixelsPerUnit));

    const auto area = plot.area();
    const auto& line = shownInput.line;
    const auto firstX = static_cast<float> (latest.firstColumn());
    const auto endX = firstX + static_cast<float> (line.size());

    g.setColour (SK::bg);
    g.fillRect (area.withRight (juce::jmax (area.getX(), firstX)));
    g.fillRect (area.withLeft (juce::jmin (area.getRight(), juce::jmax (area.getX(), endX))));

    // A renderer pays for each row of a rectangle: the rows that a few neighbouring columns share above
    // their fills are taken back together, and each column's own rows after.
    for (size_t first = 0; first < line.size(); first += columnsTakenBackTogether)
    {
        const auto end = std::min (line.size(), first + columnsTakenBackTogether);
        auto shared = area.getBottom();

        for (auto i = first; i < end; ++i)
            shared = std::min (shared, line[i].mean);

        shared = juce::jmax (area.getY(), std::floor (shared));
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (firstX + static_cast<float> (first), area.getY(),
                                                                 firstX + static_cast<float> (end), shared));

        for (auto i = first; i < end; ++i)
        {
            const auto x = firstX + static_cast<float> (i);
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x, shared, x + 1.0f, juce::jmax (shared, line[i].mean)));
        }
    }
}

// Each column's span of a line, thickened by the stroke above and below; the renderer blends the
// spans' fractional ends. The output goes last, over the input it differs from.
void SpectrumPicture::paintTraces (juce::Graphics& g) const
{
    const auto paintSpans = [&g, firstColumn = static_cast<float> (latest.firstColumn())] (const SpectrumColumns::Crossings& crossings,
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

    if (! shownInput.empty())
    {
        paintSpans (shownInput.line, lineThickness, SK::withAlphaByte (SK::spectrumInput, inputEdgeAlpha));
        paintSpans (shownInput.peaks, peakThickness, SK::withAlphaByte (SK::spectrumInput, inputPeakAlpha));
    }

    if (! shownOutput.empty())
    {
        paintSpans (shownOutput.peaks, peakThickness, SK::withAlphaByte (SK::spectrumOutput, outputPeakAlpha));
        paintSpans (shownOutput.line, lineThickness, SK::withAlphaByte (SK::spectrumOutput, outputLineAlpha));
    }
}

const juce::Image& SpectrumPicture::filledBackdrop (float pixelsPerUnit)
{
    const auto pixelWidth = juce::roundToInt (static_cast<float> (width) * pixelsPerUnit);
    const auto pixelHeight = juce::roundToInt (static_cast<float> (height) * pixelsPerUnit);

    if (backdrop.getWidth() == pixelWidth && backdrop.getHeight() == pixelHeight)
        return backdrop;

    backdrop = juce::Image (juce::Image::RGB, pixelWidth, pixelHeight, false, juce::SoftwareImageType());

    juce::Graphics g (backdrop);
    g.addTransform (juce::AffineTransform::scale (pixelsPerUnit));
    paintPlainBackground (g);
    g.setGradientFill (juce::ColourGradient (SK::withAlphaByte (SK::spectrumInput, 0x38), 0.0f, plot.area().getY(), SK::withAlphaByte (SK::spectrumInput, 0x0C), 0.0f,
                                             plot.area().getBottom(), false));
    g.fillRect (plot.area());
    return backdrop;
}

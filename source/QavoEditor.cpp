/*
 * Shows and edits a list of EQ bands over a live spectrum. The editor keeps its own copy of the
 * bands: a click adds a peak band, a double click removes one, a drag moves a band's frequency and
 * gain, and the wheel changes its q. Each change goes through commitBands, which hands the list to
 * the processor, recomputes the response curve and marks the cached layers stale. A 16 ms timer
 * smooths the analyzer's bins into levels and decaying peaks, picks up bands restored by the host
 * and sample-rate changes, and repaints only what moved. At unit pixel scale each frame is
 * composed into displayLayer from a cached backdrop, trimmed sprites and scanline tables; at any
 * other scale everything is drawn directly through Graphics.
 */
#include "QavoEditor.h"
#include "model/BandDesign.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float headerHeight = 40.0f;
// Half the side of the square around a node centre in which a single click picks the node up.
constexpr float pickUpTolerance = 12.0f;
// A larger square, used to find the band a double click removes or a wheel turn adjusts.
constexpr float removeTolerance = 16.0f;
// The plot spans -18 dB at the bottom to +18 dB at the top, and dragged gains are clamped to this
// range.
constexpr float gainRangeDb = 18.0f;
// Only the first eight bands get a filter design for the curve; later bands are drawn dimmed.
constexpr int numFilterSlots = 8;
constexpr float curveThickness = 1.5f;
// The widest spectrum stroke, which spectrumArea also uses to size its repaint margin.
constexpr float traceHaloThickness = 2.5f;

juce::Colour alpha (juce::Colour colour, int alphaByte)
{
    return colour.withAlpha (static_cast<juce::uint8> (alphaByte));
}

juce::String frequencyLabel (int frequencyHz)
{
    // Integer division, so 2000 gives "2k" and 20000 gives "20k"; values below 1000 print whole.
    return frequencyHz < 1000 ? juce::String (frequencyHz) : juce::String (frequencyHz / 1000) + "k";
}

juce::String nodeFrequencyText (float frequencyHz)
{
    // One decimal in kHz above 1 kHz, e.g. 1500 gives "1.5k"; below that the value is truncated,
    // so 99.7 gives "99Hz".
    if (frequencyHz >= 1000.0f)
        return juce::String (frequencyHz / 1000.0f, 1) + "k";

    return juce::String (static_cast<int> (frequencyHz)) + "Hz";
}

juce::String nodeGainText (float gainDb)
{
    // Negative values already carry their minus sign, so only zero and positive gains get a "+",
    // e.g. 0 gives "+0.0dB".
    return (gainDb >= 0.0f ? "+" : "") + juce::String (gainDb, 1) + "dB";
}

// Fills as the framework's gradient filler does, except that runs of full coverage are copied from an
// image that already has the gradient over the same background: the same pixels, without blending.
class GradientOverBackdrop : public juce::RenderingHelpers::EdgeTableFillers::Gradient<juce::PixelRGB, juce::RenderingHelpers::GradientPixelIterators::Linear>
{
public:
    // Offsets computed from dest's stride are used on both bitmaps, so the two must share size and
    // pixel layout, as displayLayer and filledBackdrop do.
    GradientOverBackdrop (const juce::Image::BitmapData& pixels, const juce::Image::BitmapData& filledPixels,
                          const juce::ColourGradient& gradient, const juce::PixelARGB* lookup, int lookupSize)
        : Gradient (pixels, gradient, {}, lookup, lookupSize), dest (pixels), filled (filledPixels)
    {
    }

    // Row pointers for both images are taken on every row, so a full run copies from the matching
    // row of the prefilled image.
    void setEdgeTableYPos (int y) noexcept
    {
        Gradient::setEdgeTableYPos (y);
        destLine = dest.getLinePointer (y);
        filledLine = filled.getLinePointer (y);
    }

    void handleEdgeTableLine (int x, int width, int alphaLevel) noexcept
    {
        // Full coverage takes the copy; partly covered edge pixels are blended as the base filler
        // does.
        if (alphaLevel >= 0xff)
            handleEdgeTableLineFull (x, width);
        else
            Gradient::handleEdgeTableLine (x, width, alphaLevel);
    }

    void handleEdgeTableLineFull (int x, int width) noexcept
    {
        // The copy gives the blended result only because displayLayer holds the backdrop under the
        // fill and filledBackdrop holds the same gradient already blended over it.
        const auto offset = static_cast<size_t> (x * dest.pixelStride);
        std::memcpy (destLine + offset, filledLine + offset, static_cast<size_t> (width * dest.pixelStride));
    }

private:
    // These references point at bitmap data owned by the caller, which must outlive the filler.
    const juce::Image::BitmapData& dest;
    const juce::Image::BitmapData& filled;
    juce::uint8* destLine = nullptr;
    const juce::uint8* filledLine = nullptr;
};

const juce::String& noSignalMessage()
{
    // Built once on the first call and reused on every paint.
    static const juce::String message (juce::CharPointer_UTF8 ("No signal \xe2\x80\x94 play audio through this track"));
    return message;
}
} // namespace

QavoEditor::QavoEditor (QavoProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      shownBandsRevision (p.getBandsRevision()),
      bands (p.getBands()),
      editNotifier ([&p] { p.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true)); }),
      displayedSampleRate (p.getFilterSampleRate())
{
    setLookAndFeel (&laf);
    // buildLayers and paint compare layersAccent with this value, so a different accent rebuilds
    // the cached layers.
    SK::accent = juce::Colour (0xFF80D8FF);

    setSize (800, 500);
    setResizable (true, true);
    setResizeLimits (500, 300, 1400, 900);

    titleLabel.setText ("Skarvel - Qavo", juce::dontSendNotification);
    titleLabel.setFont (juce::FontOptions ("Helvetica Neue", 12.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, alpha (SK::text, 0x80));
    addAndMakeVisible (titleLabel);

    for (auto* button : { &bypassButton, &clearButton })
    {
        button->setColour (juce::TextButton::buttonColourId, SK::surfaceRaised);
        button->setColour (juce::TextButton::textColourOffId, SK::text);
        addAndMakeVisible (button);
    }

    // Each button click commits its change and then counts as one finished edit for the host.
    bypassButton.onClick = [this]
    {
        onBypassClicked();
        editNotifier.editFinished();
    };
    clearButton.onClick = [this]
    {
        onClearClicked();
        editNotifier.editFinished();
    };

    // Called after the children are added so that they are covered too.
    keepKeyboardFocusAway();

    // The processor kept the bands it was last given: show them, and show them suspended if they are.
    updateCurveGains();
    showProcessingState();

    // About sixty ticks a second drive the spectrum animation.
    startTimer (16);
}

QavoEditor::~QavoEditor()
{
    stopTimer();
    // The editor's LookAndFeel member must be detached before it is destroyed.
    setLookAndFeel (nullptr);
}

// Nothing here reads the keyboard; on Linux a window holding the focus would keep the host's
// shortcuts from it.
void QavoEditor::keepKeyboardFocusAway()
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);

    for (auto* child : getChildren())
    {
        child->setWantsKeyboardFocus (false);
        child->setMouseClickGrabsKeyboardFocus (false);
    }
}

//==============================================================================
void QavoEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    titleLabel.setBounds (14, 0, 260, juce::jmin (40, h));
    clearButton.setBounds (w - 290, 7, 60, 26);
    bypassButton.setBounds (w - 220, 7, 80, 26);

    // The right and bottom plot edges follow the size; the bin positions depend on the plot width,
    // and every cached layer depends on the size.
    plotRight = static_cast<float> (w) - 12.0f;
    plotBottom = static_cast<float> (h) - 22.0f;

    updateBinPositions();
    invalidateLayers();
}

void QavoEditor::commitBands()
{
    processorRef.setBands (bands);
    // Recording the revision this edit produced keeps timerCallback from treating it as a host
    // restore.
    shownBandsRevision = processorRef.getBandsRevision();
    updateCurveGains();
    invalidateLayers();
    // The label is read back from the processor after setBands rather than assumed.
    bypassButton.setButtonText (processorRef.isEqActive() ? "BYPASS" : "BYPASSED");
}

void QavoEditor::onBypassClicked()
{
    // An active EQ is only suspended; the bands stay as they are, in both the editor and the
    // processor.
    if (processorRef.isEqActive())
    {
        processorRef.setEqActive (false);
        bypassButton.setButtonText ("BYPASSED");
        return;
    }

    // Committing the kept bands is what brings a suspended list back into play.
    commitBands();
    bypassButton.setButtonText ("BYPASS");
}

void QavoEditor::onClearClicked()
{
    // The empty list reaches the processor too, so a reopened editor does not bring the bands back.
    bands.clear();
    commitBands();
    bypassButton.setButtonText ("BYPASS");
    repaint();
}

//==============================================================================
float QavoEditor::frequencyToX (float frequencyHz) const
{
    // Log scale over three decades, from 20 Hz to 20 kHz: e.g. 200 Hz gives log10(10)/3, a third
    // of the width. The result is not clamped, and 0 Hz gives minus infinity.
    return plotLeft + std::log10 (frequencyHz / 20.0f) / 3.0f * plotWidth();
}

float QavoEditor::xToFrequency (float x) const
{
    // Clamped, so any x maps to 20 Hz to 20 kHz; e.g. t = 0.5 gives 20 × √1000 ≈ 632 Hz.
    const auto t = juce::jlimit (0.0f, 1.0f, (x - plotLeft) / plotWidth());
    return 20.0f * std::pow (1000.0f, t);
}

float QavoEditor::gainToY (float gainDb) const
{
    // +18 dB lands at plotTop, 0 dB in the middle and -18 dB at plotBottom.
    return plotBottom - (gainDb + gainRangeDb) / (2.0f * gainRangeDb) * plotHeight();
}

float QavoEditor::yToGain (float y) const
{
    // Not clamped; a point outside the plot gives a gain outside ±18 dB, which mouseDrag clamps.
    return (1.0f - (y - plotTop) / plotHeight()) * (2.0f * gainRangeDb) - gainRangeDb;
}

//==============================================================================
// Nodes are taken hold of where they are drawn; a band drawn without one takes no gesture.
int QavoEditor::findBandAt (juce::Point<float> position, float tolerance) const
{
    // The first enabled band in list order whose square contains the point wins, so an earlier
    // band shadows an overlapping later one.
    for (size_t i = 0; i < bands.size(); ++i)
    {
        if (! bands[i].enabled)
            continue;

        const auto offset = position - nodeCentre (bands[i]);

        if (std::abs (offset.x) < tolerance && std::abs (offset.y) < tolerance)
            return static_cast<int> (i);
    }

    return -1;
}

bool QavoEditor::plotContains (juce::Point<float> position) const noexcept
{
    return position.x >= plotLeft && position.x <= plotRight && position.y >= plotTop && position.y <= plotBottom;
}

void QavoEditor::pickUp (int index)
{
    // The band and the processor's active state are remembered so that mouseUp can tell whether
    // the drag changed anything.
    dragBand = index;
    bandAtPickUp = bands[static_cast<size_t> (index)];
    activeAtPickUp = processorRef.isEqActive();
}

bool QavoEditor::dragChangedState() const
{
    // The index may no longer name a band if the list was replaced or shortened meanwhile.
    if (dragBand < 0 || dragBand >= static_cast<int> (bands.size()))
        return false;

    const auto& band = bands[static_cast<size_t> (dragBand)];
    const auto moved = ! juce::exactlyEqual (band.frequencyHz, bandAtPickUp.frequencyHz)
                    || ! juce::exactlyEqual (band.gainDb, bandAtPickUp.gainDb);

    // Even a band dragged back where it began brings a suspended list back into play.
    return moved || processorRef.isEqActive() != activeAtPickUp;
}

void QavoEditor::mouseDown (const juce::MouseEvent& e)
{
    const juce::Point<float> position (static_cast<float> (e.x), static_cast<float> (e.y));

    // The first press of a double click has already come through as a single click, so a double
    // click on an empty spot first adds a band there and then removes it.
    if (e.getNumberOfClicks() == 2)
    {
        const auto index = findBandAt (position, removeTolerance);

        if (index < 0)
            return;

        // Erasing shifts every later band down one index.
        bands.erase (bands.begin() + index);
    }
    else
    {
        const auto index = findBandAt (position, pickUpTolerance);

        // Picking up commits nothing; changes reach the processor only from mouseDrag.
        if (index >= 0)
        {
            pickUp (index);
            return;
        }

        // A click outside the plot, such as in the header, adds no band.
        if (! plotContains (position))
            return;

        EQBand band;
        band.frequencyHz = xToFrequency (position.x);
        // plotContains keeps y inside the plot, so this gain is already within ±18 dB.
        band.gainDb = yToGain (position.y);
        band.q = 1.0f;
        band.type = EQBand::Peak;
        band.enabled = true;
        bands.push_back (band);
    }

    // Adding and removing share this tail: each is committed, repainted and reported as one
    // finished edit.
    commitBands();
    repaint();
    editNotifier.editFinished();
}

void QavoEditor::mouseDrag (const juce::MouseEvent& e)
{
    // A drag that did not start on a node does nothing.
    if (dragBand < 0 || dragBand >= static_cast<int> (bands.size()))
        return;

    auto& band = bands[static_cast<size_t> (dragBand)];
    band.frequencyHz = xToFrequency (static_cast<float> (e.x));
    band.gainDb = juce::jlimit (-gainRangeDb, gainRangeDb, yToGain (static_cast<float> (e.y)));

    // Every move is committed so the sound follows the pointer, but the host hears of the edit
    // only once, at mouseUp.
    commitBands();
    repaint();
}

void QavoEditor::mouseUp (const juce::MouseEvent&)
{
    if (dragChangedState())
        editNotifier.editFinished();

    // Cleared after the check, which needs the band being dragged.
    dragBand = -1;
}

void QavoEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto index = findBandAt ({ static_cast<float> (e.x), static_cast<float> (e.y) }, removeTolerance);

    if (index < 0)
        return;

    auto& band = bands[static_cast<size_t> (index)];
    // Each wheel unit moves q by 0.5 within 0.1 to 10; e.g. q 1.0 with deltaY 0.2 becomes 1.1.
    band.q = juce::jlimit (0.1f, 10.0f, band.q + 0.5f * wheel.deltaY);

    commitBands();
    repaint();
    editNotifier.stepTaken();
}

//==============================================================================
void QavoEditor::timerCallback()
{
    editNotifier.tellDueStep();

    const auto hadSignal = hasSignal;
    hasSignal = false;

    for (size_t i = 0; i < numDisplayBins; ++i)
    {
        // Relative to full scale: a full-scale sine centred on a bin reads 0 dB.
        const auto m = processorRef.getAnalyzer().spectrum[2 * i].load (std::memory_order_relaxed) / 1024.0f;
        // Magnitudes at or below 0.0001 (-80 dB) read as -120 dB, which also avoids the log of
        // zero.
        const auto d = m > 0.0001f ? 20.0f * std::log10 (m) : -120.0f;
        // Maps -100 to 0 dB onto 0 to 1; e.g. -40 dB gives 0.6.
        const auto v = juce::jlimit (0.0f, 1.0f, (d + 100.0f) / 100.0f);

        auto& s = smoothedLevels[i];
        // One-pole smoothing: each tick moves 12% of the way to the new level.
        s += (v - s) * 0.12f;

        auto& p = peakLevels[i];
        // Peaks jump up to the smoothed level at once and otherwise decay by 0.2% per tick.
        p = s > p ? s : p * 0.998f;

        // Any raw level above -90 dB counts as signal.
        if (d > -90.0f)
            hasSignal = true;
    }

    // A restore that arrives during a drag is held back so the band under the pointer is not
    // replaced; a later tick picks it up once dragBand is -1.
    if (processorRef.getBandsRevision() != shownBandsRevision && dragBand < 0)
        followRestoredBands();

    const auto rateChanged = displayedSampleRate != processorRef.getFilterSampleRate();

    if (rateChanged)
        followSampleRate();

    // Without a signal the picture depends only on the bands and the rate, and every edit repaints by itself.
    // With one, only the spectrum moves: what it covered and covers now, which on most ticks stays clear
    // of the header, so the title and buttons painted over it are left alone.
    const auto area = spectrumArea();

    // The grid, labels and no-signal message appear or vanish with the signal, so the whole editor
    // repaints then.
    if (rateChanged || hasSignal != hadSignal)
        repaint();
    else if (hasSignal)
        repaint (area.getUnion (lastSpectrumArea));

    // Remembered so the next partial repaint also clears where the trace was drawn.
    lastSpectrumArea = area;
}

juce::Rectangle<int> QavoEditor::spectrumArea() const
{
    // Mitred joints reach three and a half stroke thicknesses past a point.
    constexpr auto strokeReach = 3.5f * traceHaloThickness + 1.0f;
    // Both traces count; e.g. a highest level of 0.5 puts the top of the area halfway up the plot.
    const auto highest = juce::jmax (*std::max_element (smoothedLevels.begin(), smoothedLevels.end()),
                                     *std::max_element (peakLevels.begin(), peakLevels.end()));

    return juce::Rectangle<float>::leftTopRightBottom (plotLeft, plotBottom - highest * plotHeight(), plotRight, plotBottom)
        .expanded (strokeReach)
        .getSmallestIntegerContainer();
}

// The host restored a project or preset while the editor was open: show what is now heard.
void QavoEditor::followRestoredBands()
{
    shownBandsRevision = processorRef.getBandsRevision();
    // The editor's list is replaced as a whole by the processor's.
    bands = processorRef.getBands();
    updateCurveGains();
    invalidateLayers();
    showProcessingState();
    repaint();
}

void QavoEditor::showProcessingState()
{
    // An empty list always reads BYPASS, since there is nothing to suspend.
    bypassButton.setButtonText (bands.empty() || processorRef.isEqActive() ? "BYPASS" : "BYPASSED");
}

void QavoEditor::followSampleRate()
{
    // A new rate moves the bins, and the processor designs its filters anew for it.
    displayedSampleRate = processorRef.getFilterSampleRate();
    updateBinPositions();
    updateCurveGains();
    invalidateLayers();
}

void QavoEditor::updateBinPositions()
{
    for (size_t i = 0; i < numDisplayBins; ++i)
    {
        // Bin 2i sits at 2i × rate / 2048; e.g. at 48 kHz, i = 1 gives about 46.9 Hz.
        const auto frequency = static_cast<float> (static_cast<double> (2 * i) * displayedSampleRate / 2048.0);
        // Clamped so bin 0, at 0 Hz, sits at plotLeft instead of minus infinity, and bins above 20
        // kHz sit at plotRight.
        binX[i] = juce::jlimit (plotLeft, plotRight, frequencyToX (frequency));
    }
}

void QavoEditor::updateCurveGains()
{
    // The same designs that setBands installs, so the curve shows what is heard.
    const auto sampleRate = displayedSampleRate;
    // Slots past the band count stay null and are skipped below.
    std::array<juce::dsp::IIR::Coefficients<float>::Ptr, numFilterSlots> designs;
    const auto numHeard = juce::jmin (bands.size(), designs.size());

    for (size_t i = 0; i < numHeard; ++i)
        designs[i] = designBand (bands[i], sampleRate);

    for (size_t i = 0; i < numCurvePoints; ++i)
    {
        const auto t = static_cast<float> (i) / static_cast<float> (numCurvePoints - 1);
        // Points are spaced on the same log scale as frequencyToX, so makeCurve can place point i
        // at the fraction t of the width.
        const auto frequency = 20.0f * std::pow (1000.0f, t);
        auto gainDb = 0.0;

        for (auto& design : designs)
            if (design != nullptr)
                gainDb += juce::Decibels::gainToDecibels (design->getMagnitudeForFrequency (frequency, sampleRate), -1000.0);

        curveGainsDb[i] = static_cast<float> (gainDb);
    }
}

//==============================================================================
template <typename Draw>
QavoEditor::Sprite QavoEditor::makeSprite (juce::Rectangle<float> area, Draw&& draw)
{
    const auto bounds = area.getSmallestIntegerContainer();
    // At least one pixel in each direction, so an empty area still yields a valid image to trim.
    Sprite sprite { juce::Image (juce::Image::ARGB, juce::jmax (1, bounds.getWidth()), juce::jmax (1, bounds.getHeight()), true,
                                 juce::SoftwareImageType()),
                    bounds.getPosition() };
    {
        juce::Graphics g (sprite.image);
        // The drawing code works in editor coordinates; the shifted origin maps them into the
        // image.
        g.setOrigin (-bounds.getPosition());
        draw (g);
    }

    // The Graphics context ends with its scope, so drawing is finished before trimming reads the
    // pixels.
    return trimmed (sprite);
}

QavoEditor::Sprite QavoEditor::trimmed (const Sprite& sprite)
{
    // Transparent pixels leave the picture as it is, so blending them is wasted work.
    const juce::Image::BitmapData pixels (sprite.image, juce::Image::BitmapData::readOnly);
    juce::Rectangle<int> drawn;

    // Every pixel is scanned and the drawn rectangle grows to hold each one that is not fully
    // transparent.
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 0)
                drawn = drawn.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : drawn.getUnion ({ x, y, 1, 1 });

    if (drawn.isEmpty())
        return {};

    return { sprite.image.getClippedImage (drawn), sprite.topLeft + drawn.getPosition() };
}

void QavoEditor::drawSprite (juce::Graphics& g, const Sprite& sprite)
{
    if (! sprite.image.isValid())
        return;

    // Images take the context's opacity, which the last colour set.
    g.setOpacity (1.0f);
    g.drawImageAt (sprite.image, sprite.topLeft.x, sprite.topLeft.y);
}

bool QavoEditor::drawsAtUnitScale (juce::Graphics& g)
{
    // Kept images are drawn one pixel to one pixel; a scaled context gets the drawing itself.
    return g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
}

void QavoEditor::invalidateLayers()
{
    layersValid = false;
}

void QavoEditor::buildBackdrops()
{
    // RGB without alpha, matching the PixelRGB type that the layer fillers write; displayLayer and
    // filledBackdrop are copies and share this format.
    backdrop = juce::Image (juce::Image::RGB, getWidth(), getHeight(), false, juce::SoftwareImageType());
    juce::Graphics g (backdrop);
    paintHeader (g);

    displayLayer = backdrop.createCopy();
    filledBackdrop = backdrop.createCopy();
    juce::Graphics filled (filledBackdrop);
    // The gradient is laid over the whole plot here, so the runs GradientOverBackdrop copies
    // already hold it.
    filled.setGradientFill (spectrumGradient());
    filled.fillRect (juce::Rectangle<float> (plotLeft, plotTop, plotWidth(), plotHeight()).toNearestInt());
}

QavoEditor::FilledTable QavoEditor::tableOf (const FilledShape& shape) const
{
    // Only the rows and columns the shape reaches, which hold the same crossings as in a table of the whole editor.
    FilledTable filled { {}, shape.colour };
    // One pixel beyond the path's bounds, clipped to the editor.
    filled.table.build (shape.path.getBounds().getSmallestIntegerContainer().expanded (1).getIntersection (getLocalBounds()),
                        shape.path);
    return filled;
}

void QavoEditor::buildLayers()
{
    // The backdrop is rebuilt only when the size or accent changes; other edits reuse it.
    if (backdrop.getBounds() != getLocalBounds() || layersAccent != SK::accent)
        buildBackdrops();

    // A strip below the plot, widened by 16 px on each side so the centred labels at 20 Hz and 20
    // kHz fit.
    labelSprite = makeSprite ({ plotLeft - 16.0f, plotBottom + 1.0f, plotWidth() + 32.0f, 16.0f },
                              [this] (juce::Graphics& g) { paintLabels (g); });

    nodeLayers.clear();

    // One layer per band, disabled ones included with nothing in them, so nodeLayers indexes match
    // bands.
    for (size_t i = 0; i < bands.size(); ++i)
    {
        NodeLayer node;

        for (const auto& shape : nodeDiscShapes (i))
            node.discs.push_back (tableOf (shape));

        // 46 × 42 px around the node covers both 44 px wide text rows, 20 px above and below the
        // centre.
        node.texts = makeSprite (juce::Rectangle<float> (46.0f, 42.0f).withCentre (nodeCentre (bands[i])),
                                 [this, i] (juce::Graphics& g) { paintNodeTexts (g, i); });
        nodeLayers.push_back (std::move (node));
    }

    juce::Path curveOutline;
    // The curve is stroked into an outline once here and kept as a table until the next rebuild.
    juce::PathStrokeType (curveThickness).createStrokedPath (curveOutline, makeCurve(), {}, 1.0f);
    curveLayer = tableOf ({ curveOutline, alpha (SK::accent, 0x4C) });

    layersAccent = SK::accent;
    layersValid = true;
}

void QavoEditor::paint (juce::Graphics& g)
{
    if (! drawsAtUnitScale (g))
    {
        // A scaled context draws everything itself and uses no cached layer.
        paintDisplay (g, false);
        return;
    }

    // Layers are rebuilt lazily, on the first unit-scale paint after an edit, a resize or an
    // accent change.
    if (! layersValid || layersAccent != SK::accent)
        buildLayers();

    {
        juce::Graphics layer (displayLayer);
        // Each frame is composed in displayLayer and then blitted in one draw.
        paintDisplay (layer, true);
    }

    // Opacity is reset because the last colour set on g decides the opacity an image is drawn
    // with.
    g.setOpacity (1.0f);
    g.drawImageAt (displayLayer, 0, 0);
}

void QavoEditor::paintDisplay (juce::Graphics& g, bool useLayers)
{
    // The backdrop copy replaces the whole previous frame before anything is drawn on it.
    if (useLayers)
        g.drawImageAt (backdrop, 0, 0);
    else
        paintHeader (g);

    if (hasSignal)
    {
        paintSpectrum (g, useLayers);
        paintGrid (g);

        if (useLayers)
            drawSprite (g, labelSprite);
        else
            paintLabels (g);
    }

    if (! bands.empty())
    {
        if (useLayers)
        {
            // Writes into displayLayer's pixels directly, past g, and relies on g drawing into the
            // same image straight away so the order holds.
            fillOntoLayer (curveLayer.table, curveLayer.colour);
        }
        else
        {
            g.setColour (alpha (SK::accent, 0x4C));
            g.strokePath (makeCurve(), juce::PathStrokeType (curveThickness));
        }

        for (size_t i = 0; i < bands.size(); ++i)
            paintNode (g, i, useLayers);
    }

    // Drawn last, over the curve and the nodes.
    if (! hasSignal)
        paintNoSignalMessage (g);
}

void QavoEditor::paintNode (juce::Graphics& g, size_t index, bool useLayers)
{
    if (! useLayers)
    {
        for (const auto& shape : nodeDiscShapes (index))
            paintShape (g, shape);

        paintNodeTexts (g, index);
        return;
    }

    for (const auto& disc : nodeLayers[index].discs)
        fillOntoLayer (disc.table, disc.colour);

    drawSprite (g, nodeLayers[index].texts);
}

void QavoEditor::paintShape (juce::Graphics& g, const FilledShape& shape)
{
    g.setColour (shape.colour);
    g.fillPath (shape.path);
}

void QavoEditor::paintHeader (juce::Graphics& g) const
{
    const auto width = static_cast<float> (getWidth());

    g.fillAll (SK::bg);
    g.setColour (SK::surface);
    g.fillRect (0.0f, 0.0f, width, headerHeight);
    g.setColour (SK::border);
    g.drawLine (0.0f, headerHeight, width, headerHeight, 1.0f);
}

juce::Path QavoEditor::makeTrace (const std::array<float, numDisplayBins>& levels) const
{
    juce::Path trace;
    trace.preallocateSpace (3 * numDisplayBins + 12);
    // The first bin sits at plotLeft, so the trace spans the plot's width.
    trace.startNewSubPath (binX[0], plotBottom - levels[0] * plotHeight());

    for (size_t i = 1; i < numDisplayBins; ++i)
        trace.lineTo (binX[i], plotBottom - levels[i] * plotHeight());

    return trace;
}

juce::ColourGradient QavoEditor::spectrumGradient() const
{
    // Vertical only: both points share x, fading from alpha 0x1F at the top to 0x05 at the bottom.
    return juce::ColourGradient (alpha (SK::accent, 0x1F), 0.0f, plotTop, alpha (SK::accent, 0x05), 0.0f, plotBottom, false);
}

juce::Path QavoEditor::makeFill (const juce::Path& trace) const
{
    auto fill = trace;
    // Closing down to the bottom corners turns the trace into an area to fill.
    fill.lineTo (plotRight, plotBottom);
    fill.lineTo (plotLeft, plotBottom);
    fill.closeSubPath();
    return fill;
}

void QavoEditor::paintSpectrum (juce::Graphics& g, bool useLayers)
{
    const auto trace = makeTrace (smoothedLevels);
    const auto peaks = makeTrace (peakLevels);

    struct TraceStroke
    {
        const juce::Path& path;
        float thickness;
        int alphaByte;
    };

    // Halo, line and peak trace are stroked in this order, so the line lies over its halo.
    const TraceStroke strokes[] = { { trace, traceHaloThickness, 0x40 }, { trace, 1.2f, 0xD9 }, { peaks, 0.8f, 0x26 } };

    if (! useLayers)
    {
        g.setGradientFill (spectrumGradient());
        g.fillPath (makeFill (trace));

        for (const auto& stroke : strokes)
        {
            g.setColour (alpha (SK::accent, stroke.alphaByte));
            g.strokePath (stroke.path, juce::PathStrokeType (stroke.thickness));
        }

        return;
    }

    fillSpectrumOntoLayer (makeFill (trace));

    for (const auto& stroke : strokes)
    {
        // What Graphics::strokePath does at one pixel per unit, with the outline's table built the cheaper way.
        strokeOutline.clear();
        juce::PathStrokeType (stroke.thickness).createStrokedPath (strokeOutline, stroke.path, {}, 1.0f);
        scanlines.build (displayLayer.getBounds(), strokeOutline);
        fillOntoLayer (scanlines, alpha (SK::accent, stroke.alphaByte));
    }
}

void QavoEditor::fillSpectrumOntoLayer (const juce::Path& fill)
{
    // What Graphics::fillPath does with this gradient at one pixel per unit: sampled at pixel centres.
    auto gradient = spectrumGradient();
    // Shifting both gradient points by half a pixel samples the gradient at pixel centres.
    const auto pixelCentres = juce::AffineTransform::translation (-0.5f, -0.5f);
    gradient.point1.applyTransform (pixelCentres);
    gradient.point2.applyTransform (pixelCentres);

    juce::HeapBlock<juce::PixelARGB> lookup;
    const auto numEntries = gradient.createLookupTable ({}, lookup);

    scanlines.build (displayLayer.getBounds(), fill);
    const juce::Image::BitmapData pixels (displayLayer, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData filled (filledBackdrop, juce::Image::BitmapData::readOnly);
    // The filler keeps references to pixels and filled, which stay alive until iterate returns.
    GradientOverBackdrop filler (pixels, filled, gradient, lookup, numEntries);
    scanlines.iterate (filler);
}

void QavoEditor::fillOntoLayer (const ScanlineTable& table, juce::Colour colour)
{
    const juce::Image::BitmapData pixels (displayLayer, juce::Image::BitmapData::readWrite);
    // The null pointer only selects PixelRGB as the pixel type, matching the RGB layer.
    juce::RenderingHelpers::EdgeTableFillers::renderSolidFill (table, pixels, colour.getPixelARGB(), false,
                                                               static_cast<juce::PixelRGB*> (nullptr));
}

void QavoEditor::paintGrid (juce::Graphics& g) const
{
    g.setColour (alpha (SK::border, 0x4C));

    // Seven lines at six equal steps, so one every 6 dB from +18 to -18.
    for (int k = 0; k <= 6; ++k)
    {
        const auto y = plotTop + plotHeight() * static_cast<float> (k) / 6.0f;
        g.drawLine (plotLeft, y, plotRight, y, 0.5f);
    }
}

void QavoEditor::paintLabels (juce::Graphics& g) const
{
    g.setFont (juce::FontOptions ("Helvetica Neue", 7.0f, juce::Font::plain));
    g.setColour (SK::textDim);

    for (auto frequency : { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 })
    {
        const auto x = frequencyToX (static_cast<float> (frequency));
        g.drawText (frequencyLabel (frequency), juce::Rectangle<float> (x - 15.0f, plotBottom + 2.0f, 30.0f, 14.0f),
                    juce::Justification::centred, false);
    }
}

juce::Path QavoEditor::makeCurve() const
{
    juce::Path curve;

    for (size_t i = 0; i < numCurvePoints; ++i)
    {
        const auto t = static_cast<float> (i) / static_cast<float> (numCurvePoints - 1);
        // x is linear in t, which matches the log spacing in updateCurveGains; y is clamped to the
        // plot.
        const juce::Point<float> point (plotLeft + plotWidth() * t,
                                        juce::jlimit (plotTop, plotBottom, gainToY (curveGainsDb[i])));

        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }

    return curve;
}

juce::Point<float> QavoEditor::nodeCentre (const EQBand& band) const
{
    // A band outside 20 Hz to 20 kHz or ±18 dB sits on the plot edge, and findBandAt searches at
    // the same clamped place.
    const auto c = juce::jlimit (0.0f, 1.0f, std::log10 (band.frequencyHz / 20.0f) / 3.0f);
    return { plotLeft + c * plotWidth(), juce::jlimit (plotTop, plotBottom, gainToY (band.gainDb)) };
}

juce::Colour QavoEditor::nodeColour (size_t index)
{
    // Bands past the filter slots are not heard, so they are not drawn as working.
    return index < numFilterSlots ? SK::accent : SK::textDim;
}

std::vector<QavoEditor::FilledShape> QavoEditor::nodeDiscShapes (size_t index) const
{
    if (! bands[index].enabled)
        return {};

    const auto colour = nodeColour (index);
    const auto centre = nodeCentre (bands[index]);
    const auto area = [centre] (float diameter) { return juce::Rectangle<float> (diameter, diameter).withCentre (centre); };
    const auto disc = [] (juce::Rectangle<float> bounds)
    {
        juce::Path path;
        path.addEllipse (bounds);
        return path;
    };

    // The path Graphics::drawEllipse fills for a circle's outline 1 pixel thick.
    auto ring = disc (area (10.0f).expanded (0.5f));
    ring.addEllipse (area (10.0f).reduced (0.5f));
    ring.setUsingNonZeroWinding (false);

    // Painted in list order: the 24 and 32 px translucent halos, then the solid 10 px core, then
    // its ring in the background colour.
    return { { disc (area (24.0f)), alpha (colour, 0x4C) },
             { disc (area (32.0f)), alpha (colour, 0x14) },
             { disc (area (10.0f)), colour },
             { ring, SK::bg } };
}

void QavoEditor::paintNodeTexts (juce::Graphics& g, size_t index) const
{
    const auto& band = bands[index];

    if (! band.enabled)
        return;

    const auto centre = nodeCentre (band);

    g.setFont (juce::FontOptions ("Helvetica Neue", 8.0f, juce::Font::bold));
    g.setColour (alpha (nodeColour (index), 0xB2));
    g.drawText (nodeFrequencyText (band.frequencyHz), juce::Rectangle<float> (centre.x - 22.0f, centre.y - 20.0f, 44.0f, 12.0f),
                juce::Justification::centred, false);
    g.drawText (nodeGainText (band.gainDb), juce::Rectangle<float> (centre.x - 22.0f, centre.y + 8.0f, 44.0f, 12.0f),
                juce::Justification::centred, false);
}

void QavoEditor::paintNoSignalMessage (juce::Graphics& g) const
{
    g.setFont (juce::FontOptions ("Helvetica Neue", 14.0f, juce::Font::plain));
    g.setColour (alpha (SK::textDim, 0x66));
    // Centred on the whole plot, where the spectrum would otherwise be.
    g.drawText (noSignalMessage(), juce::Rectangle<float> (plotLeft, plotTop, plotWidth(), plotHeight()),
                juce::Justification::centred, false);
}

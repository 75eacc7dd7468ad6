#pragma once

#include "EditNotifier.h"
#include "look/LookAndFeel.h"
#include "plugin/QavoProcessor.h"
#include "ScanlineTable.h"

#include <array>
#include <vector>

class QavoEditor : public juce::AudioProcessorEditor,
                   public juce::Timer
{
public:
    using EQBand = QavoProcessor::EQBand;

    explicit QavoEditor (QavoProcessor&);
    ~QavoEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // Where the spectrum's trace, peaks and fill can change the picture.
    juce::Rectangle<int> spectrumArea() const;

    float frequencyToX (float frequencyHz) const;
    float xToFrequency (float x) const;
    float gainToY (float gainDb) const;
    float yToGain (float y) const;

    static constexpr int numDisplayBins = 512;
    static constexpr int numCurvePoints = 501;

private:
    void commitBands();
    void onBypassClicked();
    void onClearClicked();

    int findBandAt (juce::Point<float> position, float tolerance) const;
    bool plotContains (juce::Point<float> position) const noexcept;
    void pickUp (int index);
    bool dragChangedState() const;
    void keepKeyboardFocusAway();

    float plotWidth() const noexcept { return plotRight - plotLeft; }
    float plotHeight() const noexcept { return plotBottom - plotTop; }

    void followSampleRate();
    void followRestoredBands();
    void showProcessingState();
    void updateCurveGains();
    void updateBinPositions();
    void invalidateLayers();
    void buildLayers();

    void buildBackdrops();
    juce::ColourGradient spectrumGradient() const;
    void paintDisplay (juce::Graphics&, bool useLayers);
    void paintHeader (juce::Graphics&) const;
    juce::Path makeFill (const juce::Path& trace) const;
    void paintSpectrum (juce::Graphics&, bool useLayers);
    void fillSpectrumOntoLayer (const juce::Path& fill);
    void fillOntoLayer (const ScanlineTable&, juce::Colour);
    void paintGrid (juce::Graphics&) const;
    void paintLabels (juce::Graphics&) const;
    void paintNode (juce::Graphics&, size_t index, bool useLayers);
    void paintNodeTexts (juce::Graphics&, size_t index) const;
    void paintNoSignalMessage (juce::Graphics&) const;
    juce::Path makeTrace (const std::array<float, numDisplayBins>& levels) const;
    juce::Path makeCurve() const;
    juce::Point<float> nodeCentre (const EQBand&) const;
    static juce::Colour nodeColour (size_t index);

    // Text kept in an image and drawn back at a whole-pixel offset; glyphs rasterise the same
    // at any such offset, so the picture does not change.
    struct Sprite
    {
        juce::Image image;
        juce::Point<int> topLeft;
    };

    template <typename Draw>
    static Sprite makeSprite (juce::Rectangle<float> area, Draw&& draw);
    static Sprite trimmed (const Sprite&);
    static void drawSprite (juce::Graphics&, const Sprite&);

    struct FilledShape
    {
        juce::Path path;
        juce::Colour colour;
    };

    struct FilledTable
    {
        ScanlineTable table;
        juce::Colour colour;
    };

    struct NodeLayer
    {
        std::vector<FilledTable> discs;
        Sprite texts;
    };

    std::vector<FilledShape> nodeDiscShapes (size_t index) const;
    FilledTable tableOf (const FilledShape&) const;
    static void paintShape (juce::Graphics&, const FilledShape&);
    static bool drawsAtUnitScale (juce::Graphics&);

    QavoProcessor& processorRef;
    SkarvelLAF laf;
    juce::Label titleLabel;
    juce::TextButton bypassButton { "BYPASS" };
    juce::TextButton clearButton { "CLEAR" };
    std::array<float, numDisplayBins> smoothedLevels {};
    std::array<float, numDisplayBins> peakLevels {};
    bool hasSignal = false;
    juce::Rectangle<int> lastSpectrumArea;
    juce::uint32 shownBandsRevision = 0; // read before the list, so a restore in between is not missed
    std::vector<EQBand> bands;
    int dragBand = -1;
    EQBand bandAtPickUp;
    bool activeAtPickUp = false;
    EditNotifier editNotifier;
    float plotLeft = 44.0f;
    float plotRight = 0.0f;
    float plotTop = 24.0f;
    float plotBottom = 0.0f;

    // Derived from the band list, the layout and the processor's rate, so that a tick's paint
    // only redraws the trace.
    double displayedSampleRate = 0.0;
    std::array<float, numCurvePoints> curveGainsDb {};
    std::array<float, numDisplayBins> binX {};

    // What stays the same from tick to tick; rebuilt after an edit, a resize or a change of accent.
    Sprite labelSprite;
    std::vector<NodeLayer> nodeLayers;
    FilledTable curveLayer;

    // The background and header as painted first, and the same under the spectrum's fill across the
    // whole plot, from which the fill copies wherever it covers pixels fully.
    juce::Image backdrop;
    juce::Image filledBackdrop;
    juce::Colour layersAccent;
    bool layersValid = false;

    // The picture is drawn here and copied out whole. The spectrum goes through a scanline table kept
    // between paints, which builds the framework's table far faster for a trace crowded into few columns.
    juce::Image displayLayer;
    ScanlineTable scanlines;
    juce::Path strokeOutline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QavoEditor)
};

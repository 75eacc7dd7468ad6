#pragma once

#include "ResponseCurve.h"
#include "SpectrumTrace.h"

#include <optional>
#include <vector>

// The editor's picture: the header strip and, below it, the plot: the spectrum, the grid with both
// The editor's picture: the header strip and, below it, the plot: the spectrum, the grid with both
// axes' labels, the response curve, marked where it goes beyond the plot's range, and the band nodes,
// the band in hand with its exact values; the plot above half the rate, where no filter acts, is
// dimmed. While there is no signal a message says so in the header's free corner; while a bypass is
// on, the bands fade and a word names the bypass. Drawn with plain juce::Graphics calls, the same at
// every display scale; what changes only on an edit, a resize, a new rate or a new accent is kept
// between paints. The spectrum is drawn as it was last shown, column by column, so that a tick
// changes, and asks to repaint, only the columns where it moved visibly.
class DisplayScene
{
public:
    DisplayScene (int width, int height, double sampleRate);

    void setSize (int width, int height);
    void setSampleRate (double sampleRate);
    void setBands (const std::vector<Band>& bands);

    // The band whose exact values are shown beside its node instead of its short labels; true when
    // that changes the picture.
    bool setBandInHand (std::optional<size_t> index);

    // Which bypass is on, the BYPASS button's or the host's: while either is, the curve and nodes are
    // dimmed and a word over the plot names it. True when that changes the picture.
    bool setBypass (bool own, bool host);

    const PlotGeometry& geometry() const noexcept { return plot; }

    // A text as it is laid out to be drawn: the characters it shows and where their glyphs lie.
    struct ShownText
    {
        juce::String text;
        juce::Rectangle<float> bounds;
    };

    std::vector<ShownText> axisLabelsShown() const;
    // A band's frequency, then its gain where it has one.
    std::vector<ShownText> nodeLabelsShown (size_t bandIndex) const;
    // The furthest gain of each stretch of the curve beyond the plot's range, left to right.
    std::vector<ShownText> excursionLabelsShown() const;

    // Shows the spectrum at these levels in every column; needed after a resize or a new rate.
    void showSpectrum (const SpectrumLevels&);

    // Shows the spectrum at these levels in the columns where it moved visibly since it was last shown
    // there, and tells where the picture changed: nothing when nothing moved, all of it when the signal
    // came or went.
    juce::RectangleList<int> followSpectrum (const SpectrumLevels&);

    void paint (juce::Graphics&);

private:
    using Crossings = std::vector<SpectrumTrace::Crossing>;

    // A text placed in an area, laid out once as Graphics::drawText lays it out on every call.
    struct PlacedText
    {
        PlacedText (const juce::Font&, const juce::String&, juce::Rectangle<float> area, juce::Justification);
        // Centred in an area a little wider than the text, at the origin until moved.
        PlacedText (const juce::Font&, const juce::String&, float height);
        void draw (juce::Graphics&) const;
        ShownText shown() const;
        static std::vector<ShownText> shown (const std::vector<PlacedText>&);

        juce::GlyphArrangement glyphs;
        juce::Rectangle<float> area;
    };

    void layOut();
    void placeTexts();
    std::vector<PlacedText> nodeLabels (const Band&) const;
    void placeExcursionMarks();
    void paintBackground (juce::Graphics&) const;
    void fillUnderTrace (juce::Graphics&);
    void paintTrace (juce::Graphics&) const;
    const juce::Image& filledBackdrop (float pixelsPerUnit);
    juce::ColourGradient spectrumGradient() const;
    void paintBands (juce::Graphics&);
    void paintCurve (juce::Graphics&, float opacity);
    void paintExcursionMarks (juce::Graphics&, float opacity) const;
    void paintGrid (juce::Graphics&) const;
    void paintAxisLabels (juce::Graphics&) const;
    void paintBeyondHalfRate (juce::Graphics&) const;
    void paintNodes (juce::Graphics&, float opacity) const;
    void paintReadout (juce::Graphics&) const;
    void paintNoSignalMessage (juce::Graphics&) const;

    int width;
    int height;
    double sampleRate;
    std::vector<Band> shownBands;
    std::optional<size_t> bandInHand;
    PlotGeometry plot;
    SpectrumTrace trace;
    ResponseCurve curve;
    juce::Path curvePath;
    std::vector<PlacedText> axisLabels;
    std::vector<std::vector<PlacedText>> nodeTexts; // a band's frequency, then its gain where it has one
    std::vector<juce::Rectangle<float>> excursionStrips;
    std::vector<PlacedText> excursionTexts;
    bool ownBypass = false, hostBypass = false;
    std::optional<PlacedText> bypassWord;

    // The curve's outline as a stroke gives it at one display scale, kept until an edit or resize.
    juce::Path curveOutline;
    float curveOutlineScale = 0.0f;

    // The spectrum as shown, and as the latest tick has it.
    bool signalShown = false;
    Crossings shownLine, shownPeaks;
    Crossings latestLine, latestPeaks;

    // The background with the spectrum's gradient over the plot below the header, at the display's own
    // pixel size, and the accent it was drawn in.
    juce::Image backdrop;
    juce::Colour backdropAccent;
};

#pragma once

#include "ResponseCurve.h"
#include "SpectrumTrace.h"

#include <optional>
#include <vector>

// The editor's picture: the header strip and, below it, the plot: the spectrum, the grid with both
// axes' labels, the response curve and the band nodes, the band in hand with its exact values; the
// plot above half the rate, where no filter acts, is dimmed. While there is no signal a message says
// so in the header's free corner. Drawn with plain juce::Graphics calls, the
// same at every display scale; what changes only on an edit, a resize, a new rate or a new accent is
// kept between paints.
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

    const PlotGeometry& geometry() const noexcept { return plot; }

    void paint (juce::Graphics&, const SpectrumLevels&);

    // Where the spectrum at these levels can change the picture.
    juce::Rectangle<int> spectrumArea (const SpectrumLevels&) const;

private:
    void layOut();
    void paintBackground (juce::Graphics&) const;
    void paintSpectrum (juce::Graphics&, const SpectrumLevels&);
    void fillUnderTrace (juce::Graphics&, const juce::Path& area);
    const juce::Image& filledBackdrop (float pixelsPerUnit);
    void paintGrid (juce::Graphics&) const;
    void paintAxisLabels (juce::Graphics&) const;
    void paintBeyondHalfRate (juce::Graphics&) const;
    void paintNodes (juce::Graphics&) const;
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

    // The background with the spectrum's gradient over the whole plot, at the display's own pixel size,
    // and the accent it was drawn in.
    juce::Image backdrop;
    juce::Colour backdropAccent;
};

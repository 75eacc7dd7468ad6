#pragma once

#include "PlotLabels.h"

#include <optional>

// The bands on the plot: the response curve, the marks where it goes beyond the plot's range, each
// band's node with its labels, and the readout of the band in hand. The curve's outline, as a stroke
// gives it at one display scale, is kept until the curve changes.
class BandsPicture
{
public:
    // What is drawn: these bands, laid out on this plot with these labels, one of them perhaps in hand,
    // faded while the equaliser is disengaged or the host's bypass is on.
    struct Content
    {
        const std::vector<Band>& bands;
        const PlotGeometry& plot;
        const PlotLabels& labels;
        std::optional<size_t> bandInHand;
        bool faded;
        juce::Colour accent;
    };

    void setCurve (const juce::Path&);

    void paint (juce::Graphics&, const Content&);

private:
    void paintCurve (juce::Graphics&, juce::Colour);
    static void paintExcursionMarks (juce::Graphics&, const PlotLabels&, float opacity);
    static void paintNodes (juce::Graphics&, const Content&, float opacity);
    static void paintNode (juce::Graphics&, const Band&, juce::Point<float> centre, juce::Colour, float opacity);

    juce::Path curvePath;
    juce::Path curveOutline;
    float curveOutlineScale = 0.0f;
};

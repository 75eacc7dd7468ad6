#pragma once

#include "PlotLabels.h"

#include <optional>

// The bands on the plot: the response curves, the stereo one over the others, each placed curve named,
// the marks where a curve goes beyond the plot's range, each band's node with its labels and, for a
// placed band, its placement's letter, and the readout of the band in hand. The curves' outlines, as a
// stroke gives them at one display scale, are kept until the curves change.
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

    void setCurves (const std::vector<PlacedCurve>&, const PlotGeometry&);

    void paint (juce::Graphics&, const Content&);

private:
    struct Stroke
    {
        juce::int32 placement;
        juce::Path path;
        juce::Path outline;
    };

    void paintCurves (juce::Graphics&, juce::Colour accent, float opacity);
    static void paintCurveLabels (juce::Graphics&, const PlotLabels&, juce::Colour accent, float opacity);
    static void paintExcursionMarks (juce::Graphics&, const PlotLabels&, float opacity);
    static void paintNodes (juce::Graphics&, const Content&, float opacity);
    static void paintNode (juce::Graphics&, const Band&, juce::Point<float> centre, juce::Colour, float opacity);

    // The stereo curve last, so it lies over the others.
    std::vector<Stroke> strokes;
    float outlineScale = 0.0f;
};

#pragma once

#include "BandsPicture.h"
#include "PlotLabels.h"
#include "SpectrumPicture.h"

#include <optional>
#include <vector>

// The editor's picture: the header strip and, below it, the plot: the spectrum, the grid with both
// axes' labels, the response curve of each part of the signal the bands are placed on, marked where it
// goes beyond the plot's range, and the band nodes, the band in hand with its exact values; the plot above half the rate, where no filter acts, is
// dimmed. While there is no signal a message says so in the header's free corner; while the equaliser
// is out of play, the bands fade and a word says why. Drawn with plain juce::Graphics calls in the accent
// it is given, the same at every display scale; what changes only on an edit, a resize or a new rate
// is kept between paints. The spectrum shows the levels it is given, which outlive the scene, whatever
// the order of the calls.
class DisplayScene
{
public:
    DisplayScene (const SpectrumLevels&, int width, int height, double sampleRate, juce::Colour accent);

    void setSize (int width, int height);
    // The rate the filters run at; the designs shown next are made for it.
    void setSampleRate (double sampleRate);
    // The bands as the nodes show them, and the designs the audio thread plays them with, which the
    // curves are worked out from.
    void setBands (const std::vector<Band>& bands, const Cascade& designs);

    // The scales the plot maps and labels, and which spectra it shows.
    void setChoices (const DisplayChoices&);

    // The band whose exact values are shown beside its node instead of its short labels; true when
    // that changes the picture.
    bool setBandInHand (std::optional<size_t> index);

    // Whether the equaliser is disengaged (BYPASS) or the host's bypass is on: while either is, the
    // curve and nodes are dimmed and a word over the plot names it. True when that changes the picture.
    bool setOutOfPlay (bool isDisengaged, bool isHostBypassed);

    const PlotGeometry& geometry() const noexcept { return plot; }

    // The spectra at each of the plot's columns as the latest tick read them.
    const SpectrumColumns& spectrumColumns() const noexcept { return spectrum.columns(); }

    std::vector<ShownText> axisLabelsShown() const;
    // A band's frequency, then its gain where it has one.
    std::vector<ShownText> nodeLabelsShown (size_t bandIndex) const;
    // The letter beside a placed band's node; nothing for a stereo band.
    std::optional<ShownText> nodeMarkShown (size_t bandIndex) const;
    // The placements of the curves drawn, stereo first where it is one of them.
    std::vector<juce::int32> curvePlacements() const;
    // The name of each curve but the stereo one, in the curves' order.
    std::vector<ShownText> curveLabelsShown() const;
    // The furthest gain of each stretch of a curve beyond the plot's range, left to right, curve by curve,
    // each stretch marked once.
    std::vector<ShownText> excursionLabelsShown() const;

    // Shows the spectrum in every column.
    void showSpectrum();

    // Shows the spectrum in the columns where it moved visibly since it was last shown there, and tells
    // where the picture changed: nothing when nothing moved, all of it when the signal came or went.
    juce::RectangleList<int> followSpectrum();

    void paint (juce::Graphics&);

private:
    void layOutPlot();
    void showCurves();
    void layOutLabels();
    void paintGrid (juce::Graphics&) const;
    void paintAxisLabels (juce::Graphics&) const;
    void paintBeyondHalfRate (juce::Graphics&) const;
    void paintNoSignalMessage (juce::Graphics&) const;

    int width;
    int height;
    double sampleRate;
    DisplayChoices choices;
    const juce::Colour accent;
    std::vector<Band> shownBands;
    std::optional<size_t> bandInHand;
    bool disengaged = false, hostBypass = false;
    PlotGeometry plot;
    std::vector<PlacedCurve> curves;
    SpectrumPicture spectrum;
    PlotLabels labels;
    BandsPicture bandsPicture;
};

#pragma once

#include "PlacedCurves.h"
#include "PlacedText.h"

#include <optional>
#include <vector>

// The plot's texts and marks, laid out once for what they show: the axes' labels, each band's short
// labels beside its node and the letter of a placed band's placement beside its rings, the name of
// each placed curve at its end, and the strips and gains that mark where a curve goes beyond the
// plot's range; the names and gains clear of the nodes and their labels and of each other, and the
// word saying why the equaliser is out of play at the top of the plot.
class PlotLabels
{
public:
    // The grid's rows: both scales are labelled on the lines between them.
    static constexpr int gridDivisions = 6;

    // What the texts are laid out for: the plot in an editor of this width, these bands and their curves,
    // and whether the equaliser is disengaged (BYPASS) or the host's bypass is on.
    struct Content
    {
        const PlotGeometry& plot;
        int editorWidth;
        const std::vector<Band>& bands;
        const std::vector<PlacedCurve>& curves;
        bool disengaged, hostBypass;
    };

    // The name of a curve that is not the stereo one, in its placement's colour.
    struct CurveLabel
    {
        juce::int32 placement;
        PlacedText text;
    };

    void layOut (const Content&);

    const std::vector<PlacedText>& axisLabels() const noexcept { return axisTexts; }
    // A band's frequency, then its gain where it has one.
    const std::vector<PlacedText>& nodeLabels (size_t bandIndex) const { return nodeTexts[bandIndex]; }
    // Nothing for a stereo band.
    const std::optional<PlacedText>& nodeMark (size_t bandIndex) const { return nodeMarks[bandIndex]; }
    const std::vector<CurveLabel>& curveLabels() const noexcept { return curveTexts; }
    const std::vector<juce::Rectangle<float>>& excursionStrips() const noexcept { return strips; }
    // The furthest gain of each stretch of a curve beyond the plot's range, left to right, curve by
    // curve, but for a stretch a curve before it marked alike; a placed curve's headed by its
    // placement's letter.
    const std::vector<PlacedText>& excursionLabels() const noexcept { return excursionTexts; }
    const std::optional<PlacedText>& outOfPlayWord() const noexcept { return word; }

private:
    void placeAxisLabels (const PlotGeometry&, int editorWidth);
    static std::vector<PlacedText> placeNodeLabels (const PlotGeometry&, const Band&);
    void placeNodeMarks (const Content&);
    std::vector<juce::Rectangle<float>> takenByNodesAndWord (const Content&) const;
    void placeCurveLabels (const Content&, std::vector<juce::Rectangle<float>>& taken);
    void placeExcursionMarks (const Content&, std::vector<juce::Rectangle<float>>& taken);

    std::vector<PlacedText> axisTexts;
    std::vector<std::vector<PlacedText>> nodeTexts;
    std::vector<std::optional<PlacedText>> nodeMarks;
    std::vector<CurveLabel> curveTexts;
    std::vector<juce::Rectangle<float>> strips;
    std::vector<PlacedText> excursionTexts;
    std::optional<PlacedText> word;
};

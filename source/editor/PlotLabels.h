#pragma once

#include "PlacedText.h"
#include "ResponseCurve.h"

#include <optional>
#include <vector>

// The plot's texts and marks, laid out once for what they show: the axes' labels, each band's short
// labels beside its node, the strips and gains that mark where the curve goes beyond the plot's range,
// clear of the nodes and their labels, and the word saying why the equaliser is out of play at the top of the plot.
class PlotLabels
{
public:
    // The grid's rows: both scales are labelled on the lines between them.
    static constexpr int gridDivisions = 6;

    // What the texts are laid out for: the plot in an editor of this width, these bands and their curve,
    // and whether the equaliser is disengaged (BYPASS) or the host's bypass is on.
    struct Content
    {
        const PlotGeometry& plot;
        int editorWidth;
        const std::vector<Band>& bands;
        const ResponseCurve& curve;
        bool disengaged, hostBypass;
    };

    void layOut (const Content&);

    const std::vector<PlacedText>& axisLabels() const noexcept { return axisTexts; }
    // A band's frequency, then its gain where it has one.
    const std::vector<PlacedText>& nodeLabels (size_t bandIndex) const { return nodeTexts[bandIndex]; }
    const std::vector<juce::Rectangle<float>>& excursionStrips() const noexcept { return strips; }
    // The furthest gain of each stretch of the curve beyond the plot's range, left to right.
    const std::vector<PlacedText>& excursionLabels() const noexcept { return excursionTexts; }
    const std::optional<PlacedText>& outOfPlayWord() const noexcept { return word; }

private:
    void placeAxisLabels (const PlotGeometry&, int editorWidth);
    static std::vector<PlacedText> placeNodeLabels (const PlotGeometry&, const Band&);
    void placeExcursionMarks (const Content&);

    std::vector<PlacedText> axisTexts;
    std::vector<std::vector<PlacedText>> nodeTexts;
    std::vector<juce::Rectangle<float>> strips;
    std::vector<PlacedText> excursionTexts;
    std::optional<PlacedText> word;
};

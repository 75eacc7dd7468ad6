#include "PlotLabels.h"
#include "NodeFootprint.h"
#include "ValueText.h"
#include "look/Fonts.h"
#include "model/BandPlacement.h"

#include <algorithm>
#include <tuple>

namespace
{
// Digits at least 10 px tall at a display scale of 1.
constexpr float labelFontHeight = 15.0f;
constexpr float nodeLabelFontHeight = 10.0f;
constexpr float nodeLabelHeight = 12.0f;
// The framework's resizer, in the editor's bottom right corner.
constexpr float resizeCornerSize = 18.0f;
constexpr float outOfPlayWordHeight = 16.0f;
constexpr float excursionStripThickness = 2.0f;
// Between the plot's edge and the gain written beside a stretch of the curve beyond it.
constexpr float excursionLabelGap = 4.0f;
// Between a curve's end and its name.
constexpr float curveLabelGap = 3.0f;
// Between a text and what it was slid past.
constexpr float slidSpace = 3.0f;

juce::String frequencyLabel (int frequencyHz)
{
    return frequencyHz < 1000 ? juce::String (frequencyHz) : juce::String (frequencyHz / 1000) + "k";
}

juce::String gainLabel (int gainDb)
{
    return gainDb > 0 ? "+" + juce::String (gainDb) : juce::String (gainDb);
}

const juce::Font& labelFont()
{
    static const juce::Font font (SK::font (labelFontHeight));
    return font;
}

const juce::Font& nodeFont()
{
    static const juce::Font font (SK::font (nodeLabelFontHeight, juce::Font::bold));
    return font;
}

const juce::Font& outOfPlayFont()
{
    static const juce::Font font (SK::font (outOfPlayWordHeight, juce::Font::bold));
    return font;
}

juce::String outOfPlayText (bool disengaged, bool hostBypass)
{
    if (disengaged && hostBypass)
        return "BYPASSED + HOST BYPASS";

    return disengaged ? "BYPASSED" : "HOST BYPASS";
}

// Slid sideways past whatever it meets, right first, then left, a space apart from it so that two texts
// slid side by side read as two; where it is when nothing clear is found.
juce::Rectangle<float> clearOf (const std::vector<juce::Rectangle<float>>& taken, juce::Rectangle<float> box, juce::Rectangle<float> within)
{
    for (const auto right : { true, false })
    {
        for (auto slid = box; within.contains (slid);)
        {
            const auto hit = std::find_if (taken.begin(), taken.end(), [&slid] (const auto& r) { return r.intersects (slid); });

            if (hit == taken.end())
                return slid;

            slid = right ? slid.withX (hit->getRight() + slidSpace) : slid.withRightX (hit->getX() - slidSpace);
        }
    }

    return box;
}

// Nothing for a stereo band, which has no letter.
const char* letterOf (juce::int32 placement)
{
    const auto* known = BandPlacement::find (placement);
    return known != nullptr && *known->letter != 0 ? known->letter : nullptr;
}
} // namespace

// Laying out a text, or finding it among those laid out before, costs more than drawing it.
void PlotLabels::layOut (const Content& content)
{
    placeAxisLabels (content.plot, content.editorWidth);
    nodeTexts.clear();

    for (const auto& band : content.bands)
        nodeTexts.push_back (placeNodeLabels (content.plot, band));

    placeNodeMarks (content);
    word.reset();

    // At the top of the plot, where the eye finds it first.
    if (content.disengaged || content.hostBypass)
        word.emplace (outOfPlayFont(), outOfPlayText (content.disengaged, content.hostBypass),
                      content.plot.area().withHeight (outOfPlayWordHeight + 8.0f).translated (0.0f, 4.0f), juce::Justification::centred);

    auto taken = takenByNodesAndWord (content);
    placeCurveLabels (content, taken);
    placeExcursionMarks (content, taken);
}

void PlotLabels::placeAxisLabels (const PlotGeometry& plot, int editorWidth)
{
    const auto area = plot.area();
    axisTexts.clear();

    for (auto frequency : { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 })
    {
        const auto x = plot.frequencyToX (static_cast<float> (frequency));
        // One that would reach the resizer ends where it begins, as near its tick as it can be.
        const auto label = juce::Rectangle<float> (x - 15.0f, area.getBottom() + 2.0f, 30.0f, 14.0f);
        const auto resizerLeft = static_cast<float> (editorWidth) - resizeCornerSize;
        const auto pushed = label.getRight() > resizerLeft;
        axisTexts.emplace_back (labelFont(), frequencyLabel (frequency), pushed ? label.withRightX (resizerLeft) : label,
                                pushed ? juce::Justification::centredRight : juce::Justification::centred);
    }

    // On the grid's inner lines: the bands' gain on the left, the spectrum's level on the right.
    for (int line = 1; line < gridDivisions; ++line)
    {
        const auto fromTop = static_cast<float> (line) / static_cast<float> (gridDivisions);
        const auto y = area.getY() + fromTop * area.getHeight();
        const auto gain = juce::roundToInt (plot.gainRange().getEnd() * (1.0f - 2.0f * fromTop));
        const auto level = -juce::roundToInt (plot.spectrumRange() * fromTop);
        axisTexts.emplace_back (labelFont(), gainLabel (gain), juce::Rectangle<float> (2.0f, y - 7.0f, area.getX() - 6.0f, 14.0f),
                                juce::Justification::centredRight);
        axisTexts.emplace_back (labelFont(), juce::String (level),
                                juce::Rectangle<float> (area.getRight() + 4.0f, y - 7.0f, static_cast<float> (editorWidth) - area.getRight() - 6.0f, 14.0f),
                                juce::Justification::centredLeft);
    }
}

// Beside the node's rings at its height, where its labels above and below leave room, right of it where
// the plot has room and else left; slid clear of every node's labels and dot and of the letters placed before.
void PlotLabels::placeNodeMarks (const Content& content)
{
    const auto& plot = content.plot;
    const auto area = plot.area();
    std::vector<juce::Rectangle<float>> taken;

    for (size_t i = 0; i < content.bands.size(); ++i)
    {
        taken.push_back (juce::Rectangle<float> (NodeFootprint::dotDiameter, NodeFootprint::dotDiameter).withCentre (plot.nodeCentre (content.bands[i])));

        for (const auto& label : nodeTexts[i])
            taken.push_back (label.area);
    }

    nodeMarks.clear();

    for (const auto& band : content.bands)
    {
        auto& mark = nodeMarks.emplace_back();
        const auto* letter = letterOf (band.placement);

        if (letter == nullptr)
            continue;

        mark.emplace (nodeFont(), letter, nodeLabelHeight);
        const auto size = mark->area.getWidth();
        const auto centre = plot.nodeCentre (band);
        const auto top = juce::jlimit (area.getY(), area.getBottom() - nodeLabelHeight, centre.y - nodeLabelHeight / 2.0f);
        const auto right = mark->area.withPosition (centre.x + NodeFootprint::markGap, top);
        mark->area = clearOf (taken, area.contains (right) ? right : right.withX (centre.x - NodeFootprint::markGap - size), area);
        taken.push_back (mark->area);
    }
}

std::vector<juce::Rectangle<float>> PlotLabels::takenByNodesAndWord (const Content& content) const
{
    std::vector<juce::Rectangle<float>> taken;

    for (size_t i = 0; i < content.bands.size(); ++i)
    {
        taken.push_back (NodeFootprint::ringsAround (content.plot.nodeCentre (content.bands[i])));

        for (const auto& label : nodeTexts[i])
            taken.push_back (label.area);

        if (nodeMarks[i].has_value())
            taken.push_back (nodeMarks[i]->area);
    }

    if (word.has_value())
        taken.push_back (word->shown().bounds);

    return taken;
}

// Above the end of each placed curve, at half the rate or the plot's right edge, or below it where the
// plot ends above; slid clear of the nodes, their labels and letters and the names placed before.
void PlotLabels::placeCurveLabels (const Content& content, std::vector<juce::Rectangle<float>>& taken)
{
    const auto& plot = content.plot;
    const auto area = plot.area();
    curveTexts.clear();

    for (const auto& [placement, curve] : content.curves)
    {
        const auto* known = BandPlacement::find (placement);

        if (placement == Band::Stereo || known == nullptr || curve.numPointsUpToHalfRate() == 0)
            continue;

        const auto last = curve.numPointsUpToHalfRate() - 1;
        const auto endX = plot.frequencyToX (ResponseCurve::frequencyOfPoint (last));
        const auto endY = juce::jlimit (area.getY(), area.getBottom(), plot.gainToY (curve.gainDbAt (last)));
        auto& label = curveTexts.emplace_back (CurveLabel { placement, PlacedText (nodeFont(), known->name, nodeLabelHeight) });
        const auto width = label.text.area.getWidth();
        const auto above = endY - curveLabelGap - nodeLabelHeight;
        const auto top = above >= area.getY() ? above : endY + curveLabelGap;
        const auto left = juce::jmax (area.getX(), endX - curveLabelGap - width);
        label.text.area = clearOf (taken, label.text.area.withPosition (left, top), area);
        taken.push_back (label.text.area);
    }
}

// A curve runs along the edge wherever its response goes beyond the plot's range: a strip on the edge
// marks the stretch, and its furthest gain is written beside it, clear of the nodes, their labels and
// the curves' names. A stretch a curve before it marked alike, as a stereo band's takes every curve
// there, is not marked again.
void PlotLabels::placeExcursionMarks (const Content& content, std::vector<juce::Rectangle<float>>& taken)
{
    const auto& plot = content.plot;
    const auto area = plot.area();
    strips.clear();
    excursionTexts.clear();
    std::vector<std::tuple<size_t, size_t, juce::String>> marked;

    for (const auto& [placement, curve] : content.curves)
    {
        const auto* letter = letterOf (placement);
        const auto heading = letter != nullptr ? juce::String (letter) + " " : juce::String();

        for (const auto& excursion : curve.excursionsBeyond (plot.gainRange()))
        {
            const auto stretch = std::make_tuple (excursion.firstPoint, excursion.lastPoint, ValueText::gain (excursion.peakDb));

            if (std::find (marked.begin(), marked.end(), stretch) != marked.end())
                continue;

            marked.push_back (stretch);
            const auto above = excursion.peakDb > plot.gainRange().getEnd();
            const auto left = plot.frequencyToX (ResponseCurve::frequencyOfPoint (excursion.firstPoint));
            const auto right = plot.frequencyToX (ResponseCurve::frequencyOfPoint (excursion.lastPoint));
            const auto stripTop = above ? area.getY() : area.getBottom() - excursionStripThickness;
            strips.push_back (juce::Rectangle<float>::leftTopRightBottom (left - 1.0f, stripTop, right + 1.0f, stripTop + excursionStripThickness)
                                  .getIntersection (area));

            auto& text = excursionTexts.emplace_back (nodeFont(), heading + std::get<juce::String> (stretch), nodeLabelHeight);
            const auto textWidth = text.area.getWidth();
            const auto top = above ? area.getY() + excursionLabelGap : area.getBottom() - excursionLabelGap - nodeLabelHeight;
            const auto centred = juce::jlimit (area.getX(), area.getRight() - textWidth, plot.frequencyToX (excursion.peakHz) - textWidth / 2.0f);
            text.area = clearOf (taken, text.area.withPosition (centred, top), area);
            taken.push_back (text.area);
        }
    }
}

// Written as the readout writes them: the first label above the node and the second below it, or both
// on the side where the plot has room; whole inside the plot, clear of the axes' labels.
std::vector<PlacedText> PlotLabels::placeNodeLabels (const PlotGeometry& plot, const Band& band)
{
    juce::StringArray lines { ValueText::frequency (band.frequencyHz) };

    if (band.usesGain())
        lines.add (ValueText::gain (band.gainDb));

    const auto area = plot.area();
    const auto centre = plot.nodeCentre (band);
    const auto above = centre.y - NodeFootprint::labelGap - nodeLabelHeight;
    const auto below = centre.y + NodeFootprint::labelGap;
    const auto fitsInPlot = [area] (const std::vector<float>& tops)
    {
        return std::all_of (tops.begin(), tops.end(), [area] (float top) { return top >= area.getY() && top + nodeLabelHeight <= area.getBottom(); });
    };

    // Round the node, else all below it, else all above it.
    const auto arrangements = lines.size() == 1
                                ? std::vector<std::vector<float>> { { above }, { below } }
                                : std::vector<std::vector<float>> { { above, below }, { below, below + nodeLabelHeight }, { above - nodeLabelHeight, above } };
    const auto chosen = std::find_if (arrangements.begin(), arrangements.end(), fitsInPlot);
    const auto& tops = chosen != arrangements.end() ? *chosen : arrangements.back();

    std::vector<PlacedText> texts;

    for (int i = 0; i < lines.size(); ++i)
    {
        auto& text = texts.emplace_back (nodeFont(), lines[i], nodeLabelHeight);
        const auto textWidth = text.area.getWidth();
        text.area.setPosition (juce::jlimit (area.getX(), area.getRight() - textWidth, centre.x - textWidth / 2.0f), tops[static_cast<size_t> (i)]);
    }

    return texts;
}

/*
 * Paints the editor's whole picture straight from the struct's fields, in this order: header
 * strip, spectrum traces, grid and axis labels, half-rate shade, each placement's response curve,
 * curve names, out-of-range gain marks, band nodes and the bypass banner. The helpers above it
 * build each node's label rows, the curves the heard bands make, and a position that slides clear
 * of boxes already laid out. Placement depends on order: each letter, name and gain text is pushed
 * into a list of taken rectangles, and later texts must avoid everything in that list. Everything
 * inside the plot is clipped below the 40-pixel header.
 */
#include "ReferenceDisplay.h"
#include "dsp/CascadeDesign.h"
#include "editor/ResponseCurve.h"
#include "editor/SpectrumColumns.h"
#include "editor/ValueText.h"
#include "look/Palette.h"
#include "model/BandPlacement.h"

#include <algorithm>
#include <optional>

namespace
{
// Takes alpha as a byte from 0 to 255, so 0x80 is about half opacity.
juce::Colour withAlphaByte (juce::Colour c, int a) { return c.withAlpha (static_cast<juce::uint8> (a)); }

// A band's frequency and gain: one row above the node and one below, or both where the plot has room,
// each whole inside the plot.
std::vector<std::pair<juce::String, juce::Rectangle<float>>> nodeLabels (const Band& band, const PlotGeometry& plot, const juce::Font& font)
{
    const auto area = plot.area();
    const auto [x, y] = plot.nodeCentre (band);
    juce::StringArray lines { ValueText::frequency (band.frequencyHz) };

    if (band.shape != Band::LowCut && band.shape != Band::HighCut)
        lines.add (ValueText::gain (band.gainDb));

    // Each row is 12 px high, at y-20 to y-8 above the node or y+8 to y+20 below it, which keeps
    // the node's 10 px dot clear. These two checks ask whether each row fits vertically inside the
    // plot.
    const auto rowAboveFits = y - 20.0f >= area.getY();
    const auto rowBelowFits = y + 20.0f <= area.getBottom();
    std::vector<float> tops;

    // Example with the plot spanning y 60 to 400: a node at y 100 gets rows at 80 and 108. A node
    // at y 70 has no room above (50 < 60) but 102 <= 400, so both rows go below, at 78 and 90.
    if (lines.size() == 1)
        tops = { rowAboveFits ? y - 20.0f : y + 8.0f };
    else if (rowAboveFits && rowBelowFits)
        tops = { y - 20.0f, y + 8.0f };
    else if (y + 32.0f <= area.getBottom())
        tops = { y + 8.0f, y + 20.0f };
    else
        tops = { y - 32.0f, y - 20.0f };

    std::vector<std::pair<juce::String, juce::Rectangle<float>>> labels;

    for (int i = 0; i < lines.size(); ++i)
    {
        // Adds 2 px of slack to the rounded-up text width, the same measure textWidth uses.
        const auto w = std::ceil (juce::GlyphArrangement::getStringWidth (font, lines[i])) + 2.0f;
        // Centres the label on the node but keeps it inside the plot. Example: with w = 40 and a
        // node 5 px right of the plot's left edge, x - 20 falls left of the edge, so the label
        // starts at the edge.
        labels.emplace_back (lines[i], juce::Rectangle<float> (juce::jlimit (area.getX(), area.getRight() - w, x - w / 2.0f),
                                                               tops[static_cast<size_t> (i)], w, 12.0f));
    }

    return labels;
}

// Any placement not in this table, Stereo included, falls back to the standard accent.
juce::Colour colourOf (juce::int32 placement)
{
    const std::pair<juce::int32, juce::Colour> colours[] = { { Band::Left, SK::placedLeft }, { Band::Right, SK::placedRight },
                                                             { Band::Mid, SK::placedMid }, { Band::Side, SK::placedSide } };

    for (const auto& [placed, colour] : colours)
        if (placed == placement)
            return colour;

    return SK::standardAccent;
}

// What each part of the signal hears, where the heard bands use it: the first eight bands that are
// designed, those of its placement with the stereo ones; while none is used, the stereo part's.
std::vector<std::pair<juce::int32, ResponseCurve>> curvesOf (const std::vector<Band>& bands, double sampleRate)
{
    std::vector<Band> heard;

    // Only list positions 0 to 7 can be heard, and a band whose design has no stages is skipped.
    // Bands from position 8 on never shape a curve.
    for (size_t i = 0; i < bands.size() && i < 8; ++i)
        if (! designBand (bands[i], sampleRate).empty())
            heard.push_back (bands[i]);

    std::vector<std::pair<juce::int32, ResponseCurve>> curves;

    // For each entry of bandPlacements: filter through that part's own bands plus every stereo
    // band. Keep the curve only if at least one heard band has exactly that placement.
    for (const auto& part : bandPlacements)
    {
        std::vector<Band> through;

        for (const auto& band : heard)
            if (band.placement == Band::Stereo || band.placement == part.placement)
                through.push_back (band);

        if (std::any_of (heard.begin(), heard.end(), [&part] (const Band& band) { return band.placement == part.placement; }))
            curves.emplace_back (part.placement, ResponseCurve (designCascade (through, sampleRate), sampleRate));
    }

    // With no heard band at all, one flat stereo curve is kept, so the plot always has a line.
    if (curves.empty())
        curves.emplace_back (Band::Stereo, ResponseCurve (designCascade ({}, sampleRate), sampleRate));

    return curves;
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    return std::ceil (juce::GlyphArrangement::getStringWidth (font, text)) + 2.0f;
}

// Slid right past whatever it meets, 3 px apart from it, or else left; where it was if neither finds
// room in the plot.
juce::Rectangle<float> slidClear (juce::Rectangle<float> box, const std::vector<juce::Rectangle<float>>& taken, juce::Rectangle<float> area)
{
    // First pass: jump right past each overlapping box with a 3 px gap. Example: a 20 px box at x
    // 100 that hits a box spanning 95 to 130 moves to x 133. The pass ends once the box would
    // leave the plot.
    for (auto r = box; area.contains (r);)
    {
        const auto hit = std::find_if (taken.begin(), taken.end(), [&r] (const auto& t) { return t.intersects (r); });

        if (hit == taken.end())
            return r;

        r.setX (hit->getRight() + 3.0f);
    }

    // Second pass starts again from the original spot and jumps left past each overlap, so a
    // failed rightward search does not skew it.
    for (auto r = box; area.contains (r);)
    {
        const auto hit = std::find_if (taken.begin(), taken.end(), [&r] (const auto& t) { return t.intersects (r); });

        if (hit == taken.end())
            return r;

        r.setX (hit->getX() - 3.0f - r.getWidth());
    }

    // If neither direction finds free room, the box stays where it was asked to be, even though it
    // overlaps.
    return box;
}
} // namespace

void ReferenceDisplay::paint (juce::Graphics& g) const
{
    const auto plot = PlotGeometry::forEditorSize (width, height);
    const auto area = plot.area();

    g.fillAll (SK::bg);
    g.setColour (SK::surface);
    // The 40 px header strip with its divider line. The clip set just below keeps the plot's
    // drawing from spilling into it.
    g.fillRect (0.0f, 0.0f, static_cast<float> (width), 40.0f);
    g.setColour (SK::border);
    g.drawLine (0.0f, 40.0f, static_cast<float> (width), 40.0f, 1.0f);

    g.saveState();
    g.reduceClipRegion (0, 41, width, height);

    // Spectrum traces are drawn only while the levels hold a signal. Otherwise the note in the
    // header is drawn after the clip is restored.
    if (levels.hasSignal())
    {
        DisplayChoices choices;
        choices.spectra = spectra;
        SpectrumColumns columns (plot, choices);
        columns.read (levels);
        // Pixel x of the trace's first column. Entry i of every per-column vector is drawn at
        // firstColumn + i.
        const auto firstColumn = static_cast<float> (columns.firstColumn());
        // For each column, a 1 px wide bar from the crossing's top to its bottom, widened by
        // thickness / 2 at each end. This joins the trace between neighbouring columns.
        const auto fillSpans = [&] (const std::vector<SpectrumTrace::Crossing>& crossings, float thickness, juce::Colour colour, int alphaByte)
        {
            g.setColour (withAlphaByte (colour, alphaByte));

            for (size_t i = 0; i < crossings.size(); ++i)
                g.fillRect (juce::Rectangle<float> (firstColumn + static_cast<float> (i), crossings[i].top - thickness / 2.0f, 1.0f,
                                                    crossings[i].bottom - crossings[i].top + thickness));
        };

        if (const auto& line = columns.input().line; ! line.empty())
        {
            // The gradient over the trace's columns, and the background again above each column's fill: the
            // quiet fill shows through the line, so its edge must round as the editor's does.
            g.setGradientFill (juce::ColourGradient (withAlphaByte (SK::spectrumInput, 0x38), 0.0f, area.getY(),
                                                     withAlphaByte (SK::spectrumInput, 0x0C), 0.0f, area.getBottom(), false));
            // Fills the gradient over every traced column for the full plot height. The background
            // painted next covers it from the top down to each column's mean, so the gradient is
            // left only beneath the line.
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (firstColumn, area.getY(), firstColumn + static_cast<float> (line.size()),
                                                                     area.getBottom()));
            g.setColour (SK::bg);

            for (size_t i = 0; i < line.size(); ++i)
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (firstColumn + static_cast<float> (i), area.getY(),
                                                                         firstColumn + static_cast<float> (i + 1), line[i].mean));

            // The line is drawn first and the input's peaks over it, fainter.
            fillSpans (line, 1.0f, SK::spectrumInput, 0x80);
            fillSpans (columns.input().peaks, 0.8f, SK::spectrumInput, 0x33);
        }

        // The output's line over the input it differs from.
        if (const auto& output = columns.output(); ! output.line.empty())
        {
            // Output peaks are drawn first and its line last, so the line sits on top.
            fillSpans (output.peaks, 0.8f, SK::spectrumOutput, 0x40);
            fillSpans (output.line, 1.0f, SK::spectrumOutput, 0x80);
        }
    }

    g.setColour (withAlphaByte (SK::border, 0x4C));

    // Seven lines at k/6 of the plot's height, from the top edge to the bottom edge.
    for (int k = 0; k <= 6; ++k)
        g.drawLine (area.getX(), area.getY() + area.getHeight() * static_cast<float> (k) / 6.0f,
                    area.getRight(), area.getY() + area.getHeight() * static_cast<float> (k) / 6.0f, 0.5f);

    g.setFont (juce::FontOptions ("Helvetica Neue", 15.0f, juce::Font::plain));
    g.setColour (SK::axisLabel);
    const std::pair<int, const char*> frequencyLabels[] = { { 20, "20" }, { 50, "50" }, { 100, "100" }, { 200, "200" }, { 500, "500" },
                                                            { 1000, "1k" }, { 2000, "2k" }, { 5000, "5k" }, { 10000, "10k" }, { 20000, "20k" } };
    for (auto [hz, text] : frequencyLabels)
    {
        const auto x = plot.frequencyToX (static_cast<float> (hz));

        // A label whose 30 px box would pass width - 18 is pinned right-aligned into the box that
        // ends there. At width 800 that box spans 752 to 782.
        if (x + 15.0f > static_cast<float> (width) - 18.0f)
            g.drawText (text, juce::Rectangle<float> (static_cast<float> (width) - 48.0f, area.getBottom() + 2.0f, 30.0f, 14.0f),
                        juce::Justification::centredRight, false);
        else
            g.drawText (text, juce::Rectangle<float> (x - 15.0f, area.getBottom() + 2.0f, 30.0f, 14.0f), juce::Justification::centred, false);
    }

    const std::pair<float, const char*> gainLabels[] = { { 12.0f, "+12" }, { 6.0f, "+6" }, { 0.0f, "0" }, { -6.0f, "-6" }, { -12.0f, "-12" } };

    for (auto [db, text] : gainLabels)
        g.drawText (text, juce::Rectangle<float> (2.0f, plot.gainToY (db) - 7.0f, area.getX() - 6.0f, 14.0f), juce::Justification::centredRight,
                    false);

    // The spectrum's level, 0 dBFS at the top and -90 at the bottom.
    for (auto [db, text] : { std::pair (-15.0f, "-15"), std::pair (-30.0f, "-30"), std::pair (-45.0f, "-45"), std::pair (-60.0f, "-60"),
                             std::pair (-75.0f, "-75") })
        g.drawText (text, juce::Rectangle<float> (area.getRight() + 4.0f, area.getY() - db / 90.0f * area.getHeight() - 7.0f,
                                                  static_cast<float> (width) - area.getRight() - 6.0f, 14.0f),
                    juce::Justification::centredLeft, false);

    // Where half the sample rate maps left of the plot's right edge (for example 16 kHz at 32
    // kHz), the range above it is shaded.
    if (const auto halfRateX = plot.frequencyToX (static_cast<float> (sampleRate / 2.0)); halfRateX < area.getRight())
    {
        g.setColour (withAlphaByte (juce::Colours::black, 0x66));
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (halfRateX, area.getY(), area.getRight(), area.getBottom()));
    }

    const auto bypassed = disengaged || hostBypass;

    if (! bands.empty())
    {
        // While bypassed, every curve, name, mark and node is drawn at 30% of its alpha.
        const auto faded = [bypassed] (juce::Colour c) { return c.withMultipliedAlpha (bypassed ? 0.3f : 1.0f); };
        const auto curves = curvesOf (bands, sampleRate);

        // The stereo curve over the placed ones.
        for (auto placed = curves.rbegin(); placed != curves.rend(); ++placed)
        {
            const auto stereo = placed->first == Band::Stereo;
            g.setColour (faded (withAlphaByte (colourOf (placed->first), stereo ? 0xE6 : 0xCC)));
            g.strokePath (placed->second.path (plot), juce::PathStrokeType (stereo ? 2.0f : 1.5f));
        }

        // This font is set before any label box is measured, so the boxes built from nodeLabels
        // match the text drawn with it at the end.
        g.setFont (juce::FontOptions ("Helvetica Neue", 10.0f, juce::Font::bold));

        // A placed band's letter on a backing beside its node's rings at its height, right of them where the
        // plot has room, else left, slid clear of every node's labels and dot and of the letters before.
        std::vector<juce::Rectangle<float>> besideNodes;
        // One entry per band, in list order, so marks[b] belongs to bands[b]. A band with an empty
        // letter keeps an empty entry.
        std::vector<std::optional<juce::Rectangle<float>>> marks;

        for (const auto& band : bands)
        {
            // Each node's 10 px dot and its label rows block the letters.
            besideNodes.push_back (juce::Rectangle<float> (10.0f, 10.0f).withCentre (plot.nodeCentre (band)));

            for (const auto& label : nodeLabels (band, plot, g.getCurrentFont()))
                besideNodes.push_back (label.second);
        }

        for (const auto& band : bands)
        {
            const auto letter = juce::String (BandPlacement::find (band.placement)->letter);
            marks.emplace_back();

            if (letter.isEmpty())
                continue;

            const auto [x, y] = plot.nodeCentre (band);
            const auto w = textWidth (g.getCurrentFont(), letter);
            // Starts 17 px right of the node's centre, just outside the 32 px outer ring, with its
            // top clamped so the 12 px box stays inside the plot vertically.
            juce::Rectangle<float> box (x + 17.0f, juce::jlimit (area.getY(), area.getBottom() - 12.0f, y - 6.0f), w, 12.0f);

            // If the box sticks out of the plot on the right, it is mirrored to the node's left,
            // with the same 17 px gap.
            if (! area.contains (box))
                box.setX (x - 17.0f - w);

            marks.back() = slidClear (box, besideNodes, area);
            // Each letter placed joins the blocked boxes, so later letters slide past it.
            besideNodes.push_back (*marks.back());
        }

        // The names of the placed curves and the gains beyond the plot's range, clear of the nodes, their
        // labels and letters, and of each other.
        std::vector<juce::Rectangle<float>> taken;

        for (size_t b = 0; b < bands.size(); ++b)
        {
            // Names and gain texts must clear the whole 32 px outer ring, not only the dot.
            taken.push_back (juce::Rectangle<float> (32.0f, 32.0f).withCentre (plot.nodeCentre (bands[b])));

            for (const auto& label : nodeLabels (bands[b], plot, g.getCurrentFont()))
                taken.push_back (label.second);

            if (marks[b].has_value())
                taken.push_back (*marks[b]);
        }

        // Above the curve's end, or below it where the plot ends above.
        for (const auto& [placement, curve] : curves)
        {
            if (placement == Band::Stereo)
                continue;

            const auto name = juce::String (BandPlacement::find (placement)->name);
            // The name sits at the last point drawn, which is the last one at or below half the
            // rate.
            const auto last = curve.numPointsUpToHalfRate() - 1;
            const auto endX = plot.frequencyToX (ResponseCurve::frequencyOfPoint (last));
            const auto endY = juce::jlimit (area.getY(), area.getBottom(), plot.gainToY (curve.gainDbAt (last)));
            const auto w = textWidth (g.getCurrentFont(), name);
            // Right-aligned 3 px left of the curve's end (never left of the plot), and 15 px above
            // it unless that would leave the plot top; then 3 px below it.
            const juce::Rectangle<float> box (juce::jmax (area.getX(), endX - 3.0f - w), endY - 15.0f >= area.getY() ? endY - 15.0f : endY + 3.0f, w, 12.0f);
            const auto placed = slidClear (box, taken, area);
            g.setColour (faded (colourOf (placement)));
            g.drawText (name, placed, juce::Justification::centred, false);
            taken.push_back (placed);
        }

        // Beyond the plot's range: a strip on the edge, and the furthest gain beside it, headed by a placed
        // curve's letter; once for a stretch curves share, gain and all.
        g.setColour (faded (SK::warning));
        // Keys already drawn, each made of the run's first and last points and the gain text. A
        // run that several curves share with the same shown gain is marked once, by the first
        // curve in the list.
        juce::StringArray marked;

        for (const auto& [placement, curve] : curves)
        {
            // Stereo gains carry no heading. A placed curve's gain gets its letter and a space.
            const auto heading = placement == Band::Stereo ? juce::String() : juce::String (BandPlacement::find (placement)->letter) + " ";

            for (const auto& excursion : curve.excursionsBeyond ({ -18.0f, 18.0f }))
            {
                const auto stretch = juce::String (excursion.firstPoint) + "-" + juce::String (excursion.lastPoint) + " " + ValueText::gain (excursion.peakDb);

                if (marked.contains (stretch))
                    continue;

                marked.add (stretch);
                const auto above = excursion.peakDb > 18.0f;
                const auto left = juce::jmax (area.getX(), plot.frequencyToX (ResponseCurve::frequencyOfPoint (excursion.firstPoint)) - 1.0f);
                const auto right = juce::jmin (area.getRight(), plot.frequencyToX (ResponseCurve::frequencyOfPoint (excursion.lastPoint)) + 1.0f);
                // A 2 px strip along the top or bottom edge, from 1 px left of the run's first
                // point to 1 px right of its last, clamped to the plot.
                g.fillRect (juce::Rectangle<float> (left, above ? area.getY() : area.getBottom() - 2.0f, right - left, 2.0f));

                const auto text = heading + ValueText::gain (excursion.peakDb);
                const auto w = textWidth (g.getCurrentFont(), text);
                // The gain text is centred on the run's peak frequency, clamped inside the plot 4
                // px in from the edge it is beyond, then slid clear of earlier texts.
                const juce::Rectangle<float> box (juce::jlimit (area.getX(), area.getRight() - w, plot.frequencyToX (excursion.peakHz) - w / 2.0f),
                                                  above ? area.getY() + 4.0f : area.getBottom() - 16.0f, w, 12.0f);
                const auto placed = slidClear (box, taken, area);
                g.drawText (text, placed, juce::Justification::centred, false);
                taken.push_back (placed);
            }
        }

        for (size_t b = 0; b < bands.size(); ++b)
        {
            const auto& band = bands[b];
            // Bands from position 8 on are never heard and are dimmed whether enabled or not.
            const auto colour = b >= 8 ? SK::textDim : band.enabled ? SK::standardAccent : SK::textMuted;
            const auto [x, y] = plot.nodeCentre (band);

            // An enabled node gets two translucent halos (24 and 32 px), a solid 10 px dot and a
            // background-coloured outline. Its labels then use the colour at alpha 0xB2. A
            // disabled node is an open ring with labels in its full colour.
            if (band.enabled)
            {
                g.setColour (faded (withAlphaByte (colour, 0x4C)));
                g.fillEllipse (x - 12.0f, y - 12.0f, 24.0f, 24.0f);
                g.setColour (faded (withAlphaByte (colour, 0x14)));
                g.fillEllipse (x - 16.0f, y - 16.0f, 32.0f, 32.0f);
                g.setColour (faded (colour));
                g.fillEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f);
                g.setColour (faded (SK::bg));
                g.drawEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f, 1.0f);
                g.setColour (faded (withAlphaByte (colour, 0xB2)));
            }
            else
            {
                g.setColour (faded (colour));
                g.drawEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f, 1.5f);
            }

            // These are the same rows, measured with the same font, as the boxes gathered in
            // besideNodes and taken.
            for (const auto& [text, box] : nodeLabels (band, plot, g.getCurrentFont()))
                g.drawText (text, box, juce::Justification::centred, false);

            if (marks[b].has_value())
            {
                g.setColour (faded (SK::bg));
                g.fillRoundedRectangle (*marks[b], 2.0f);
                // The letter takes its placement's colour only on a heard, enabled band; otherwise
                // it matches the node.
                g.setColour (faded (b < 8 && band.enabled ? colourOf (band.placement) : colour));
                g.drawText (BandPlacement::find (band.placement)->letter, *marks[b], juce::Justification::centred, false);
            }
        }
    }

    if (bypassed)
    {
        g.setFont (juce::FontOptions ("Helvetica Neue", 16.0f, juce::Font::bold));
        g.setColour (SK::text);
        // The banner names whichever of the two bypasses is active, or both.
        g.drawText (disengaged && hostBypass ? "BYPASSED + HOST BYPASS" : disengaged ? "BYPASSED" : "HOST BYPASS",
                    juce::Rectangle<float> (area.getX(), area.getY() + 4.0f, area.getWidth(), 24.0f), juce::Justification::centred, false);
    }

    // Restores the state saved before the clip. The note below lies in the header, between y 2 and
    // 38 of its right-hand 124 px.
    g.restoreState();

    if (! levels.hasSignal())
    {
        g.setFont (juce::FontOptions ("Helvetica Neue", 11.0f, juce::Font::plain));
        g.setColour (SK::axisLabel);
        g.drawFittedText (juce::String (juce::CharPointer_UTF8 ("No signal \xe2\x80\x94 play audio through this track")),
                          juce::Rectangle<int>::leftTopRightBottom (width - 132, 2, width - 8, 38), juce::Justification::centred, 2, 1.0f);
    }
}

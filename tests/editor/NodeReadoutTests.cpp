#include "editor/NodeFootprint.h"
#include "editor/NodeReadout.h"
#include "look/Fonts.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

using engine_test::peak;

namespace
{
Band ofShape (Band band, juce::int32 shape)
{
    band.shape = shape;
    return band;
}

Band switchedOff (Band band)
{
    band.enabled = false;
    return band;
}

Band placedOn (Band band, juce::int32 placement)
{
    band.placement = placement;
    return band;
}
} // namespace

// Wherever the node lies, at the editor's smallest, first and largest sizes, the readout stays inside
// the plot and leaves the node, its rings included, in view, with the readout's longest words too.
TEST (NodeReadout, StaysInsideThePlotAndNeverCoversItsNode)
{
    for (const auto& [width, height] : { std::pair (500, 300), std::pair (800, 500), std::pair (1400, 900) })
    {
        const auto plot = PlotGeometry::forEditorSize (width, height);

        for (const auto frequencyHz : { 20.0f, 25.0f, 100.0f, 1000.0f, 8000.0f, 19000.0f, 20000.0f })
        {
            for (const auto gainDb : { -18.0f, -17.0f, -6.0f, 0.0f, 6.0f, 17.0f, 18.0f })
            {
                for (const auto shape : { Band::Bell, Band::LowCut })
                {
                    // The tallest readout is that of a placed band switched off past the eighth.
                    for (const auto& [enabled, place] : { std::pair (true, size_t { 0 }), std::pair (false, numHeardBands) })
                    {
                        auto band = placedOn (ofShape (peak (frequencyHz, gainDb), shape), enabled ? Band::Stereo : Band::Side);
                        band.enabled = enabled;
                        const NodeReadout readout (band, place, plot);
                        const auto node = plot.nodeCentre (band);
                        const auto reach = NodeFootprint::ringsAround (node);
                        SCOPED_TRACE (std::to_string (width) + "x" + std::to_string (height) + " " + std::to_string (frequencyHz) + " Hz "
                                      + std::to_string (gainDb) + " dB shape " + std::to_string (shape) + " place " + std::to_string (place));

                        EXPECT_TRUE (plot.area().contains (readout.bounds())) << readout.bounds().toString();
                        EXPECT_FALSE (readout.bounds().intersects (reach)) << readout.bounds().toString();
                    }
                }
            }
        }
    }
}

struct HeardCase
{
    const char* name;
    Band band;
    size_t place;
    juce::StringArray said; // after the band's values
};

// A placed band says where it acts. The first eight bands in the list take the slots, switched off or
// not; the rest are not heard.
TEST (NodeReadout, SaysItsPlacementAndWhenItsBandIsOffOrNotHeard)
{
    const HeardCase cases[] = {
        { "on, first", peak (1000.0f, 3.0f), 0, {} },
        { "on, eighth", peak (1000.0f, 3.0f), numHeardBands - 1, {} },
        { "off, first", switchedOff (peak (1000.0f, 3.0f)), 0, { "off" } },
        { "off cut, eighth", switchedOff (ofShape (peak (1000.0f, 3.0f), Band::HighCut)), numHeardBands - 1, { "off" } },
        { "a steep cut, ninth", { 80.0f, 0.0f, 0.71f, Band::LowCut, true, 48 }, numHeardBands, { "not heard: eight bands play" } },
        { "on, ninth", peak (1000.0f, 3.0f), numHeardBands, { "not heard: eight bands play" } },
        { "off, tenth", switchedOff (peak (1000.0f, 3.0f)), numHeardBands + 1, { "off", "not heard: eight bands play" } },
        { "on the side, first", placedOn (peak (1000.0f, 3.0f), Band::Side), 0, { "Side" } },
        { "a cut on the left, off", switchedOff (placedOn (ofShape (peak (1000.0f, 3.0f), Band::HighCut), Band::Left)), 0, { "Left", "off" } },
        { "on the mid, off, tenth", switchedOff (placedOn (peak (1000.0f, 3.0f), Band::Mid)), numHeardBands + 1,
          { "Mid", "off", "not heard: eight bands play" } },
        { "stereo, as every band starts", placedOn (peak (1000.0f, 3.0f), Band::Stereo), 0, {} },
    };
    const auto plot = PlotGeometry::forEditorSize (800, 500);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const NodeReadout readout (c.band, c.place, plot);
        const auto& text = readout.text();
        // Shape, frequency, the gain or a cut's slope, and Q.
        const auto valueLines = 4;

        ASSERT_GE (text.size(), valueLines);
        EXPECT_TRUE (text[valueLines - 1].startsWith ("Q ")) << text.joinIntoString (" | ");
        EXPECT_EQ (juce::StringArray (text.begin() + valueLines, text.size() - valueLines), c.said) << text.joinIntoString (" | ");

        // Every line whole inside the box, beside its padding.
        for (const auto& line : text)
            EXPECT_LE (juce::GlyphArrangement::getStringWidth (SK::font (11.0f), line) + 10.0f, readout.bounds().getWidth()) << line;
    }
}

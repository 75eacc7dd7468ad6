#include "editor/NodeReadout.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

using engine_test::peak;

namespace
{
Band ofType (Band band, juce::int32 type)
{
    band.type = type;
    return band;
}
} // namespace

// Wherever the node lies, at the editor's smallest, first and largest sizes, the readout stays inside
// the plot and leaves the node, its rings included, in view.
TEST (NodeReadout, StaysInsideThePlotAndNeverCoversItsNode)
{
    for (const auto& [width, height] : { std::pair (500, 300), std::pair (800, 500), std::pair (1400, 900) })
    {
        const auto plot = PlotGeometry::forEditorSize (width, height);

        for (const auto frequencyHz : { 20.0f, 25.0f, 100.0f, 1000.0f, 8000.0f, 19000.0f, 20000.0f })
        {
            for (const auto gainDb : { -18.0f, -17.0f, -6.0f, 0.0f, 6.0f, 17.0f, 18.0f })
            {
                for (const auto type : { Band::Peak, Band::HighPass })
                {
                    const auto band = ofType (peak (frequencyHz, gainDb), type);
                    const NodeReadout readout (band, plot);
                    const auto node = plot.nodeCentre (band);
                    const auto reach = juce::Rectangle<float> (2.0f * NodeReadout::nodeReach, 2.0f * NodeReadout::nodeReach).withCentre (node);
                    SCOPED_TRACE (std::to_string (width) + "x" + std::to_string (height) + " " + std::to_string (frequencyHz) + " Hz "
                                  + std::to_string (gainDb) + " dB type " + std::to_string (type));

                    EXPECT_TRUE (plot.area().contains (readout.bounds())) << readout.bounds().toString();
                    EXPECT_FALSE (readout.bounds().intersects (reach)) << readout.bounds().toString();
                }
            }
        }
    }
}

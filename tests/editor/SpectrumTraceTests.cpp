#include "editor/SpectrumTrace.h"

#include <gtest/gtest.h>

namespace
{
const auto plot = PlotGeometry::forEditorSize (800, 500);
} // namespace

TEST (SpectrumTrace, ReachesEveryColumnThePlotTouches)
{
    const SpectrumTrace trace (plot);

    EXPECT_EQ (trace.columns().getStart(), static_cast<int> (std::floor (plot.area().getX())));
    EXPECT_EQ (trace.columns().getEnd(), static_cast<int> (std::ceil (plot.area().getRight())));
}

// The line runs straight from column centre to column centre: each column spans the rows it passes at
// its edges and its centre, and its fill reaches the line's mean y across it.
TEST (SpectrumTrace, RunsStraightBetweenTheColumnsCentres)
{
    const SpectrumTrace trace (plot);
    std::vector<float> levelsDb (static_cast<size_t> (trace.columns().getLength()), -45.0f);
    const size_t step = 100;
    levelsDb[step] = -9.0f;
    std::vector<SpectrumTrace::Crossing> crossings;
    trace.cross (levelsDb, crossings);

    const auto flat = plot.spectrumLevelToY (-45.0f), high = plot.spectrumLevelToY (-9.0f);
    const auto halfway = 0.5f * (flat + high);

    ASSERT_EQ (crossings.size(), levelsDb.size());
    EXPECT_FLOAT_EQ (crossings[step - 2].top, flat);
    EXPECT_FLOAT_EQ (crossings[step - 2].bottom, flat);
    EXPECT_FLOAT_EQ (crossings[step - 1].top, halfway);
    EXPECT_FLOAT_EQ (crossings[step - 1].bottom, flat);
    EXPECT_FLOAT_EQ (crossings[step].top, high);
    EXPECT_FLOAT_EQ (crossings[step].bottom, halfway);
    EXPECT_FLOAT_EQ (crossings[step].mean, 0.75f * high + 0.25f * flat);
    EXPECT_FLOAT_EQ (crossings[step + 1].mean, 0.875f * flat + 0.125f * high);
    // Past the end points the line runs flat.
    EXPECT_FLOAT_EQ (crossings.front().top, flat);
    EXPECT_FLOAT_EQ (crossings.back().bottom, flat);
}

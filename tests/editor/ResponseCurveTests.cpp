#include "editor/ResponseCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
Band peak (float frequencyHz, float gainDb, float q = 1.0f)
{
    return { frequencyHz, gainDb, q, Band::Peak, true };
}

// The point of the curve nearest a frequency.
size_t pointNear (float frequencyHz)
{
    const auto t = std::log10 (frequencyHz / 20.0f) / 3.0f;
    return static_cast<size_t> (std::lround (t * static_cast<float> (ResponseCurve::numPoints - 1)));
}

void expectSameCurve (const ResponseCurve& actual, const ResponseCurve& expected)
{
    for (size_t i = 0; i < ResponseCurve::numPoints; ++i)
        ASSERT_FLOAT_EQ (actual.gainDbAt (i), expected.gainDbAt (i)) << "at " << ResponseCurve::frequencyOfPoint (i) << " Hz";
}
} // namespace

TEST (ResponseCurve, PointsSpanThePlotsRangeEvenlyOnItsLogarithmicAxis)
{
    EXPECT_FLOAT_EQ (ResponseCurve::frequencyOfPoint (0), 20.0f);
    EXPECT_NEAR (ResponseCurve::frequencyOfPoint (250), 20.0f * std::sqrt (1000.0f), 1.0e-2f);
    EXPECT_NEAR (ResponseCurve::frequencyOfPoint (ResponseCurve::numPoints - 1), 20000.0f, 1.0e-2f);
}

TEST (ResponseCurve, ShowsTheGainOfEachHeardBandAtItsFrequency)
{
    const ResponseCurve flat ({}, 48000.0);
    const ResponseCurve bell ({ peak (1000.0f, 12.0f) }, 48000.0);
    const ResponseCurve bellAndDip ({ peak (1000.0f, 12.0f), peak (8000.0f, -6.0f, 4.0f) }, 48000.0);

    for (size_t i = 0; i < ResponseCurve::numPoints; ++i)
        ASSERT_FLOAT_EQ (flat.gainDbAt (i), 0.0f);

    EXPECT_NEAR (bell.gainDbAt (pointNear (1000.0f)), 12.0f, 0.05f);
    EXPECT_NEAR (bell.gainDbAt (pointNear (20.0f)), 0.0f, 0.1f);
    EXPECT_NEAR (bellAndDip.gainDbAt (pointNear (8000.0f)), -6.0f + bell.gainDbAt (pointNear (8000.0f)), 0.1f);
}

// What each shape is known to do a decade away from where it is set, and a shelf at its frequency.
TEST (ResponseCurve, EachShapeShowsItsOwnResponse)
{
    struct Case { const char* name; Band band; float hz, expectedDb, toleranceDb; };
    const Case cases[] = {
        { "low cut, a decade below", { 1000.0f, 9.0f, 0.71f, Band::HighPass, true }, 100.0f, -40.0f, 0.5f },
        { "low cut, a decade above", { 1000.0f, 9.0f, 0.71f, Band::HighPass, true }, 10000.0f, 0.0f, 0.1f },
        { "high cut, a decade above", { 200.0f, 9.0f, 0.71f, Band::LowPass, true }, 2000.0f, -40.0f, 0.5f },
        { "high cut, a decade below", { 200.0f, 9.0f, 0.71f, Band::LowPass, true }, 20.0f, 0.0f, 0.1f },
        { "high shelf, a decade above", { 1000.0f, 6.0f, 0.71f, Band::HighShelf, true }, 10000.0f, 6.0f, 0.2f },
        { "high shelf, a decade below", { 1000.0f, 6.0f, 0.71f, Band::HighShelf, true }, 100.0f, 0.0f, 0.2f },
        { "low shelf, a decade below", { 1000.0f, -6.0f, 0.71f, Band::LowShelf, true }, 100.0f, -6.0f, 0.2f },
        { "low shelf, at its frequency", { 1000.0f, -6.0f, 0.71f, Band::LowShelf, true }, 1000.0f, -3.0f, 0.2f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (ResponseCurve ({ c.band }, 48000.0).gainDbAt (pointNear (c.hz)), c.expectedDb, c.toleranceDb) << c.name;
}

// Slots follow list positions: a disabled band keeps its slot silent, and a ninth band has none.
TEST (ResponseCurve, BandsNotHeardLeaveTheCurveAlone)
{
    std::vector<Band> bands;

    for (int i = 0; i < 9; ++i)
        bands.push_back (peak (30.0f * std::pow (2.0f, static_cast<float> (i)), 6.0f, 4.0f));

    bands[2].enabled = false;
    auto heard = bands;
    heard.pop_back();
    heard.erase (heard.begin() + 2);

    expectSameCurve (ResponseCurve (bands, 48000.0), ResponseCurve (heard, 48000.0));
}

TEST (ResponseCurve, FollowsTheRateTheFiltersAreDesignedAt)
{
    const std::vector<Band> bands { peak (14000.0f, 12.0f, 2.0f) };
    const ResponseCurve at32k (bands, 32000.0), at48k (bands, 48000.0);

    EXPECT_NEAR (at32k.gainDbAt (pointNear (14000.0f)), 12.0f, 0.3f);
    EXPECT_GT (std::abs (at32k.gainDbAt (pointNear (11000.0f)) - at48k.gainDbAt (pointNear (11000.0f))), 2.0f);
}

TEST (ResponseCurve, PathCrossesThePlotHeldInsideIt)
{
    const auto plot = PlotGeometry::forEditorSize (800, 500);
    const ResponseCurve curve ({ peak (200.0f, 18.0f, 2.0f), peak (200.0f, 18.0f, 2.0f), peak (5000.0f, -18.0f, 2.0f), peak (5000.0f, -18.0f, 2.0f) },
                              48000.0);
    const auto bounds = curve.path (plot).getBounds();

    EXPECT_EQ (bounds, plot.area());
}

// Beyond half the rate no filter acts; a curve there would mirror the bands below it.
TEST (ResponseCurve, EndsAtHalfTheRate)
{
    const auto plot = PlotGeometry::forEditorSize (800, 500);
    const std::vector<Band> bands { peak (1000.0f, 12.0f, 4.0f) };

    for (const auto rate : { 8000.0, 22050.0, 39999.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        const ResponseCurve curve (bands, rate);
        const auto count = curve.numPointsUpToHalfRate();
        const auto halfRate = static_cast<float> (rate / 2.0);

        ASSERT_GT (count, 0u);
        EXPECT_LE (ResponseCurve::frequencyOfPoint (count - 1), halfRate);

        EXPECT_TRUE (count == ResponseCurve::numPoints || ResponseCurve::frequencyOfPoint (count) > halfRate);

        EXPECT_LE (curve.path (plot).getBounds().getRight(), juce::jmin (plot.area().getRight(), plot.frequencyToX (halfRate)));
    }

    EXPECT_EQ (ResponseCurve (bands, 48000.0).numPointsUpToHalfRate(), static_cast<size_t> (ResponseCurve::numPoints));
    EXPECT_EQ (ResponseCurve (bands, 48000.0).path (plot).getBounds().getRight(), plot.area().getRight());
}

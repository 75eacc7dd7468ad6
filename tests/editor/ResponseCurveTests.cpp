/*
 * Checks ResponseCurve, the per-point gain in dB of a designed cascade, against the filters as
 * designCascade builds them. The helpers make bell bands, build a curve at a given rate, and map a
 * frequency back to its nearest point. The tests cover point spacing, the summed gains of bands,
 * each shape's known slopes, bands that are not heard, dependence on the rate, the path's bounds,
 * the half-rate cut-off, and the runs found beyond a gain range.
 */
#include "dsp/CascadeDesign.h"
#include "editor/ResponseCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A band listed in the order frequency, gain, Q, shape, enabled.
Band peak (float frequencyHz, float gainDb, float q = 1.0f)
{
    return { frequencyHz, gainDb, q, Band::Bell, true };
}

// The curve of these bands as the audio thread plays them.
ResponseCurve curveOf (const std::vector<Band>& bands, double sampleRate)
{
    return { designCascade (bands, sampleRate), sampleRate };
}

// The point of the curve nearest a frequency.
size_t pointNear (float frequencyHz)
{
    // Inverts the point spacing, which is logarithmic over three decades from 20 Hz. The test
    // below puts 20 * sqrt(1000) Hz at point 250, so numPoints is 501. Example: 1000 Hz gives
    // log10(50) / 3 ≈ 0.566, times 500 ≈ 283.2, so point 283.
    const auto t = std::log10 (frequencyHz / 20.0f) / 3.0f;
    return static_cast<size_t> (std::lround (t * static_cast<float> (ResponseCurve::numPoints - 1)));
}

void expectSameCurve (const ResponseCurve& actual, const ResponseCurve& expected)
{
    // Stops at the first point that differs and reports its frequency.
    for (size_t i = 0; i < ResponseCurve::numPoints; ++i)
        ASSERT_FLOAT_EQ (actual.gainDbAt (i), expected.gainDbAt (i)) << "at " << ResponseCurve::frequencyOfPoint (i) << " Hz";
}
} // namespace

TEST (ResponseCurve, PointsSpanThePlotsRangeEvenlyOnItsLogarithmicAxis)
{
    EXPECT_FLOAT_EQ (ResponseCurve::frequencyOfPoint (0), 20.0f);
    // Point 250 is half of 500 steps, so it sits at the geometric middle of 20 Hz and 20 kHz.
    EXPECT_NEAR (ResponseCurve::frequencyOfPoint (250), 20.0f * std::sqrt (1000.0f), 1.0e-2f);
    EXPECT_NEAR (ResponseCurve::frequencyOfPoint (ResponseCurve::numPoints - 1), 20000.0f, 1.0e-2f);
}

TEST (ResponseCurve, ShowsTheGainOfEachHeardBandAtItsFrequency)
{
    const auto flat = curveOf ({}, 48000.0);
    const auto bell = curveOf ({ peak (1000.0f, 12.0f) }, 48000.0);
    const auto bellAndDip = curveOf ({ peak (1000.0f, 12.0f), peak (8000.0f, -6.0f, 4.0f) }, 48000.0);

    for (size_t i = 0; i < ResponseCurve::numPoints; ++i)
        ASSERT_FLOAT_EQ (flat.gainDbAt (i), 0.0f);

    EXPECT_NEAR (bell.gainDbAt (pointNear (1000.0f)), 12.0f, 0.05f);
    EXPECT_NEAR (bell.gainDbAt (pointNear (20.0f)), 0.0f, 0.1f);
    // Cascaded gains add in dB: at 8 kHz the dip's -6 dB plus whatever the 1 kHz bell still adds
    // there.
    EXPECT_NEAR (bellAndDip.gainDbAt (pointNear (8000.0f)), -6.0f + bell.gainDbAt (pointNear (8000.0f)), 0.1f);
}

// What each shape is known to do a decade away from where it is set, and a shelf at its frequency.
TEST (ResponseCurve, EachShapeShowsItsOwnResponse)
{
    struct Case { const char* name; Band band; float hz, expectedDb, toleranceDb; };
    const Case cases[] = {
        { "low cut, a decade below", { 1000.0f, 9.0f, 0.71f, Band::LowCut, true }, 100.0f, -40.0f, 0.5f },
        { "low cut, a decade above", { 1000.0f, 9.0f, 0.71f, Band::LowCut, true }, 10000.0f, 0.0f, 0.1f },
        { "high cut, a decade above", { 200.0f, 9.0f, 0.71f, Band::HighCut, true }, 2000.0f, -40.0f, 0.5f },
        { "high cut, a decade below", { 200.0f, 9.0f, 0.71f, Band::HighCut, true }, 20.0f, 0.0f, 0.1f },
        { "high shelf, a decade above", { 1000.0f, 6.0f, 0.71f, Band::HighShelf, true }, 10000.0f, 6.0f, 0.2f },
        { "high shelf, a decade below", { 1000.0f, 6.0f, 0.71f, Band::HighShelf, true }, 100.0f, 0.0f, 0.2f },
        { "low shelf, a decade below", { 1000.0f, -6.0f, 0.71f, Band::LowShelf, true }, 100.0f, -6.0f, 0.2f },
        { "low shelf, at its frequency", { 1000.0f, -6.0f, 0.71f, Band::LowShelf, true }, 1000.0f, -3.0f, 0.2f },
        { "low cut of 48 dB/oct, an octave below", { 1000.0f, 9.0f, 0.71f, Band::LowCut, true, 48 }, 500.0f, -48.0f, 1.0f },
        { "low cut of 48 dB/oct, at its frequency", { 1000.0f, 9.0f, 0.71f, Band::LowCut, true, 48 }, 1000.0f, -3.0f, 0.1f },
        { "high cut of 24 dB/oct, an octave above", { 1000.0f, 9.0f, 0.71f, Band::HighCut, true, 24 }, 2000.0f, -24.0f, 1.0f },
        { "high cut of 36 dB/oct, a decade below", { 1000.0f, 9.0f, 0.71f, Band::HighCut, true, 36 }, 100.0f, 0.0f, 0.1f },
    };

    // Each band is set up on its own at 48 kHz and read at the point nearest its test frequency.
    for (const auto& c : cases)
        EXPECT_NEAR (curveOf ({ c.band }, 48000.0).gainDbAt (pointNear (c.hz)), c.expectedDb, c.toleranceDb) << c.name;
}

// Slots follow list positions: a disabled band keeps its slot silent, and a ninth band has none.
TEST (ResponseCurve, BandsNotHeardLeaveTheCurveAlone)
{
    std::vector<Band> bands;

    // Nine narrow bells an octave apart, from 30 Hz up to 7680 Hz.
    for (int i = 0; i < 9; ++i)
        bands.push_back (peak (30.0f * std::pow (2.0f, static_cast<float> (i)), 6.0f, 4.0f));

    // The disabled third band and the ninth band are removed from the comparison list. Both curves
    // must match point for point.
    bands[2].enabled = false;
    auto heard = bands;
    heard.pop_back();
    heard.erase (heard.begin() + 2);

    expectSameCurve (curveOf (bands, 48000.0), curveOf (heard, 48000.0));
}

TEST (ResponseCurve, FollowsTheRateTheFiltersAreDesignedAt)
{
    const std::vector<Band> bands { peak (14000.0f, 12.0f, 2.0f) };
    const auto at32k = curveOf (bands, 32000.0), at48k = curveOf (bands, 48000.0);

    EXPECT_NEAR (at32k.gainDbAt (pointNear (14000.0f)), 12.0f, 0.3f);
    // At 32 kHz, 14 kHz lies close to half the rate. The same bell designed there differs by more
    // than 2 dB at 11 kHz from the 48 kHz design.
    EXPECT_GT (std::abs (at32k.gainDbAt (pointNear (11000.0f)) - at48k.gainDbAt (pointNear (11000.0f))), 2.0f);
}

TEST (ResponseCurve, PathCrossesThePlotHeldInsideIt)
{
    const auto plot = PlotGeometry::forEditorSize (800, 500);
    // Two stacked +18 dB bells and two stacked -18 dB bells reach about ±36 dB. The path must be
    // clamped to the plot's edges, and the equality checks that it touches all four.
    const auto curve = curveOf ({ peak (200.0f, 18.0f, 2.0f), peak (200.0f, 18.0f, 2.0f), peak (5000.0f, -18.0f, 2.0f), peak (5000.0f, -18.0f, 2.0f) },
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
        const auto curve = curveOf (bands, rate);
        // Example: at 39999 Hz half the rate is 19999.5 Hz, so the 20 kHz point is excluded and
        // count is 500.
        const auto count = curve.numPointsUpToHalfRate();
        const auto halfRate = static_cast<float> (rate / 2.0);

        ASSERT_GT (count, 0u);
        EXPECT_LE (ResponseCurve::frequencyOfPoint (count - 1), halfRate);

        // The count must stop exactly at half the rate: either every point is kept or the next
        // point lies above it.
        EXPECT_TRUE (count == ResponseCurve::numPoints || ResponseCurve::frequencyOfPoint (count) > halfRate);

        EXPECT_LE (curve.path (plot).getBounds().getRight(), juce::jmin (plot.area().getRight(), plot.frequencyToX (halfRate)));
    }

    // At 48 kHz half the rate is above 20 kHz, so all 501 points are kept and the path reaches the
    // plot's right edge.
    EXPECT_EQ (curveOf (bands, 48000.0).numPointsUpToHalfRate(), static_cast<size_t> (ResponseCurve::numPoints));
    EXPECT_EQ (curveOf (bands, 48000.0).path (plot).getBounds().getRight(), plot.area().getRight());
}

// Where the gain leaves a range: each run of points beyond it, whole, and the furthest the gain goes
// there, between the points too; the same for any range.
TEST (ResponseCurve, FindsEveryRunBeyondTheRangeAndItsPeak)
{
    struct Expected
    {
        float peakHz, peakDb;
    };

    struct Case
    {
        const char* name;
        std::vector<Band> bands;
        float rangeDb;
        std::vector<Expected> excursions;
    };

    const Band sharpLowShelf { 100.0f, 18.0f, 10.0f, Band::LowShelf, true };
    const Band sharpLowShelfCut { 100.0f, -18.0f, 10.0f, Band::LowShelf, true };

    const Case cases[] = {
        // The textbook figures of that shelf: a rise to +36.86 dB at 59.4 Hz, and a dip to -18.86 dB at 168 Hz.
        { "low shelf at 100 Hz, +18 dB, Q 10", { sharpLowShelf }, 18.0f, { { 59.4f, 36.86f }, { 168.4f, -18.86f } } },
        { "low shelf at 100 Hz, -18 dB, Q 10", { sharpLowShelfCut }, 18.0f, { { 59.4f, -36.86f }, { 168.4f, 18.86f } } },
        { "two +18 dB bells at 1 kHz", { peak (1000.0f, 18.0f), peak (1000.0f, 18.0f) }, 18.0f, { { 1000.0f, 36.0f } } },
        { "a pair above, then a pair below",
          { peak (100.0f, 18.0f, 4.0f), peak (100.0f, 18.0f, 4.0f), peak (5000.0f, -18.0f, 4.0f), peak (5000.0f, -18.0f, 4.0f) }, 18.0f,
          { { 100.0f, 36.0f }, { 5000.0f, -36.0f } } },
        // On a point of the curve, at the edge of the range but not beyond it.
        { "a +18 dB bell at 20 Hz", { peak (20.0f, 18.0f) }, 18.0f, {} },
        { "a -18 dB bell at 1 kHz", { peak (1000.0f, -18.0f) }, 18.0f, {} },
        { "a +15 dB bell in a range of 12 dB", { peak (1000.0f, 15.0f) }, 12.0f, { { 1000.0f, 15.0f } } },
        { "two +18 dB bells in a range of 48 dB", { peak (1000.0f, 18.0f), peak (1000.0f, 18.0f) }, 48.0f, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto curve = curveOf (c.bands, 48000.0);
        // A symmetric range of ±rangeDb around 0 dB.
        const juce::Range<float> range (-c.rangeDb, c.rangeDb);
        const auto excursions = curve.excursionsBeyond (range);
        ASSERT_EQ (excursions.size(), c.excursions.size());

        for (size_t e = 0; e < excursions.size(); ++e)
        {
            const auto& excursion = excursions[e];
            // A point is beyond the range when it lies on the same side as the run's peak.
            const auto beyond = [&] (size_t i)
            { return excursion.peakDb > 0.0f ? curve.gainDbAt (i) > range.getEnd() : curve.gainDbAt (i) < range.getStart(); };

            EXPECT_NEAR (excursion.peakHz, c.excursions[e].peakHz, 0.01f * c.excursions[e].peakHz);
            EXPECT_NEAR (excursion.peakDb, c.excursions[e].peakDb, 0.05f);

            for (auto i = excursion.firstPoint; i <= excursion.lastPoint; ++i)
                EXPECT_TRUE (beyond (i)) << ResponseCurve::frequencyOfPoint (i) << " Hz";

            // Each run is maximal: the points on either side of it, if they exist, are not beyond
            // the range.
            EXPECT_TRUE (excursion.firstPoint == 0 || ! beyond (excursion.firstPoint - 1));
            EXPECT_TRUE (excursion.lastPoint + 1 == curve.numPointsUpToHalfRate() || ! beyond (excursion.lastPoint + 1));
            // The peak is found between points too, so its size is at least that of the run's
            // first point.
            EXPECT_GE (std::abs (excursion.peakDb), std::abs (curve.gainDbAt (excursion.firstPoint)));
        }
    }
}

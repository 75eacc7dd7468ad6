/*
 * Checks designBand, which turns a Band of frequency, gain, Q, shape, enabled flag and optional
 * slope into a list of filter sections. Raw terms are compared exactly against the framework's IIR
 * coefficient makers, and out-of-range values must act as the nearest limit. Any band must yield
 * stable second-order sections, or none only when it is disabled or has a non-finite value. Cuts
 * must follow Butterworth responses, and the longest ring time must cover the sharpest cut. peak,
 * slopesOf, magnitudeOf, ringTimeConstant and longestRingSeconds come from the shared test
 * support.
 */
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <complex>

using namespace engine_test;

namespace
{
// Concatenates 2 × order + 1 stored terms per section, five for a biquad, so equal vectors mean
// the same section count with identical terms.
std::vector<double> termsOf (const BandSections& sections)
{
    std::vector<double> terms;

    for (const auto& section : sections)
    {
        const auto* raw = section->getRawCoefficients();
        terms.insert (terms.end(), raw, raw + 2 * section->getFilterOrder() + 1);
    }

    return terms;
}
} // namespace

TEST (BandDesign, DesignsLikeTheMakerOfItsType)
{
    struct Case
    {
        const char* name;
        Band band;
        BandSections expected;
    };

    const double rate = 48000.0;
    // The makers take linear gain, so 4.5 dB becomes about 1.68.
    const auto gain = juce::Decibels::decibelsToGain (4.5f);
    // Bell maps to the peak maker, LowCut to the high-pass and HighCut to the low-pass, and shapes
    // outside the named ones fall back to the peak. Out-of-range values act as the nearest limit:
    // 20 Hz–20 kHz, Q 0.1–10, gain ±18 dB. A bell ignores its slope, while a cut takes the nearest
    // available slope: 40 becomes 36, 96 becomes 48, and -5 becomes the gentlest, a single
    // section.
    const Case cases[] = {
        { "peak", { 1200.0f, 4.5f, 0.8f, Band::Bell, true }, { Coefficients::makePeakFilter (rate, 1200.0f, 0.8f, gain) } },
        { "low shelf", { 150.0f, 4.5f, 0.7f, Band::LowShelf, true }, { Coefficients::makeLowShelf (rate, 150.0f, 0.7f, gain) } },
        { "high shelf", { 8000.0f, 4.5f, 0.7f, Band::HighShelf, true }, { Coefficients::makeHighShelf (rate, 8000.0f, 0.7f, gain) } },
        { "high pass", { 80.0f, 4.5f, 0.7f, Band::LowCut, true }, { Coefficients::makeHighPass (rate, 80.0f, 0.7f) } },
        { "low pass", { 12000.0f, 4.5f, 2.0f, Band::HighCut, true }, { Coefficients::makeLowPass (rate, 12000.0f, 2.0f) } },
        { "shape 7 as a peak", { 1200.0f, 4.5f, 0.8f, 7, true }, { Coefficients::makePeakFilter (rate, 1200.0f, 0.8f, gain) } },
        { "shape -1 as a peak", { 1200.0f, 4.5f, 0.8f, -1, true }, { Coefficients::makePeakFilter (rate, 1200.0f, 0.8f, gain) } },
        { "frequency below the band range as its lowest", { 1.0f, 3.0f, 1.0f, Band::Bell, true }, designBand (peak (20.0f, 3.0f), rate) },
        { "frequency above the band range as its highest", { 23000.0f, 0.0f, 0.7f, Band::HighCut, true }, designBand ({ 20000.0f, 0.0f, 0.7f, Band::HighCut, true }, rate) },
        { "Q below the band range as its lowest", { 1000.0f, 6.0f, 0.0f, Band::Bell, true }, designBand (peak (1000.0f, 6.0f, 0.1f), rate) },
        { "Q above the band range as its highest", peak (1000.0f, 6.0f, 50.0f), designBand (peak (1000.0f, 6.0f, 10.0f), rate) },
        { "cut beyond the band range as its lowest", peak (1000.0f, -500.0f), designBand (peak (1000.0f, -18.0f), rate) },
        { "boost beyond the band range as its highest", peak (1000.0f, 1000.0f), designBand (peak (1000.0f, 18.0f), rate) },
        { "a bell's slope left unheard", { 1200.0f, 4.5f, 0.8f, Band::Bell, true, 48 }, { Coefficients::makePeakFilter (rate, 1200.0f, 0.8f, gain) } },
        { "slope between two as the nearest", { 80.0f, 0.0f, 0.7f, Band::LowCut, true, 40 }, designBand ({ 80.0f, 0.0f, 0.7f, Band::LowCut, true, 36 }, rate) },
        { "slope beyond the steepest as the steepest", { 80.0f, 0.0f, 0.7f, Band::LowCut, true, 96 }, designBand ({ 80.0f, 0.0f, 0.7f, Band::LowCut, true, 48 }, rate) },
        { "slope below the gentlest as the gentlest", { 80.0f, 0.0f, 0.7f, Band::HighCut, true, -5 }, { Coefficients::makeLowPass (rate, 80.0f, 0.7f) } },
    };

    for (const auto& testCase : cases)
        EXPECT_EQ (termsOf (designBand (testCase.band, rate)), termsOf (testCase.expected)) << testCase.name;
}

// Where single precision cannot hold the maker's own poles inside the unit circle, the band moves.
TEST (BandDesign, DesignsWithTheMakersInsideTheBandRange)
{
    // The maker each shape should match, following the same mapping as the first test.
    const auto makerSet = [] (const Band& band, double rate)
    {
        const auto gain = juce::Decibels::decibelsToGain (band.gainDb);

        switch (band.shape)
        {
            case Band::LowShelf:  return Coefficients::makeLowShelf (rate, band.frequencyHz, band.q, gain);
            case Band::HighShelf: return Coefficients::makeHighShelf (rate, band.frequencyHz, band.q, gain);
            case Band::LowCut:  return Coefficients::makeHighPass (rate, band.frequencyHz, band.q);
            case Band::HighCut:   return Coefficients::makeLowPass (rate, band.frequencyHz, band.q);
            default:              return Coefficients::makePeakFilter (rate, band.frequencyHz, band.q, gain);
        }
    };

    // raw[3] and raw[4] are the stored a1 and a2. Both poles of a second-order denominator lie
    // inside the unit circle exactly when |a2| < 1 and |a1| < 1 + a2, checked here on the float
    // terms as stored.
    const auto isStable = [] (const Coefficients::Ptr& c)
    {
        const auto* raw = c->getRawCoefficients();
        return std::abs (raw[4]) < 1.0f && std::abs (raw[3]) < 1.0f + raw[4];
    };

    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
        for (int shape = Band::Bell; shape <= Band::HighCut; ++shape)
            for (const auto frequency : { 20.0f, 1000.0f, 20000.0f })
                for (const auto q : { 0.1f, 1.0f, 10.0f })
                    for (const auto gain : { -18.0f, 0.0f, 18.0f })
                    {
                        const Band band { frequency, gain, q, shape, true };
                        const auto expected = makerSet (band, rate);

                        // Where the maker's float terms stay stable, designBand must reproduce
                        // them exactly. Where they do not, it must still return a design, whose
                        // stability the test over every band value checks.
                        if (isStable (expected))
                            EXPECT_EQ (termsOf (designBand (band, rate)), termsOf ({ expected }))
                                << rate << " " << shape << " " << frequency << " " << q << " " << gain;
                        else
                            EXPECT_FALSE (designBand (band, rate).empty());
                    }
}

TEST (BandDesign, KeepsNoDesignForABandThatCannotFilter)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    const Band cases[] = {
        { 1000.0f, 6.0f, 1.0f, Band::Bell, false },
        { nan, 6.0f, 1.0f, Band::Bell, true },
        { 1000.0f, inf, 1.0f, Band::LowShelf, true },
        { 1000.0f, 6.0f, -inf, Band::LowCut, true },
    };

    for (const auto& band : cases)
        EXPECT_TRUE (designBand (band, 48000.0).empty()) << band.frequencyHz << " " << band.gainDb << " " << band.q;
}

TEST (BandDesign, SeparatesShapesThatTheGainOrFrequencyMustChange)
{
    // A cut ignores gain, so -30 and +12 dB give the same design. 20 and 21 Hz differ, so the low
    // limit does not move 20 Hz.
    EXPECT_EQ (termsOf (designBand ({ 100.0f, -30.0f, 1.0f, Band::LowCut, true }, 48000.0)),
               termsOf (designBand ({ 100.0f, 12.0f, 1.0f, Band::LowCut, true }, 48000.0)));
    EXPECT_NE (termsOf (designBand ({ 20.0f, 0.0f, 1.0f, Band::LowCut, true }, 48000.0)),
               termsOf (designBand ({ 21.0f, 0.0f, 1.0f, Band::LowCut, true }, 48000.0)));

    // A 0 dB peak is one section with b0 = 1, b1 = a1 and b2 = a2, so the numerator equals the
    // denominator and the response is flat at unity.
    const auto flat = termsOf (designBand (peak (1000.0f, 0.0f), 48000.0));
    ASSERT_EQ (flat.size(), 5u);
    EXPECT_EQ (flat[0], 1.0f);
    EXPECT_EQ (flat[1], flat[3]);
    EXPECT_EQ (flat[2], flat[4]);
}

TEST (BandDesign, EveryBandValueDesignsAStableFilter)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    // At 8000 Hz the Nyquist frequency is 4000, so 3999 Hz and the frequencies above it lie near
    // or past it. The frequency, Q and gain lists each include zero or negative and non-finite
    // values.
    const double rates[] = { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 };
    const float frequencies[] = { 1.0f, 2.0f, 10.0f, 20.0f, 100.0f, 1000.0f, 3999.0f, 4000.0f, 11025.0f,
                                  20000.0f, 22050.0f, 24000.0f, 30000.0f, nan, inf, -inf, 0.0f, -100.0f };
    const float qs[] = { 0.0f, 1.0e-6f, 0.01f, 0.1f, 0.707f, 1.0f, 10.0f, 50.0f, 100.0f, nan, inf, -1.0f };
    const float gains[] = { -200.0f, -120.0f, -100.0f, -99.0f, -60.0f, -18.0f, 0.0f, 18.0f, 40.0f, nan, -inf, inf };

    for (const auto rate : rates)
        for (int shape = Band::Bell; shape <= Band::HighCut; ++shape)
            for (const auto slope : slopesOf (shape))
                for (const auto frequency : frequencies)
                    for (const auto q : qs)
                        for (const auto gain : gains)
                        {
                            const Band band { frequency, gain, q, shape, true, slope };
                            const auto sections = designBand (band, rate);

                            if (sections.empty())
                            {
                                // An empty design is allowed only when some input is non-finite; a
                                // finite band, however extreme, must filter.
                                EXPECT_FALSE (std::isfinite (frequency) && std::isfinite (q) && std::isfinite (gain))
                                    << "a finite band left out: " << rate << " " << shape << " " << frequency << " " << q << " " << gain << " " << slope;
                                continue;
                            }

                            for (const auto& section : sections)
                            {
                                const auto* c = section->getRawCoefficients();
                                ASSERT_EQ (section->getFilterOrder(), 2u);

                                for (size_t i = 0; i < 5; ++i)
                                    ASSERT_TRUE (std::isfinite (c[i])) << rate << " " << shape << " " << frequency << " " << q << " " << gain << " " << slope;

                                // Poles of z^2 + a1 z + a2, computed in double from the stored terms.
                                const std::complex<double> a1 (c[3]), a2 (c[4]);
                                // Both roots come from the quadratic formula in complex double, so
                                // conjugate pole pairs are covered as well.
                                const auto root = std::sqrt (a1 * a1 - 4.0 * a2);
                                ASSERT_LT (std::abs ((-a1 + root) / 2.0), 1.0) << rate << " " << shape << " " << frequency << " " << q << " " << gain << " " << slope;
                                ASSERT_LT (std::abs ((-a1 - root) / 2.0), 1.0) << rate << " " << shape << " " << frequency << " " << q << " " << gain << " " << slope;
                            }
                        }
}

// At Q 0.71 a cut of n sections is the Butterworth filter of order 2n, through the bilinear
// transform; at its frequency every slope stands at the band's Q, as the single section does.
TEST (BandDesign, DesignsEachSlopeAsAButterworthCutWhoseKneeTheQShapes)
{
    constexpr double rate = 48000.0, cornerHz = 1000.0;
    // The bilinear transform's frequency warping, so the analogue Butterworth response applies
    // exactly at each frequency.
    const auto warped = [] (double hz) { return std::tan (juce::MathConstants<double>::pi * hz / rate); };

    for (const auto shape : { Band::LowCut, Band::HighCut })
    {
        for (const auto slope : slopesOf (shape))
        {
            // Each 6 dB/oct adds one order and each section carries two, so 24 dB/oct is order 4
            // in two sections.
            const auto order = slope / 6;
            const auto name = juce::String (BandShape::of (shape).name) + ", " + juce::String (slope) + " dB/oct";
            const auto butterworth = designBand ({ static_cast<float> (cornerHz), 0.0f, juce::MathConstants<float>::sqrt2 / 2.0f, shape, true, slope }, rate);
            EXPECT_EQ (butterworth.size(), static_cast<size_t> (slope / 12)) << name;

            for (const auto hz : { 62.5, 250.0, 500.0, 707.0, 1000.0, 1414.0, 2000.0, 4000.0, 16000.0 })
            {
                const auto ratio = shape == Band::LowCut ? warped (cornerHz) / warped (hz) : warped (hz) / warped (cornerHz);
                // The Butterworth power response 1 / (1 + ratio^(2n)). At the corner the ratio is
                // 1, giving -3.01 dB. For order 4 at 500 Hz the ratio is about 2.0, giving about
                // -24.1 dB.
                const auto expectedDb = -10.0 * std::log10 (1.0 + std::pow (ratio, 2 * order));
                EXPECT_NEAR (juce::Decibels::gainToDecibels (magnitudeOf (butterworth, hz, rate), -400.0), expectedDb, 0.01) << name << " at " << hz;
            }

            // At the corner the magnitude equals Q for every slope, so Q 10 reads a gain of 10
            // (+20 dB) and Q 0.1 reads 0.1.
            for (const auto q : { 0.1f, 0.3f, 2.0f, 10.0f })
                EXPECT_NEAR (magnitudeOf (designBand ({ static_cast<float> (cornerHz), 0.0f, q, shape, true, slope }, rate), cornerHz, rate), q, 1.0e-4 * q)
                    << name << ", Q " << q;
        }
    }
}

// The sharpest, steepest cut rings longest: four sections, the last at Q 36; eight of them in a
// row ring as a pole repeated eight times, whose envelope peaks seven time constants in.
TEST (BandDesign, TheLongestRingCoversEverySlopeInEverySlot)
{
    for (const auto rate : { 44100.0, 192000.0 })
    {
        // Time constant, in samples, of the sharpest, steepest cut: 20 Hz, Q 10, 48 dB/oct.
        const auto tau = ringTimeConstant (designBand ({ 20.0f, 0.0f, 10.0f, Band::LowCut, true, 48 }, rate));
        // Divides the longest ring for a 60 dB drop, in samples, by that constant, so u counts
        // time constants.
        const auto u = longestRingSeconds (rate, 60.0) * rate / tau;
        // Setting the derivative 7t^6 e^-t − t^7 e^-t to zero gives the envelope's peak at t = 7.
        const auto envelopeDb = [] (double t) { return juce::Decibels::gainToDecibels (std::pow (t, 7.0) * std::exp (-t)); };
        // The ring length must land 60 dB below that peak, on the decaying side, at both rates.
        EXPECT_NEAR (envelopeDb (7.0) - envelopeDb (u), 60.0, 1.0e-6) << rate;
        EXPECT_GT (u, 7.0) << rate;
    }
}

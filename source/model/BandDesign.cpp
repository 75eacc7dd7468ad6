/*
 * Turns a band into the biquad its slot filters with, and works out how long such filters ring.
 * designBand holds the band's values to the band range, keeps the frequency a small margin off 0
 * Hz and off half the rate, and moves it inward until both poles sit inside the unit circle.
 * keepsMemoriesAcross decides whether a slot may carry its filter state from one design to the
 * next. longestRingSeconds designs the extremes of the range at the lowest frequency and measures
 * each with ringTimeConstant.
 */
#include "BandDesign.h"
#include "BandRange.h"

namespace
{
// At 48 kHz the margin is 0.96 Hz, so a band is designed between 0.96 Hz and 23999.04 Hz.
constexpr double frequencyMargin = 2.0e-5; // of the sample rate, off 0 Hz and off half the rate
constexpr float frequencyStep = 1.05f;
// 200 steps of 1.05 multiply a distance by about 17,000, enough to carry a band from the margin
// well into the range.
constexpr int maximumFrequencySteps = 200;

using Coefficients = juce::dsp::IIR::Coefficients<double>;

bool hasFiniteFields (const Band& band)
{
    return std::isfinite (band.frequencyHz) && std::isfinite (band.gainDb) && std::isfinite (band.q);
}

// Both poles of 1 + a1 z^-1 + a2 z^-2 lie strictly inside the unit circle exactly when |a2| < 1
// and |a1| < 1 + a2; a coefficient that is not finite fails first. The raw coefficients are b0,
// b1, b2, a1, a2, with a0 divided out.
bool hasPolesInsideUnitCircle (const Coefficients& coefficients)
{
    const auto* c = coefficients.getRawCoefficients();

    for (size_t i = 0; i < 5; ++i)
        if (! std::isfinite (c[i]))
            return false;

    const auto a1 = c[3];
    const auto a2 = c[4];
    return std::abs (a2) < 1.0 && std::abs (a1) < 1.0 + a2;
}

// Gain is linear here, and the two pass filters take none; any other shape value gets the peak
// filter.
Coefficients::Ptr makeCoefficients (juce::int32 shape, double sampleRate, float frequency, float q, float gain)
{
    switch (shape)
    {
        case Band::LowShelf:  return Coefficients::makeLowShelf (sampleRate, frequency, q, gain);
        case Band::HighShelf: return Coefficients::makeHighShelf (sampleRate, frequency, q, gain);
        case Band::HighPass:  return Coefficients::makeHighPass (sampleRate, frequency, q);
        case Band::LowPass:   return Coefficients::makeLowPass (sampleRate, frequency, q);
        default:              return Coefficients::makePeakFilter (sampleRate, frequency, q, gain);
    }
}
} // namespace

Coefficients::Ptr designBand (const Band& band, double sampleRate)
{
    // The negated test also turns away a NaN rate, which fails every comparison.
    if (! band.enabled || ! hasFiniteFields (band) || ! (sampleRate > 0.0 && std::isfinite (sampleRate)))
        return nullptr;

    const auto margin = static_cast<float> (sampleRate * frequencyMargin);
    const auto half = static_cast<float> (sampleRate * 0.5);
    // A band is heard as it is drawn, whatever values it was handed.
    auto frequency = juce::jlimit (margin, half - margin, BandRange::frequencyHz.hold (band.frequencyHz));
    const auto q = BandRange::q.hold (band.q);
    const auto gain = juce::Decibels::decibelsToGain (BandRange::gainDb.hold (band.gainDb));

    // Very near 0 Hz or half the rate, rounding can put a pole onto or past the
    // unit circle; such a band moves towards the middle of the range until it fits.
    for (int attempt = 0; attempt < maximumFrequencySteps; ++attempt)
    {
        auto coefficients = makeCoefficients (band.shape, sampleRate, frequency, q, gain);

        if (hasPolesInsideUnitCircle (*coefficients))
            return coefficients;

        // At 48 kHz (half = 24000), 10 Hz becomes 10.5 Hz, and 23990 Hz, 10 Hz below half, becomes
        // 23989.5 Hz: either way the band moves away from the nearer edge.
        frequency = frequency < half * 0.5f ? frequency * frequencyStep : half - (half - frequency) * frequencyStep;
    }

    // Reached only when no step gave a stable design; the slot then stays unused.
    return nullptr;
}

// Both bands must be enabled and of one shape, at most half an octave apart in frequency and in Q,
// and, for a shape with gain, within 6 dB. From 1000 Hz, 1400 Hz is log2 (1.4) ≈ 0.49 octave and
// keeps the memories; 1500 Hz is 0.58 octave and does not.
bool keepsMemoriesAcross (const Band& from, const Band& to) noexcept
{
    constexpr float largestStepInOctaves = 0.5f;
    constexpr float largestGainStepDb = 6.0f;
    const auto octavesApart = [] (float a, float b) { return std::abs (std::log2 (b / a)); };

    return from.shape == to.shape && from.enabled && to.enabled
        && octavesApart (from.frequencyHz, to.frequencyHz) <= largestStepInOctaves
        && octavesApart (from.q, to.q) <= largestStepInOctaves
        && (! to.usesGain() || std::abs (to.gainDb - from.gainDb) <= largestGainStepDb);
}

// Complex poles have radius sqrt (a2); real poles are roots of z^2 + a1 z + a2, the larger in
// magnitude being (|a1| + sqrt (discriminant)) / 2. Ringing that falls as r^n reaches 1/e after
// -1/ln r samples: r = 0.999 gives about 999.5. A radius of 0, or of 1 and more, gives 0.
double ringTimeConstant (double a1, double a2) noexcept
{
    const auto discriminant = a1 * a1 - 4.0 * a2;
    const auto radius = discriminant < 0.0 ? std::sqrt (a2)
                                           : (std::abs (a1) + std::sqrt (discriminant)) * 0.5;
    return radius > 0.0 && radius < 1.0 ? -1.0 / std::log (radius) : 0.0;
}

// The lowest bands ring longest: the sharpest boosts, and the broadest cuts, whose slower pole
// lies far below their frequency.
double longestRingSeconds (double sampleRate, double decibels)
{
    // Every shape is tried at the lowest frequency with each extreme of gain and of Q, keeping the
    // slowest time constant in samples.
    auto longest = 0.0;

    for (const auto& shape : bandShapes)
    {
        for (const auto gain : { BandRange::gainDb.lowest, BandRange::gainDb.highest })
        {
            for (const auto q : { BandRange::q.lowest, BandRange::q.highest })
            {
                if (const auto design = designBand ({ BandRange::frequencyHz.lowest, gain, q, shape.shape, true }, sampleRate))
                {
                    const auto* c = design->getRawCoefficients();
                    longest = juce::jmax (longest, ringTimeConstant (c[3], c[4]));
                }
            }
        }
    }

    // A time constant spans 20 log10 e ≈ 8.69 dB, so it is scaled by decibels over that and
    // divided by the rate: 1000 samples for 60 dB at 48 kHz gives 1000 × 60 / 8.69 / 48000 ≈ 0.144
    // s.
    return longest * decibels / juce::Decibels::gainToDecibels (juce::MathConstants<double>::euler) / sampleRate;
}

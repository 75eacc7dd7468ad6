#include "BandDesign.h"

namespace
{
constexpr double frequencyMargin = 2.0e-5; // of the sample rate, off 0 Hz and off half the rate
constexpr float frequencyStep = 1.05f;
constexpr int maximumFrequencySteps = 200;

using Coefficients = juce::dsp::IIR::Coefficients<double>;

bool hasPolesInsideUnitCircle (const Coefficients::Ptr& coefficients)
{
    const auto* c = coefficients->getRawCoefficients();

    for (size_t i = 0; i < 5; ++i)
        if (! std::isfinite (c[i]))
            return false;

    const auto a1 = c[3];
    const auto a2 = c[4];
    return std::abs (a2) < 1.0 && std::abs (a1) < 1.0 + a2;
}

// Section k (from 0) of a Butterworth filter of order 2n, lowest first.
double butterworthQ (int k, int n)
{
    return 1.0 / (2.0 * std::cos ((2 * k + 1) * juce::MathConstants<double>::pi / (4.0 * n)));
}

double cutSectionQ (float q, int k, int numSections)
{
    if (k < numSections - 1)
        return butterworthQ (k, numSections);

    // For a single section the two Qs are the same number, so the ratio is exactly 1.
    return q * (butterworthQ (k, numSections) / butterworthQ (0, 1));
}

BandSections makeCut (const Band& band, double sampleRate, float frequency, float q)
{
    const auto numSections = BandRange::holdSlope (band.slopeDbPerOctave) / 12;
    BandSections sections;

    for (int k = 0; k < numSections; ++k)
    {
        const auto sectionQ = cutSectionQ (q, k, numSections);
        sections.push_back (band.shape == Band::LowCut ? Coefficients::makeHighPass (sampleRate, frequency, sectionQ)
                                                         : Coefficients::makeLowPass (sampleRate, frequency, sectionQ));
    }

    return sections;
}

BandSections makeSections (const Band& band, double sampleRate, float frequency, float q, float gain)
{
    switch (band.shape)
    {
        case Band::LowShelf:  return { Coefficients::makeLowShelf (sampleRate, frequency, q, gain) };
        case Band::HighShelf: return { Coefficients::makeHighShelf (sampleRate, frequency, q, gain) };
        case Band::LowCut:
        case Band::HighCut:   return makeCut (band, sampleRate, frequency, q);
        default:              return { Coefficients::makePeakFilter (sampleRate, frequency, q, gain) };
    }
}
} // namespace

BandSections designBand (const Band& band, double sampleRate)
{
    if (! band.enabled || ! BandRange::hasFiniteValues (band) || ! (sampleRate > 0.0 && std::isfinite (sampleRate)))
        return {};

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
        auto sections = makeSections (band, sampleRate, frequency, q, gain);

        if (std::all_of (sections.begin(), sections.end(), hasPolesInsideUnitCircle))
            return sections;

        frequency = frequency < half * 0.5f ? frequency * frequencyStep : half - (half - frequency) * frequencyStep;
    }

    return {};
}

double magnitudeOf (const BandSections& sections, double frequencyHz, double sampleRate)
{
    auto magnitude = 1.0;

    for (const auto& section : sections)
        magnitude *= section->getMagnitudeForFrequency (frequencyHz, sampleRate);

    return magnitude;
}

bool keepsMemoriesAcross (const Band& from, const Band& to) noexcept
{
    constexpr float largestStepInOctaves = 0.5f;
    constexpr float largestGainStepDb = 6.0f;
    const auto octavesApart = [] (float a, float b) { return std::abs (std::log2 (b / a)); };
    // The memories of a steeper cut's sections, each off after a step, add up to a transient well
    // over 1 dB from a step of an eighth of an octave: such a cut starts from rest after any change.
    const auto isOneSection = ! to.usesSlope() || BandRange::holdSlope (to.slopeDbPerOctave) == BandRange::slopesDbPerOctave.front();

    return from.shape == to.shape && from.placement == to.placement && from.enabled && to.enabled && isOneSection
        && (! to.usesSlope() || from.slopeDbPerOctave == to.slopeDbPerOctave)
        && octavesApart (from.frequencyHz, to.frequencyHz) <= largestStepInOctaves
        && octavesApart (from.q, to.q) <= largestStepInOctaves
        && (! to.usesGain() || std::abs (to.gainDb - from.gainDb) <= largestGainStepDb);
}

double ringTimeConstant (double a1, double a2) noexcept
{
    const auto discriminant = a1 * a1 - 4.0 * a2;
    const auto radius = discriminant < 0.0 ? std::sqrt (a2)
                                           : (std::abs (a1) + std::sqrt (discriminant)) * 0.5;
    return radius > 0.0 && radius < 1.0 ? -1.0 / std::log (radius) : 0.0;
}

double ringTimeConstant (const BandSections& sections) noexcept
{
    auto sum = 0.0;

    for (const auto& section : sections)
        sum += ringTimeConstant (section->getRawCoefficients()[3], section->getRawCoefficients()[4]);

    return sum;
}

// The lowest bands ring longest: the sharpest boosts, the broadest cuts, whose slower pole lies
// far below their frequency, and the steepest, sharpest cuts, whose last section's Q is the highest.
// Every slot may hold such a band: n copies of a pole ring with an envelope (t/tau)^(n-1) e^(-t/tau),
// which rises before it falls, so the time is taken from its peak to where it lies that far below.
double longestRingSeconds (double sampleRate, double decibels)
{
    auto longest = 0.0;

    for (const auto& shape : bandShapes)
        for (const auto gain : { BandRange::gainDb.lowest, BandRange::gainDb.highest })
            for (const auto q : { BandRange::q.lowest, BandRange::q.highest })
                for (const auto slope : BandRange::slopesDbPerOctave)
                    longest = juce::jmax (longest, ringTimeConstant (designBand ({ BandRange::frequencyHz.lowest, gain, q, shape.shape, true, slope }, sampleRate)));

    const auto nepers = decibels / juce::Decibels::gainToDecibels (juce::MathConstants<double>::euler);
    const auto rise = static_cast<double> (numHeardBands - 1);
    const auto offset = nepers + rise - rise * std::log (rise);
    auto timeConstants = offset + rise;

    // u = offset + rise * ln (u) converges from above: its slope there, rise / u, is below 1.
    for (int iteration = 0; iteration < 100; ++iteration)
        timeConstants = offset + rise * std::log (timeConstants);

    return longest * timeConstants / sampleRate;
}

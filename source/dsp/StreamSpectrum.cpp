#include "StreamSpectrum.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto pi = juce::MathConstants<double>::pi;

// Each point sums the bins within a raised cosine this many octaves wide at its foot: a sixth of an
// octave wide at half height, narrow enough to part notes a third of an octave apart.
constexpr double smoothingOctaves = 1.0 / 3.0;

struct RangeDesign
{
    float lowestHz;          // the range's first point lies at or above this
    double slowestRate;      // it is decimated as far as keeps at least this rate
    double transformSeconds; // its transform reads at least this long a time, in a power of two of samples
    double secondsPerHop;    // a transform is made every so often
    double averagingSeconds; // the time constant of its points' average while they hold steady
};

// The bass decimated to about 3 kHz and read for about 0.7 s, the middle to about 12 kHz for 0.17 s, the
// treble, not decimated, for about 23 ms, sixty times a second. Where a point sums few bins, as in the
// bass, its steady average reaches further back, so that noise reads smooth.
constexpr double fullRate = 1.0e9;
constexpr std::array<RangeDesign, 3> designs { { { 0.0f, 2700.0, 0.66, 1.0 / 15.0, 2.5 },
                                                  { 200.0f, 11000.0, 0.165, 1.0 / 60.0, 1.0 },
                                                  { 1600.0f, fullRate, 0.0205, 1.0 / 60.0, 0.15 } } };

// A short average, which a sound that starts or stops takes 10 dB away from the steady one within a few
// transforms, while noise, even in the bass's few bins, never does.
constexpr double shortAveragingSeconds = 0.08;
constexpr float strayRatio = 10.0f;
// How long after a transform stops reading a change the short average takes to settle on it.
constexpr double settlingSeconds = 0.3;

// The largest power of two that keeps the rate at or above the slowest.
int decimationFor (double sampleRate, double slowestRate)
{
    auto factor = 1;

    while (sampleRate / (2 * factor) >= slowestRate)
        factor *= 2;

    return factor;
}

// The power response of a periodic Hann window to a sine this many bins from a bin, one at the bin.
double hannPowerAt (double bins)
{
    const auto x = std::abs (bins);

    if (std::abs (x - 1.0) < 1.0e-6)
        return 0.25;

    const auto sinc = x < 1.0e-9 ? 1.0 : std::sin (pi * x) / (pi * x);
    const auto amplitude = sinc / (1.0 - x * x);
    return amplitude * amplitude;
}

double smoothingWeight (double octavesAway)
{
    if (std::abs (octavesAway) >= 0.5 * smoothingOctaves)
        return 0.0;

    const auto c = std::cos (pi * octavesAway / smoothingOctaves);
    return c * c;
}

// How a range's points average their powers over time.
struct Averaging
{
    float steady, recent; // the share of each new power in the steady and in the short average
    int transformsToFollow;
};

// A point's power averaged over time: at length while it holds steady, so that noise reads smooth, and as
// the short average until that one has settled once it strays far from the steady one, so that a sound
// that stops or starts shows within a transform's length.
class PointAverage
{
public:
    float value() const noexcept { return steady; }

    void start (float power) noexcept { steady = recent = power; }

    void add (float power, const Averaging& averaging) noexcept
    {
        steady += averaging.steady * (power - steady);
        recent += averaging.recent * (power - recent);

        if (recent > steady * strayRatio || recent * strayRatio < steady)
            transformsToFollow = averaging.transformsToFollow;

        if (transformsToFollow > 0)
        {
            steady = recent;
            --transformsToFollow;
        }
    }

private:
    float steady = 0.0f, recent = 0.0f;
    int transformsToFollow = 0;
};
} // namespace

// One range of frequencies and its own transform.
class StreamSpectrum::Range
{
public:
    Range (const RangeDesign& design, double sampleRate, int numChannels, size_t firstPointToUse, size_t endPointToUse)
        : firstPoint (firstPointToUse),
          endPoint (endPointToUse)
    {
        const auto factor = decimationFor (sampleRate, design.slowestRate);
        const auto rate = sampleRate / factor;
        length = juce::nextPowerOfTwo (juce::roundToInt (rate * design.transformSeconds));
        fft = std::make_unique<juce::dsp::FFT> (juce::roundToInt (std::log2 (length)));
        hop = juce::jmax (1, juce::roundToInt (rate * design.secondsPerHop));
        averaging = { shareOfEachTransform (rate, design.averagingSeconds), shareOfEachTransform (rate, shortAveragingSeconds),
                      juce::roundToInt ((length + rate * settlingSeconds) / hop) };
        averages.resize (endPoint - firstPoint);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            decimators.emplace_back (factor);
            histories.emplace_back (static_cast<size_t> (2 * length), 0.0f);
        }

        for (int n = 0; n < length; ++n)
            window.push_back (static_cast<float> (0.5 - 0.5 * std::cos (2.0 * pi * n / length)));

        frame.resize (static_cast<size_t> (length));
        transformed.resize (static_cast<size_t> (length));
        binPowers.resize (static_cast<size_t> (length / 2));
        weighPoints (rate / length);
    }

    int transforms() const noexcept { return made; }

    void push (const float* const* channels, int numSamples, Powers& averaged)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            auto produced = false;

            for (size_t channel = 0; channel < decimators.size(); ++channel)
            {
                float sample = 0.0f;

                if (! decimators[channel].push (channels[channel][i], sample))
                    continue;

                auto& history = histories[channel];
                history[written] = history[written + static_cast<size_t> (length)] = sample;
                produced = true;
            }

            if (! produced)
                continue;

            written = (written + 1) % static_cast<size_t> (length);
            filled = juce::jmin (filled + 1, length);

            if (++sinceTransform >= hop && filled == length)
            {
                sinceTransform = 0;
                transform (averaged);
            }
        }
    }

private:
    // The share of each transform's power in an average of this time constant.
    float shareOfEachTransform (double rate, double averagingSeconds) const
    {
        return static_cast<float> (1.0 - std::exp (-hop / (rate * averagingSeconds)));
    }

    // Each point's bins and weights, scaled so that a sine on the point reads its own power.
    void weighPoints (double binHz)
    {
        for (auto point = firstPoint; point < endPoint; ++point)
        {
            const auto centreHz = static_cast<double> (SpectrumGrid::frequencyOf (static_cast<float> (point)));
            const auto lowestBin = juce::jmax (1, static_cast<int> (std::ceil (centreHz * std::exp2 (-0.5 * smoothingOctaves) / binHz)));
            const auto highestBin = juce::jmin (length / 2 - 1, static_cast<int> (std::floor (centreHz * std::exp2 (0.5 * smoothingOctaves) / binHz)));
            Weights weights { static_cast<size_t> (lowestBin), {} };
            double sineResponse = 0.0;

            for (auto bin = lowestBin; bin <= highestBin; ++bin)
            {
                const auto weight = smoothingWeight (std::log2 (bin * binHz / centreHz));
                weights.values.push_back (weight);
                sineResponse += weight * hannPowerAt (bin - centreHz / binHz);
            }

            for (auto& weight : weights.values)
                weight /= juce::jmax (sineResponse, 1.0e-12);

            pointWeights.push_back (std::move (weights));
        }
    }

    void transform (Powers& averaged)
    {
        // The history's oldest sample lies where the next is written.
        const auto& left = histories.front();
        const auto& right = histories.back();

        // Two real channels share one complex transform, the right as the imaginary part.
        for (size_t n = 0; n < frame.size(); ++n)
        {
            const auto l = left[written + n];
            const auto r = histories.size() > 1 ? right[written + n] : 0.0f;
            frame[n] = { window[n] * l, window[n] * r };
        }

        fft->perform (frame.data(), transformed.data(), false);
        measureBins();

        for (auto point = firstPoint; point < endPoint; ++point)
        {
            const auto& weights = pointWeights[point - firstPoint];
            double sum = 0.0;

            for (size_t i = 0; i < weights.values.size(); ++i)
                sum += weights.values[i] * binPowers[weights.firstBin + i];

            auto& average = averages[point - firstPoint];

            if (made == 0)
                average.start (static_cast<float> (sum));
            else
                average.add (static_cast<float> (sum), averaging);

            averaged[point] = average.value();
        }

        ++made;
    }

    // The mean power of the channels in each bin, one for a sine of amplitude one on it: the bins of two
    // channels in one transform lie at k and at its mirror.
    void measureBins()
    {
        const auto scale = 1.0 / (static_cast<double> (decimators.size()) * 2.0 * std::pow (length / 4.0, 2.0));

        for (size_t k = 1; k < binPowers.size(); ++k)
        {
            const auto mirror = transformed[static_cast<size_t> (length) - k];
            binPowers[k] = scale * (std::norm (std::complex<double> (transformed[k])) + std::norm (std::complex<double> (mirror)));
        }
    }

    struct Weights
    {
        size_t firstBin;
        std::vector<double> values;
    };

    size_t firstPoint, endPoint;
    int length = 0;
    int hop = 1;
    Averaging averaging {};
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<Decimator> decimators;
    std::vector<std::vector<float>> histories;
    std::vector<float> window;
    std::vector<std::complex<float>> frame, transformed;
    std::vector<double> binPowers;
    std::vector<Weights> pointWeights;
    std::vector<PointAverage> averages;
    size_t written = 0;
    int filled = 0;
    int sinceTransform = 0;
    int made = 0;
};

// Above half the rate a stream holds nothing: those points are left out, at zero.
StreamSpectrum::StreamSpectrum (double sampleRate, int numChannels) : channels (juce::jlimit (1, 2, numChannels))
{
    const auto analysed = SpectrumGrid::pointsBelow (0.5 * sampleRate);

    for (size_t r = 0; r < designs.size(); ++r)
    {
        const auto first = SpectrumGrid::pointsBelow (designs[r].lowestHz);
        const auto end = r + 1 < designs.size() ? SpectrumGrid::pointsBelow (designs[r + 1].lowestHz) : SpectrumGrid::size;
        ranges.push_back (std::make_unique<Range> (designs[r], sampleRate, channels, std::min (first, analysed), std::min (end, analysed)));
    }
}

StreamSpectrum::~StreamSpectrum() = default;

void StreamSpectrum::push (const float* const* channelSamples, int numSamples)
{
    for (auto& range : ranges)
        range->push (channelSamples, numSamples, averaged);
}

std::vector<int> StreamSpectrum::transformCounts() const
{
    std::vector<int> counts;

    for (const auto& range : ranges)
        counts.push_back (range->transforms());

    return counts;
}

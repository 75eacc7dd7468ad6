/*
 * Drives AudioAnalyzer with blocks of samples and reads back its published spectrum. The tests pin
 * down when a frame of fftSize samples gets published and that its magnitudes match a directly
 * computed Hann-windowed DFT. They also check how often the spectrum refreshes, how channels
 * combine as mean power even when a block brings fewer channels, and that reset drops a partial
 * frame.
 */
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <numeric>

using namespace engine_test;

namespace
{
constexpr int frameSize = AudioAnalyzer::fftSize;

bool isSilent (const std::vector<float>& spectrum)
{
    return std::all_of (spectrum.begin(), spectrum.end(), [] (float v) { return v == 0.0f; });
}

// |sum w[n] x[n] e^(-2 pi i k n / N)| with the normalised Hann table built directly.
std::vector<double> directDft (const std::vector<float>& frame)
{
    // The symmetric Hann window, dividing by N − 1 and computed in float before widening.
    std::vector<double> window (frame.size());
    double windowSum = 0.0;

    for (size_t n = 0; n < frame.size(); ++n)
    {
        const auto cosine = std::cos (2.0f * juce::MathConstants<float>::pi * static_cast<float> (n) / static_cast<float> (frame.size() - 1));
        window[n] = static_cast<double> (0.5f - 0.5f * cosine);
        windowSum += window[n];
    }

    std::vector<double> magnitudes (frame.size() / 2);

    for (size_t k = 0; k < magnitudes.size(); ++k)
    {
        std::complex<double> sum;

        // Scaling by N / sum(w) makes a constant 1 read exactly N at bin 0, for example 2048 for
        // 2048 samples. Taking k n mod N keeps each angle within one turn, so large products lose
        // no precision. Only bins below N/2 are kept.
        for (size_t n = 0; n < frame.size(); ++n)
            sum += window[n] * static_cast<double> (frame.size()) / windowSum * frame[n]
                 * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * static_cast<double> ((k * n) % frame.size()) / static_cast<double> (frame.size()));

        magnitudes[k] = std::abs (sum);
    }

    return magnitudes;
}

void feed (AudioAnalyzer& analyzer, const std::vector<float>& samples)
{
    juce::AudioBuffer<float> buffer (1, static_cast<int> (samples.size()));
    buffer.copyFrom (0, 0, samples.data(), static_cast<int> (samples.size()));
    analyzer.analyzeBlock (buffer);
}

std::vector<float> noise (int size, unsigned seed)
{
    // A fixed seed, so each run feeds the same samples.
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    std::vector<float> samples (static_cast<size_t> (size));
    std::generate (samples.begin(), samples.end(), [&] { return sample (random); });
    return samples;
}
} // namespace

TEST (AudioAnalyzer, PublishesAFrameWhenTheNextSampleArrives)
{
    AudioAnalyzer analyzer;
    const auto frame = noise (frameSize, 1);

    // A full frame publishes nothing by itself, and neither does an empty block. Only the next
    // sample triggers publication, and its value, 0.5 here, is not part of the frame being
    // compared.
    feed (analyzer, frame);
    EXPECT_TRUE (isSilent (spectrumOf (analyzer)));

    feed (analyzer, {});
    EXPECT_TRUE (isSilent (spectrumOf (analyzer)));

    feed (analyzer, { 0.5f });
    const auto published = spectrumOf (analyzer);
    const auto expected = directDft (frame);
    // One absolute tolerance for all bins, 1e-7 of the summed magnitudes, rather than a bound
    // relative to each bin.
    const auto bound = 1.0e-7 * std::accumulate (expected.begin(), expected.end(), 0.0);

    for (size_t k = 0; k < expected.size(); ++k)
        ASSERT_NEAR (published[k], expected[k], bound) << "bin " << k;
}

TEST (AudioAnalyzer, MatchesKnownMagnitudes)
{
    struct Case
    {
        const char* name;
        std::function<float (int)> signal;
        size_t bin;
        double expected;
    };

    // With the Hann window a constant reads N = 2048 at bin 0 and half that at bin 1. A unit sine
    // centred on bin 43 reads N/2 = 1024 there and 512 in the next bin.
    const Case cases[] = {
        { "constant at bin 0", [] (int) { return 1.0f; }, 0, 2048.0 },
        { "constant at bin 1", [] (int) { return 1.0f; }, 1, 1024.0 },
        { "sine of bin 43", [] (int n) { return static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 43.0 * n / frameSize)); }, 43, 1024.0 },
        { "sine of bin 43 at bin 44", [] (int n) { return static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 43.0 * n / frameSize)); }, 44, 512.0 },
    };

    for (const auto& testCase : cases)
    {
        AudioAnalyzer analyzer;
        // One extra sample so the frame gets published.
        std::vector<float> frame (frameSize + 1);

        for (int n = 0; n < frameSize + 1; ++n)
            frame[static_cast<size_t> (n)] = testCase.signal (n);

        feed (analyzer, frame);
        EXPECT_NEAR (analyzer.spectrum[testCase.bin].load(), testCase.expected, testCase.expected * 0.01) << testCase.name;
    }
}

TEST (AudioAnalyzer, RefreshesOnceEveryFourBlocksOf512)
{
    AudioAnalyzer analyzer;
    const auto samples = noise (512 * 13, 2);
    std::vector<int> refreshedAt;
    auto previous = spectrumOf (analyzer);

    for (int block = 1; block <= 13; ++block)
    {
        feed (analyzer, { samples.begin() + (block - 1) * 512, samples.begin() + block * 512 });

        if (const auto current = spectrumOf (analyzer); current != previous)
        {
            refreshedAt.push_back (block);
            previous = current;
        }
    }

    // The first frame is complete after four blocks of 512 and is published on block 5's first
    // sample; later frames follow every four blocks, at 9 and 13.
    EXPECT_EQ (refreshedAt, (std::vector<int> { 5, 9, 13 }));
}

// The mean power of the channels per bin: a source on both sides reads as on one channel alone,
// on one side of two 3 dB lower, whichever side it is on.
TEST (AudioAnalyzer, ShowsTheMeanPowerOfEveryChannel)
{
    struct Case
    {
        const char* name;
        int preparedChannels;
        std::vector<int> channelsWithTheSource;
        int bufferChannels;
        double expectedGain;
    };

    // With the source on one of two channels the power halves, so magnitudes scale by sqrt(0.5),
    // about 0.707. A stereo-prepared analyzer given mono averages over the one channel the buffer
    // brought. A mono-prepared analyzer given stereo uses only channel 0, so a source on the right
    // alone reads zero.
    const Case cases[] = {
        { "stereo, centred", 2, { 0, 1 }, 2, 1.0 },
        { "stereo, left only", 2, { 0 }, 2, std::sqrt (0.5) },
        { "stereo, right only", 2, { 1 }, 2, std::sqrt (0.5) },
        { "three channels, one", 3, { 2 }, 3, std::sqrt (1.0 / 3.0) },
        { "prepared for stereo, given mono", 2, { 0 }, 1, 1.0 },
        { "prepared for mono, given stereo", 1, { 0, 1 }, 2, 1.0 },
        { "prepared for mono, right only", 1, { 1 }, 2, 0.0 },
    };

    // One reference spectrum from a mono analyzer, which each case scales by its expected gain.
    const auto frame = noise (frameSize + 1, 3);
    AudioAnalyzer mono;
    mono.prepare (1);
    feed (mono, frame);
    const auto monoSpectrum = spectrumOf (mono);

    for (const auto& testCase : cases)
    {
        AudioAnalyzer analyzer;
        analyzer.prepare (testCase.preparedChannels);
        juce::AudioBuffer<float> buffer (testCase.bufferChannels, frameSize + 1);
        buffer.clear();

        for (const auto channel : testCase.channelsWithTheSource)
            buffer.copyFrom (channel, 0, frame.data(), frameSize + 1);

        analyzer.analyzeBlock (buffer);
        const auto published = spectrumOf (analyzer);

        for (size_t k = 0; k < published.size(); ++k)
            ASSERT_NEAR (published[k], monoSpectrum[k] * testCase.expectedGain, 1.0e-5 * monoSpectrum[k]) << testCase.name << ", bin " << k;
    }
}

// A block with fewer channels leaves the others of its frame unfilled, so the frame is the mean of
// the channels that every block brought.
TEST (AudioAnalyzer, AFrameHoldsOnlyTheChannelsEveryBlockBrought)
{
    const auto frame = noise (frameSize + 1, 6);

    AudioAnalyzer mono;
    mono.prepare (1);
    feed (mono, frame);

    AudioAnalyzer analyzer;
    analyzer.prepare (2);

    // The first half arrives on both channels and the rest on channel 0 only, so channel 1's half
    // frame must be left out rather than averaged in as silence.
    const auto half = frameSize / 2;
    juce::AudioBuffer<float> stereo (2, half), single (1, frameSize + 1 - half);
    stereo.clear();
    stereo.copyFrom (0, 0, frame.data(), half);
    stereo.copyFrom (1, 0, frame.data(), half);
    single.copyFrom (0, 0, frame.data() + half, frameSize + 1 - half);
    analyzer.analyzeBlock (stereo);
    analyzer.analyzeBlock (single);

    const auto expected = spectrumOf (mono);
    const auto published = spectrumOf (analyzer);

    for (size_t k = 0; k < expected.size(); ++k)
        ASSERT_NEAR (published[k], expected[k], 1.0e-5 * expected[k]) << "bin " << k;
}

TEST (AudioAnalyzer, ResetDiscardsTheFrameInProgress)
{
    const auto frame = noise (frameSize + 1, 4);

    AudioAnalyzer fresh, interrupted;
    feed (fresh, frame);
    // 1000 samples, fewer than a frame, so nothing is published before the reset.
    feed (interrupted, noise (1000, 5));
    interrupted.reset();
    EXPECT_TRUE (isSilent (spectrumOf (interrupted)));

    feed (interrupted, frame);
    // Exact equality shows that no sample from before the reset reaches the new frame.
    EXPECT_EQ (spectrumOf (interrupted), spectrumOf (fresh));
}

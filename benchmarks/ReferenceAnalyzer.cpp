#include "ReferenceAnalyzer.h"

// Before a host prepares it, the analyser reads the plug-in's stereo input.
ReferenceAnalyzer::ReferenceAnalyzer()
{
    prepare (2);
}

void ReferenceAnalyzer::prepare (int numChannels)
{
    preparedChannels = juce::jmax (0, numChannels);
    fifos.assign (static_cast<size_t> (preparedChannels * fftSize), 0.0f);
    reset();
}

void ReferenceAnalyzer::reset()
{
    for (auto& value : spectrum)
        value.store (0.0f, std::memory_order_relaxed);

    std::fill (fifos.begin(), fifos.end(), 0.0f);
    fftData.fill (0.0f);
    channelsInFrame = preparedChannels;
    fifoIndex = 0;
}

float* ReferenceAnalyzer::fifoOf (int channel) noexcept
{
    return fifos.data() + static_cast<size_t> (channel * fftSize);
}

// A full FIFO is analysed when the next sample arrives, which then starts the next frame. A frame
// holds only the channels that every one of its blocks brought.
void ReferenceAnalyzer::analyzeBlock (const juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);

    if (numChannels == 0)
        return;

    for (int done = 0; done < buffer.getNumSamples();)
    {
        if (fifoIndex == fftSize)
        {
            computeSpectrum();
            fifoIndex = 0;
            channelsInFrame = preparedChannels;
        }

        const auto count = juce::jmin (buffer.getNumSamples() - done, fftSize - fifoIndex);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel, done);
            std::copy (samples, samples + count, fifoOf (channel) + fifoIndex);
        }

        channelsInFrame = juce::jmin (channelsInFrame, numChannels);
        fifoIndex += count;
        done += count;
    }
}

// The power is that of FFT::performFrequencyOnlyForwardTransform, computed only for the bins that
// are published, through double precision so that no square can overflow.
void ReferenceAnalyzer::addPowerOf (const float* frame)
{
    std::copy (frame, frame + fftSize, fftData.begin());
    std::fill (fftData.begin() + fftSize, fftData.end(), 0.0f);
    window.multiplyWithWindowingTable (fftData.data(), static_cast<size_t> (fftSize));
    fft.performRealOnlyForwardTransform (fftData.data(), true);

    for (size_t k = 0; k < powerSum.size(); ++k)
    {
        const auto re = static_cast<double> (fftData[2 * k]);
        const auto im = static_cast<double> (fftData[2 * k + 1]);
        powerSum[k] += re * re + im * im;
    }
}

void ReferenceAnalyzer::computeSpectrum()
{
    powerSum.fill (0.0);

    for (int channel = 0; channel < channelsInFrame; ++channel)
        addPowerOf (fifoOf (channel));

    for (size_t k = 0; k < powerSum.size(); ++k)
        spectrum[k].store (static_cast<float> (std::sqrt (powerSum[k] / static_cast<double> (channelsInFrame))), std::memory_order_relaxed);
}

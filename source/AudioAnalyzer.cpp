/*
 * Collects samples from channel 0 of each block into a fifo and, once the fifo is full and another
 * sample arrives, windows a copy, zero-pads the rest of fftData and runs a magnitude-only FFT. The
 * first spectrum.size() bins are published as relaxed atomics for another thread to read. reset
 * clears the fifo, the work buffer and the published bins.
 */
#include "AudioAnalyzer.h"

AudioAnalyzer::AudioAnalyzer()
{
    reset();
}

void AudioAnalyzer::reset()
{
    for (auto& value : spectrum)
        value.store (0.0f, std::memory_order_relaxed);

    fifo.fill (0.0f);
    fftData.fill (0.0f);
    fifoIndex = 0;
}

void AudioAnalyzer::analyzeBlock (const juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() == 0 || buffer.getNumSamples() == 0)
        return;

    const auto* samples = buffer.getReadPointer (0);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        pushSample (samples[i]);
}

void AudioAnalyzer::pushSample (float sample)
{
    // The spectrum of a full fifo is computed only when the next sample arrives.
    if (fifoIndex == fftSize)
    {
        computeSpectrum();
        fifoIndex = 0;
    }

    fifo[static_cast<size_t> (fifoIndex++)] = sample;
}

void AudioAnalyzer::computeSpectrum()
{
    std::copy (fifo.begin(), fifo.end(), fftData.begin());
    std::fill (fftData.begin() + fftSize, fftData.end(), 0.0f);
    window.multiplyWithWindowingTable (fftData.data(), static_cast<size_t> (fftSize));
    fft.performFrequencyOnlyForwardTransform (fftData.data());

    for (size_t k = 0; k < spectrum.size(); ++k)
        spectrum[k].store (fftData[k], std::memory_order_relaxed);
}

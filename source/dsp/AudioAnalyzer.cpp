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

// A full FIFO is analysed when the next sample arrives, which then starts the next frame.
void AudioAnalyzer::analyzeBlock (const juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() == 0)
        return;

    const auto* samples = buffer.getReadPointer (0);

    for (int done = 0; done < buffer.getNumSamples();)
    {
        if (fifoIndex == fftSize)
        {
            computeSpectrum();
            fifoIndex = 0;
        }

        const auto count = juce::jmin (buffer.getNumSamples() - done, fftSize - fifoIndex);
        std::copy (samples + done, samples + done + count, fifo.begin() + fifoIndex);
        fifoIndex += count;
        done += count;
    }
}

// The magnitudes are those of FFT::performFrequencyOnlyForwardTransform, computed only for the
// bins that are published, through double precision so that no square can overflow.
void AudioAnalyzer::computeSpectrum()
{
    std::copy (fifo.begin(), fifo.end(), fftData.begin());
    std::fill (fftData.begin() + fftSize, fftData.end(), 0.0f);
    window.multiplyWithWindowingTable (fftData.data(), static_cast<size_t> (fftSize));
    fft.performRealOnlyForwardTransform (fftData.data(), true);

    for (size_t k = 0; k < spectrum.size(); ++k)
    {
        const auto re = static_cast<double> (fftData[2 * k]);
        const auto im = static_cast<double> (fftData[2 * k + 1]);
        spectrum[k].store (static_cast<float> (std::sqrt (re * re + im * im)), std::memory_order_relaxed);
    }
}

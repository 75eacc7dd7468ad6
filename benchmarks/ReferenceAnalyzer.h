#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

// The analyser as it was before the spectra left the audio thread: one 2048-point transform of the
// input on the audio thread, published as the channels' mean power per bin.
class ReferenceAnalyzer
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int spectrumSize = fftSize / 2;

    ReferenceAnalyzer();

    // Sizes the analyser for this many channels and resets it; not on the audio thread.
    void prepare (int numChannels);

    void reset();

    // Analyses the buffer's first channels, as many as prepared.
    void analyzeBlock (const juce::AudioBuffer<float>& buffer);

    // Written by the audio thread, read by the editor: each value passes whole, relaxed.
    std::array<std::atomic<float>, spectrumSize> spectrum;

private:
    float* fifoOf (int channel) noexcept;
    void addPowerOf (const float* frame);
    void computeSpectrum();

    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { static_cast<size_t> (fftSize), juce::dsp::WindowingFunction<float>::hann, true };
    std::vector<float> fifos;
    int preparedChannels = 0;
    int channelsInFrame = 0;
    alignas (64) std::array<float, 2 * fftSize> fftData {};
    std::array<double, spectrumSize> powerSum {};
    int fifoIndex = 0;

    JUCE_DECLARE_NON_COPYABLE (ReferenceAnalyzer)
};

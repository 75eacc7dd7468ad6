/*
 * Gathers incoming audio into a buffer of fftSize samples for a Hann-windowed FFT, and publishes a
 * spectrum through per-bin atomics that another thread can read.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

class AudioAnalyzer
{
public:
    static constexpr int fftOrder = 11;
    // 2^11 gives 2048 samples per transform, and spectrumSize keeps the 1024 bins below half the
    // rate.
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int spectrumSize = fftSize / 2;

    AudioAnalyzer();

    void reset();
    void analyzeBlock (const juce::AudioBuffer<float>& buffer);

    // Written by the audio thread, read by the editor: each value passes whole, relaxed.
    std::array<std::atomic<float>, spectrumSize> spectrum;

private:
    void computeSpectrum();

    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { static_cast<size_t> (fftSize), juce::dsp::WindowingFunction<float>::hann, true };
    std::array<float, fftSize> fifo {};
    // Twice fftSize, because JUCE's in-place FFT works on a buffer of that length.
    alignas (64) std::array<float, 2 * fftSize> fftData {};
    int fifoIndex = 0;

    JUCE_DECLARE_NON_COPYABLE (AudioAnalyzer)
};

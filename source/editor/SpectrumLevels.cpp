#include "SpectrumLevels.h"

#include <cmath>

namespace
{
constexpr float smoothing = 0.12f;
constexpr float peakFall = 0.998f;
constexpr float signalFloorDb = -90.0f;

float decibelsOf (float magnitude)
{
    // Relative to full scale: a full-scale sine centred on a bin reads 0 dB.
    const auto relative = magnitude / (0.5f * static_cast<float> (AudioAnalyzer::fftSize));
    return relative > 0.0001f ? 20.0f * std::log10 (relative) : -120.0f;
}
} // namespace

void SpectrumLevels::update (const AudioAnalyzer& analyzer)
{
    signal = false;

    for (size_t i = 0; i < numBins; ++i)
    {
        const auto db = decibelsOf (analyzer.spectrum[i].load (std::memory_order_relaxed));
        const auto level = juce::jlimit (0.0f, 1.0f, (db + 100.0f) / 100.0f);

        auto& smoothed = smoothedLevels[i];
        smoothed += (level - smoothed) * smoothing;

        auto& peak = peakLevels[i];
        peak = smoothed > peak ? smoothed : peak * peakFall;

        signal = signal || db > signalFloorDb;
    }
}

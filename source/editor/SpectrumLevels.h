#pragma once

#include "dsp/AudioAnalyzer.h"

#include <array>

// The analyser's spectrum as the display shows it, bin by bin: a level from 0 (-100 dB) to 1 (0 dB)
// smoothed from tick to tick, a peak that holds and falls slowly, and whether any signal is there.
class SpectrumLevels
{
public:
    static constexpr int numBins = AudioAnalyzer::spectrumSize;
    using Levels = std::array<float, numBins>;

    // One tick of the display: reads every bin of the analyser's latest spectrum.
    void update (const AudioAnalyzer&);

    const Levels& smoothed() const noexcept { return smoothedLevels; }
    const Levels& peaks() const noexcept { return peakLevels; }
    bool hasSignal() const noexcept { return signal; }

private:
    Levels smoothedLevels {};
    Levels peakLevels {};
    bool signal = false;
};

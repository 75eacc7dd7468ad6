#pragma once

#include "dsp/SpectrumAnalysis.h"

#include <array>

// The analysis's spectra as the display follows them, point by point of the grid, in decibels relative
// to a full-scale sine: the latest of each, a peak that holds and falls slowly, whether any signal is
// there, and how many points the analysis reads.
class SpectrumLevels
{
public:
    using Levels = std::array<float, SpectrumGrid::size>;

    // Below any level the display shows: what silence reads.
    static constexpr float silenceDb = -200.0f;

    struct Stream
    {
        Levels latest, peaks;
    };

    SpectrumLevels();

    // One tick of the display: reads every point of the analysis's latest spectra.
    void update (const SpectrumAnalysis&);

    const Stream& input() const noexcept { return inputLevels; }
    const Stream& output() const noexcept { return outputLevels; }
    bool hasSignal() const noexcept { return signal; }

    // The points below half the rate, from the lowest: those above hold no spectrum.
    size_t analysedPoints() const noexcept { return analysed; }

private:
    void follow (const SpectrumAnalysis::Published&, Stream&);

    Stream inputLevels, outputLevels;
    bool signal = false;
    size_t analysed = SpectrumGrid::size;
};

/*
 * Each update reads the analysis's published power at every grid point and converts it to
 * decibels. It keeps the latest value and lets the held peak fall. The signal flag is raised when
 * any point of either stream is above −90 dB.
 */
#include "SpectrumLevels.h"

#include <cmath>

namespace
{
// At sixty ticks a second the peak falls 12 dB a second.
constexpr float peakFallDb = 0.2f;
constexpr float signalFloorDb = -90.0f;

float decibelsOf (float power)
{
    // A power of 1 gives 0 dB and 0.01 gives −20 dB; zero, negative or very small powers read as
    // silenceDb.
    return power > 0.0f ? juce::jmax (SpectrumLevels::silenceDb, 10.0f * std::log10 (power)) : SpectrumLevels::silenceDb;
}
} // namespace

SpectrumLevels::SpectrumLevels()
{
    for (auto* stream : { &inputLevels, &outputLevels })
    {
        // Starting at silence means the first reading sets the peaks.
        stream->latest.fill (silenceDb);
        stream->peaks.fill (silenceDb);
    }
}

void SpectrumLevels::update (const SpectrumAnalysis& analysis)
{
    // The flag is cleared here so that it reflects only this tick; both follow calls OR into it.
    signal = false;
    analysed = analysis.analysedPoints.load (std::memory_order_relaxed);
    follow (analysis.input, inputLevels);
    follow (analysis.output, outputLevels);
}

void SpectrumLevels::follow (const SpectrumAnalysis::Published& published, Stream& stream)
{
    for (size_t i = 0; i < SpectrumGrid::size; ++i)
    {
        const auto db = decibelsOf (published[i].load (std::memory_order_relaxed));
        stream.latest[i] = db;
        // A peak at −10 dB followed by a new reading of −30 dB becomes −10.2 dB.
        stream.peaks[i] = juce::jmax (db, stream.peaks[i] - peakFallDb);
        signal = signal || db > signalFloorDb;
    }
}

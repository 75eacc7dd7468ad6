#pragma once

#include "SpectrumLevels.h"
#include "SpectrumTrace.h"
#include "model/DisplayChoices.h"

#include <vector>

// The spectra as the plot shows them, one entry per pixel column of the plot, left to right: the
// frequency at the column's centre and, for each shown spectrum, its level and held peak there in
// decibels relative to a full-scale sine, tilted by the chosen slope around 1 kHz, with where the lines
// through them cross the column. A spectrum not shown has no entries, nor has any while there is no
// signal, and a shown one none past the last point the analysis reads, so nothing above half the rate.
class SpectrumColumns
{
public:
    using Crossings = std::vector<SpectrumTrace::Crossing>;

    struct Stream
    {
        std::vector<float> levelDb, peakDb;
        Crossings line, peaks;
    };

    // The columns of this plot as these choices show them: where each reads the grid, and its tilt,
    // stay until the next layout.
    SpectrumColumns (const PlotGeometry&, const DisplayChoices&);

    // Reads the levels at each column.
    void read (const SpectrumLevels&);

    // The first pixel column's x in the editor.
    int firstColumn() const noexcept { return trace.columns().getStart(); }
    const std::vector<float>& frequencies() const noexcept { return frequencyHz; }
    const Stream& input() const noexcept { return inputColumns; }
    const Stream& output() const noexcept { return outputColumns; }
    bool hasSignal() const noexcept { return signal; }

private:
    void readStream (const SpectrumLevels::Stream&, size_t count, Stream&) const;

    SpectrumTrace trace;
    bool showsInput, showsOutput;
    std::vector<float> frequencyHz, points, tilts;
    Stream inputColumns, outputColumns;
    bool signal = false;
};

// The columns as text, one line per column after a header line, `frequency_hz,input_db,output_db`, a
// field left empty where that spectrum is not shown: not chosen, above half the rate, or no signal there
// at all.
juce::String csvOf (const SpectrumColumns&);

#pragma once

#include "PlotGeometry.h"
#include "SpectrumLevels.h"
#include "model/DisplayChoices.h"

#include <vector>

// The spectra as the plot shows them, one entry per pixel column of the plot, left to right: the
// frequency at the column's centre, and each shown spectrum's level there in decibels relative to a
// full-scale sine, tilted by the chosen slope around 1 kHz. A spectrum not shown has no entries, and a
// shown one none past the last point the analysis reads, so nothing above half the rate.
struct SpectrumColumns
{
    // The first pixel column's x in the editor.
    int firstColumn = 0;
    std::vector<float> frequencyHz;
    std::vector<float> inputDb, outputDb;
    std::vector<float> inputPeakDb, outputPeakDb;
    bool hasSignal = false;

    // Reads the levels at each column of this plot as these choices show them.
    void read (const SpectrumLevels&, const PlotGeometry&, const DisplayChoices&);
};

// The columns as text, one line per column after a header line, `frequency_hz,input_db,output_db`, a
// field left empty where that spectrum is not shown: not chosen, above half the rate, or no signal there
// at all.
juce::String csvOf (const SpectrumColumns&);

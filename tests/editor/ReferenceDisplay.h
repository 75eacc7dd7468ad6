#pragma once

#include "editor/SpectrumLevels.h"
#include "model/Band.h"
#include "model/DisplayChoices.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The editor's picture drawn the plain way, step by step and from scratch on every paint,
// to hold the editor's cached drawing against.
struct ReferenceDisplay
{
    int width = 800;
    int height = 500;
    double sampleRate = 44100.0;
    std::vector<Band> bands;
    bool disengaged = false, hostBypass = false;
    DisplayChoices::Spectra spectra = DisplayChoices::Spectra::both;
    SpectrumLevels levels;

    void tick (const SpectrumAnalysis& analysis) { levels.update (analysis); }
    void paint (juce::Graphics&) const;
};

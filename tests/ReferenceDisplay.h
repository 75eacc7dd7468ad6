#pragma once

#include "plugin/QavoProcessor.h"

#include <array>
#include <vector>

// The editor's picture drawn the plain way, step by step and from scratch on every paint,
// to hold the editor's cached drawing against.
struct ReferenceDisplay
{
    int width = 800;
    int height = 500;
    double sampleRate = 44100.0;
    std::vector<QavoProcessor::EQBand> bands;
    std::array<float, 512> smoothedLevels {};
    std::array<float, 512> peakLevels {};
    bool hasSignal = false;

    void tick (const AudioAnalyzer&);
    void paint (juce::Graphics&) const;
};

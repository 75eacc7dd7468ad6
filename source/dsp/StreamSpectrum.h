#pragma once

#include "Decimator.h"
#include "SpectrumGrid.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <complex>
#include <memory>
#include <vector>

// The spectrum of one stream of up to two channels, as the mean power of its channels at each point of
// the grid, averaged over time. Each range of frequencies has a transform of its own length: long ones
// of a decimated signal in the bass, where notes lie a few hertz apart, short and frequent ones in the
// treble, where sounds come and go fast. Each point sums the bins within a fraction of an octave around
// it, weighted so that a sine there reads its own level: an amplitude of one reads 1, and a band of
// noise reads its power within that fraction of an octave, so pink noise reads level. A point above half
// the rate reads zero.
class StreamSpectrum
{
public:
    using Powers = std::array<float, SpectrumGrid::size>;

    StreamSpectrum (double sampleRate, int numChannels);
    ~StreamSpectrum();

    // Takes the next samples of each channel, and analyses every range whose next transform they complete.
    void push (const float* const* channels, int numSamples);

    const Powers& powers() const noexcept { return averaged; }

    // How many transforms each range has made: the bass's, the middle's, the treble's.
    std::vector<int> transformCounts() const;

private:
    class Range;

    std::vector<std::unique_ptr<Range>> ranges;
    int channels;
    Powers averaged {};
};

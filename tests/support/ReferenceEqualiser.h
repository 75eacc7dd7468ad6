#pragma once

#include "dsp/BandDesign.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace engine_test
{
// The equaliser written plainly: band after band, each slot's biquads in transposed direct form II in
// double precision, section after section over the whole block, on the channels its placement
// names, rounded to single precision once at the end. A mid or side band turns the first two channels
// into mid (L + R) / 2 and side (L - R) / 2 and back around itself; with one channel, and on channels
// beyond two, every band acts as stereo. What the chain must equal, to within rounding (see
// matchesReference). As the plug-in does, the filters run while disengaged too, leaving the signal dry.
class ReferenceEqualiser
{
public:
    explicit ReferenceEqualiser (int numChannels);

    // The first eight bands, designed for this rate; any band engages the equaliser. A band without
    // a design is out of the chain; the others play in order, each taking over the memories of the
    // band that played in its place among them, or starting from rest where it is too far from that
    // band for its memories.
    void setBands (const std::vector<Band>& bands, double sampleRate);

    void process (juce::AudioBuffer<float>& buffer);

    bool engaged = false;

private:
    struct Memory
    {
        double s1 = 0.0, s2 = 0.0;
    };

    using SlotMemories = std::array<Memory, maxSectionsPerBand>;

    static void filter (std::vector<double>& channelSamples, const BandSections& sections, SlotMemories& slotMemories);

    std::vector<std::pair<Band, BandSections>> heard;
    std::vector<std::array<SlotMemories, numHeardBands>> memories;
    std::vector<std::vector<double>> samples;
};

// The chain computes what the reference does, in the same order, so on most machines the two
// agree bit for bit; where the compiler fuses a multiply and an add they may differ in the last
// bits of a double, which rounding to single precision leaves at most one step of a float apart.
::testing::AssertionResult matchesReference (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected);
} // namespace engine_test

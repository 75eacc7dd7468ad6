#pragma once

#include <juce_core/juce_core.h>

// One band as the user sets it and as the host saves it; the filter it makes is designed
// from it separately, for the rate the host runs at.
struct Band
{
    // Named as the user sees them; the numbers are what a saved state holds.
    enum Shape : juce::int32
    {
        Bell = 0,
        LowShelf = 1,
        HighShelf = 2,
        LowCut = 3,
        HighCut = 4
    };

    // Which part of the stereo signal the band acts on: Mid is (L + R) / 2, Side (L - R) / 2. The numbers
    // are what a saved state holds.
    enum Placement : juce::int32
    {
        Stereo = 0,
        Left = 1,
        Right = 2,
        Mid = 3,
        Side = 4
    };

    float frequencyHz = 1000.0f;
    float gainDb = 0.0f;
    float q = 1.0f;
    juce::int32 shape = Bell;
    bool enabled = true;
    // In dB per octave; only a cut has one (BandShape says which), whatever the field holds.
    juce::int32 slopeDbPerOctave = 12;
    juce::int32 placement = Stereo;

    // A cut's filter has no gain: whatever the field holds, it acts at 0 dB (BandShape says which).
    bool usesGain() const noexcept;
    bool usesSlope() const noexcept;

    bool operator== (const Band& other) const noexcept
    {
        return juce::exactlyEqual (frequencyHz, other.frequencyHz) && juce::exactlyEqual (gainDb, other.gainDb)
            && juce::exactlyEqual (q, other.q) && shape == other.shape && enabled == other.enabled
            && slopeDbPerOctave == other.slopeDbPerOctave && placement == other.placement;
    }

    bool operator!= (const Band& other) const noexcept { return ! (*this == other); }
};

// Only this many bands at the head of the list are heard, each designed into a slot of the chain.
inline constexpr size_t numHeardBands = 8;

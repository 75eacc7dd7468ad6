#pragma once

#include "model/Band.h"
#include "model/BandRange.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

using BandSections = std::vector<juce::dsp::IIR::Coefficients<double>::Ptr>;

// A cut at its steepest takes a biquad section for each 12 dB per octave.
inline constexpr size_t maxSectionsPerBand = static_cast<size_t> (BandRange::slopesDbPerOctave.back() / 12);

// The biquad sections a band's slot filters with, one after another, at the given rate, in double
// precision; none when the slot stays unused. Any finite band gives a stable design, of its values
// held to the band range. A cut of n sections takes the Qs of a Butterworth filter of order 2n, the
// highest scaled by the band's Q over 0.7071: one section is designed at the band's Q itself, and at
// its frequency every slope stands at the band's Q, as the single section does.
BandSections designBand (const Band& band, double sampleRate);

// The gain of the sections in turn at this frequency.
double magnitudeOf (const BandSections& sections, double frequencyHz, double sampleRate);

// Whether a slot's memories, shaped by the design of `from`, suit the design of `to`: a small move
// of one shape of a single section on the same part of the signal, as a drag or a turn of the wheel makes. Memories
// left by a design far from the new one turn into a loud, slow transient, so after any other change the new design
// starts from rest; so does a band placed elsewhere, whose memories held another signal.
bool keepsMemoriesAcross (const Band& from, const Band& to) noexcept;

// The samples a biquad with these feedback terms takes, once what drives it changes, for its
// slowest pole's ringing to fall to 1/e (8.7 dB): 0 for a section without feedback.
double ringTimeConstant (double a1, double a2) noexcept;

// Sections ring one after another, so a band's filter takes as long as its sections together.
double ringTimeConstant (const BandSections& sections) noexcept;

// The longest the heard bands the range allows ring at this rate, every slot holding the
// longest-ringing band: the seconds until what they ring with once their input stops lies this many
// decibels below its peak.
double longestRingSeconds (double sampleRate, double decibels);

#pragma once

#include "Band.h"

#include <juce_dsp/juce_dsp.h>

// The biquad a band's slot filters with at the given rate, in double precision; null when the slot
// stays unused. Any finite band gives a stable design, of its values held to the band range.
juce::dsp::IIR::Coefficients<double>::Ptr designBand (const Band& band, double sampleRate);

// Whether a slot's memories, shaped by the design of `from`, suit the design of `to`: a small move
// of one shape, as a drag or a turn of the wheel makes. Memories left by a design far from the new
// one turn into a loud, slow transient, so after any other change the new design starts from rest.
bool keepsMemoriesAcross (const Band& from, const Band& to) noexcept;

// The samples a biquad with these feedback terms takes, once what drives it changes, for its
// slowest pole's ringing to fall to 1/e (8.7 dB): 0 for a section without feedback.
double ringTimeConstant (double a1, double a2) noexcept;

// The longest any band the range allows rings at this rate: the seconds until what it rings with
// once its input stops lies this many decibels below where it started.
double longestRingSeconds (double sampleRate, double decibels);

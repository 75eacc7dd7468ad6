#pragma once

#include "Band.h"

#include <juce_dsp/juce_dsp.h>

// The biquad a band's slot filters with at the given rate, in double precision; null when the slot
// stays bypassed. Any finite band gives a stable design, of its values held to the band range.
juce::dsp::IIR::Coefficients<double>::Ptr designBand (const Band& band, double sampleRate);

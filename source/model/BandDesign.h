#pragma once

#include "Band.h"

#include <juce_dsp/juce_dsp.h>

// The set a band's slot filters with at the given rate; null when the slot stays bypassed.
// Any finite band gives a stable design, of its values held to the band range.
juce::dsp::IIR::Coefficients<float>::Ptr designBand (const Band& band, double sampleRate);

#pragma once

#include "model/Band.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// A section: one band's designed biquad as the chain reads it, the normalised terms b0, b1, b2, a1,
// a2 of a juce::dsp::IIR::Coefficients<double>, the band they were designed from, and whether its
// slot is out of the chain.
struct FilterSection
{
    static FilterSection fromDesign (const Band& band, const juce::dsp::IIR::Coefficients<double>& design) noexcept
    {
        // Every maker the bands use designs a biquad.
        jassert (design.getFilterOrder() == 2);

        FilterSection section;
        section.band = band;
        section.unused = false;
        const auto* raw = design.getRawCoefficients();
        std::copy (raw, raw + section.terms.size(), section.terms.begin());
        return section;
    }

    std::array<double, 5> terms { 1.0, 0.0, 0.0, 0.0, 0.0 };
    Band band;
    bool unused = true;
};

// The cascade: the sections of the heard bands, slot 0 first, as the audio thread plays them.
using Cascade = std::array<FilterSection, numHeardBands>;

#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// One slot's biquad as the chain reads it: the normalised terms b0, b1, b2, a1, a2 of a
// juce::dsp::IIR::Coefficients<double>, and whether the slot is out of the chain.
struct FilterSection
{
    static constexpr int numSlots = 8;

    static FilterSection fromCoefficients (const juce::dsp::IIR::Coefficients<double>& coefficients) noexcept
    {
        // Every maker the bands use designs a biquad.
        jassert (coefficients.getFilterOrder() == 2);

        FilterSection section;
        section.bypassed = false;
        const auto* raw = coefficients.getRawCoefficients();
        std::copy (raw, raw + section.terms.size(), section.terms.begin());
        return section;
    }

    std::array<double, 5> terms { 1.0, 0.0, 0.0, 0.0, 0.0 };
    bool bypassed = true;
};

using ChainSettings = std::array<FilterSection, FilterSection::numSlots>;

#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// One slot's coefficient set as the chain reads it: the normalised terms of a
// juce::dsp::IIR::Coefficients<float> (b0, b1, a1 for order 1; b0, b1, b2, a1, a2
// for order 2) and the slot's bypass flag.
struct FilterSection
{
    static constexpr int numSlots = 8;

    static FilterSection fromCoefficients (const juce::dsp::IIR::Coefficients<float>& coefficients) noexcept
    {
        // Every maker the bands use designs a biquad.
        jassert (coefficients.getFilterOrder() <= 2);

        FilterSection section;
        section.order = static_cast<int> (coefficients.getFilterOrder());
        const auto* raw = coefficients.getRawCoefficients();
        const auto numTerms = juce::jmin (2 * coefficients.getFilterOrder() + 1, section.terms.size());

        for (size_t i = 0; i < numTerms; ++i)
            section.terms[i] = raw[i];

        return section;
    }

    // JUCE's default filter: first order, b0 = 1, passes the signal unchanged.
    int order = 1;
    std::array<float, 5> terms { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    bool bypassed = false;
};

using ChainSettings = std::array<FilterSection, FilterSection::numSlots>;

#pragma once

#include "model/BandDesign.h"

#include <array>

// A slot: one band's designed biquad sections as the chain reads them, each the normalised terms
// b0, b1, b2, a1, a2 of a juce::dsp::IIR::Coefficients<double>, the band they were designed from,
// and whether the slot is out of the chain.
struct FilterSlot
{
    using Terms = std::array<double, 5>;

    static FilterSlot fromDesign (const Band& band, const BandSections& design) noexcept
    {
        jassert (! design.empty() && design.size() <= maxSectionsPerBand);

        FilterSlot slot;
        slot.band = band;
        slot.unused = false;
        slot.numSections = juce::jmin (design.size(), maxSectionsPerBand);

        for (size_t i = 0; i < slot.numSections; ++i)
        {
            // Every maker the bands use designs a biquad.
            jassert (design[i]->getFilterOrder() == 2);
            const auto* raw = design[i]->getRawCoefficients();
            std::copy (raw, raw + Terms().size(), slot.sections[i].begin());
        }

        return slot;
    }

    // Sections ring one after another, so the slot takes as long as its sections together.
    double ringTimeConstant() const noexcept
    {
        auto sum = 0.0;

        for (size_t i = 0; i < numSections; ++i)
            sum += ::ringTimeConstant (sections[i][3], sections[i][4]);

        return sum;
    }

    std::array<Terms, maxSectionsPerBand> sections {};
    size_t numSections = 0;
    Band band;
    bool unused = true;
};

// The cascade: the slots of the heard bands, slot 0 first, as the audio thread plays them.
using Cascade = std::array<FilterSlot, numHeardBands>;

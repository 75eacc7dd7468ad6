#pragma once

#include "BandDesign.h"
#include "model/BandPlacement.h"

#include <array>
#include <complex>

// A slot: one band's designed biquad sections as the chain reads them, each the normalised terms
// b0, b1, b2, a1, a2 of a juce::dsp::IIR::Coefficients<double>, the part of the signal they act on,
// the band they were designed from, and whether the slot is out of the chain.
struct FilterSlot
{
    using Terms = std::array<double, 5>;

    static FilterSlot fromDesign (const Band& band, const BandSections& design) noexcept
    {
        jassert (! design.empty() && design.size() <= maxSectionsPerBand);

        FilterSlot slot;
        slot.band = band;
        slot.unused = false;
        slot.ringTime = ::ringTimeConstant (design);
        slot.numSections = juce::jmin (design.size(), maxSectionsPerBand);
        // As an unknown shape is designed as a bell, an unknown placement acts as stereo.
        slot.placement = BandPlacement::find (band.placement) != nullptr ? band.placement : Band::Stereo;

        for (size_t i = 0; i < slot.numSections; ++i)
        {
            // Every maker the bands use designs a biquad.
            jassert (design[i]->getFilterOrder() == 2);
            const auto* raw = design[i]->getRawCoefficients();
            std::copy (raw, raw + Terms().size(), slot.sections[i].begin());
        }

        return slot;
    }

    // In samples, as the design's sections ring together.
    double ringTimeConstant() const noexcept { return unused ? 0.0 : ringTime; }

    // The slot's gain and phase at this frequency: none for an unused slot.
    std::complex<double> responseAt (double frequencyHz, double sampleRate) const noexcept
    {
        return responseAt (std::polar (1.0, -juce::MathConstants<double>::twoPi * frequencyHz / sampleRate));
    }

    // The same at the point e^(-j omega) of the unit circle, worked out once for many slots.
    std::complex<double> responseAt (std::complex<double> z) const noexcept
    {
        std::complex<double> response { 1.0, 0.0 };

        for (size_t i = 0; ! unused && i < numSections; ++i)
        {
            const auto& t = sections[i];
            response *= (t[0] + t[1] * z + t[2] * z * z) / (1.0 + t[3] * z + t[4] * z * z);
        }

        return response;
    }

    // Where the slowest section's poles lie, which is what the slot rings at: 0 Hz for real poles.
    double resonanceHz (double sampleRate) const noexcept
    {
        auto slowest = 0.0, frequency = 0.0;

        for (size_t i = 0; ! unused && i < numSections; ++i)
        {
            const auto a1 = sections[i][3], a2 = sections[i][4];

            if (const auto tau = ::ringTimeConstant (a1, a2); tau > slowest)
            {
                slowest = tau;
                const auto complexPoles = a1 * a1 < 4.0 * a2;
                frequency = complexPoles ? std::acos (juce::jlimit (-1.0, 1.0, -a1 / (2.0 * std::sqrt (a2)))) * sampleRate / juce::MathConstants<double>::twoPi
                                         : 0.0;
            }
        }

        return frequency;
    }

    std::array<Terms, maxSectionsPerBand> sections {};
    size_t numSections = 0;
    juce::int32 placement = Band::Stereo;
    double ringTime = 0.0;
    Band band;
    bool unused = true;
};

// The same design, term for term and on the same part of the signal, or both unused: a band that
// did not change.
inline bool sameDesign (const FilterSlot& a, const FilterSlot& b) noexcept
{
    const auto sameTerms = [] (const FilterSlot::Terms& x, const FilterSlot::Terms& y)
    { return std::equal (x.begin(), x.end(), y.begin(), [] (double p, double q) { return juce::exactlyEqual (p, q); }); };

    return a.unused == b.unused
        && (a.unused || (a.numSections == b.numSections && a.placement == b.placement
                         && std::equal (a.sections.begin(), a.sections.begin() + static_cast<std::ptrdiff_t> (a.numSections), b.sections.begin(), sameTerms)));
}

// The cascade: the slots of the heard bands, slot 0 first, as the audio thread plays them.
using Cascade = std::array<FilterSlot, numHeardBands>;

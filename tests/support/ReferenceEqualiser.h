#pragma once

#include "model/Band.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace engine_test
{
// The equaliser as eight JUCE filters per channel, one coefficient set per slot,
// applied slot by slot with replacing contexts: what the chain must equal bit for bit. As the
// plug-in does, the first block after `active` turns true starts from cleared filter memories.
class ReferenceEqualiser
{
public:
    using Designs = std::array<juce::dsp::IIR::Coefficients<float>::Ptr, 8>;

    explicit ReferenceEqualiser (int numChannels);

    // A slot without a design keeps the set it had and is bypassed.
    void setSlots (const Designs& designs);

    // The first eight bands, designed for this rate; any band engages the equaliser.
    void setBands (const std::vector<Band>& bands, double sampleRate);

    void process (juce::AudioBuffer<float>& buffer);

    bool active = false;

private:
    bool wasActive = false;
    Designs slotSets;
    std::array<bool, 8> bypassed {};
    std::vector<std::array<juce::dsp::IIR::Filter<float>, 8>> filters;
};
} // namespace engine_test

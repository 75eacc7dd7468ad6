#include "ReferenceEqualiser.h"
#include "model/BandDesign.h"

namespace engine_test
{
ReferenceEqualiser::ReferenceEqualiser (int numChannels)
    : filters (static_cast<size_t> (numChannels))
{
    // JUCE's default set, which a filter has before it is given one.
    for (auto& slot : slotSets)
        slot = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 1.0f, 0.0f);

    for (auto& channelFilters : filters)
        for (size_t slot = 0; slot < channelFilters.size(); ++slot)
            channelFilters[slot].coefficients = slotSets[slot];
}

void ReferenceEqualiser::setSlots (const Designs& designs)
{
    for (size_t slot = 0; slot < slotSets.size(); ++slot)
    {
        bypassed[slot] = designs[slot] == nullptr;

        if (designs[slot] != nullptr)
            slotSets[slot] = designs[slot];
    }

    for (auto& channelFilters : filters)
        for (size_t slot = 0; slot < channelFilters.size(); ++slot)
            channelFilters[slot].coefficients = slotSets[slot];
}

void ReferenceEqualiser::setBands (const std::vector<Band>& bands, double sampleRate)
{
    Designs designs;

    for (size_t slot = 0; slot < juce::jmin (bands.size(), designs.size()); ++slot)
        designs[slot] = designBand (bands[slot], sampleRate);

    setSlots (designs);
    active = ! bands.empty();
}

void ReferenceEqualiser::process (juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;
    const auto switchesIn = active && ! wasActive;
    wasActive = active;

    if (! active)
        return;

    if (switchesIn)
        for (auto& channelFilters : filters)
            for (auto& filter : channelFilters)
                filter.reset();

    juce::dsp::AudioBlock<float> block (buffer);

    for (size_t slot = 0; slot < slotSets.size(); ++slot)
    {
        for (size_t channel = 0; channel < filters.size(); ++channel)
        {
            auto channelBlock = block.getSingleChannelBlock (channel);
            juce::dsp::ProcessContextReplacing<float> context (channelBlock);
            context.isBypassed = bypassed[slot];
            filters[channel][slot].process (context);
        }
    }
}
} // namespace engine_test

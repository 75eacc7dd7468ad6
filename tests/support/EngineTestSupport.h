#pragma once

#include "model/BandDesign.h"
#include "plugin/QavoProcessor.h"

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace engine_test
{
using Coefficients = juce::dsp::IIR::Coefficients<float>;

inline std::unique_ptr<QavoProcessor> makeProcessor()
{
    return std::unique_ptr<QavoProcessor> (dynamic_cast<QavoProcessor*> (createPluginFilter()));
}

inline Band peak (float frequencyHz, float gainDb, float q = 1.0f)
{
    return { frequencyHz, gainDb, q, Band::Peak, true };
}

inline void fillWithNoise (juce::AudioBuffer<float>& buffer, std::mt19937& random, float amplitude = 1.0f)
{
    std::uniform_real_distribution<float> sample (-amplitude, amplitude);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, sample (random));
}

inline Band randomBand (std::mt19937& random)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::uniform_int_distribution<int> type (-1, 7);
    return { 20.0f * std::pow (1000.0f, unit (random)), -18.0f + 36.0f * unit (random),
             0.1f * std::pow (100.0f, unit (random)), type (random), unit (random) < 0.8f };
}

inline std::vector<Band> randomBands (std::mt19937& random, int maxBands = 10)
{
    std::vector<Band> bands (static_cast<size_t> (std::uniform_int_distribution<int> (0, maxBands) (random)));

    for (auto& band : bands)
        band = randomBand (random);

    return bands;
}

inline bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                         sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;

    return true;
}

inline void process (QavoProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// RMS of a buffer's channel after the first `skip` samples.
inline double rms (const juce::AudioBuffer<float>& buffer, int channel, int skip)
{
    double sum = 0.0;

    for (int i = skip; i < buffer.getNumSamples(); ++i)
        sum += juce::square (static_cast<double> (buffer.getSample (channel, i)));

    return std::sqrt (sum / (buffer.getNumSamples() - skip));
}

inline void fillWithSine (juce::AudioBuffer<float>& buffer, double frequencyHz, double sampleRate, int offset = 0)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequencyHz * (i + offset) / sampleRate)));
}

// The equaliser as eight JUCE filters per channel, one coefficient set per slot,
// applied slot by slot with replacing contexts: what the chain must equal bit for bit.
class ReferenceEqualiser
{
public:
    explicit ReferenceEqualiser (int numChannels)
        : filters (static_cast<size_t> (numChannels))
    {
        for (auto& slot : slotSets)
            slot = new Coefficients (1.0f, 0.0f, 1.0f, 0.0f);

        for (auto& channelFilters : filters)
            for (size_t slot = 0; slot < channelFilters.size(); ++slot)
                channelFilters[slot].coefficients = slotSets[slot];
    }

    void setBands (const std::vector<Band>& bands, double sampleRate)
    {
        bypassed.fill (true);

        for (size_t slot = 0; slot < juce::jmin (bands.size(), slotSets.size()); ++slot)
        {
            if (auto designed = designBand (bands[slot], sampleRate))
            {
                slotSets[slot] = designed;
                bypassed[slot] = false;
            }
        }

        for (auto& channelFilters : filters)
            for (size_t slot = 0; slot < channelFilters.size(); ++slot)
                channelFilters[slot].coefficients = slotSets[slot];

        active = ! bands.empty();
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::ScopedNoDenormals noDenormals;

        if (! active)
            return;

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

    void reset()
    {
        for (auto& channelFilters : filters)
            for (auto& filter : channelFilters)
                filter.reset();
    }

    bool active = false;

private:
    std::array<Coefficients::Ptr, 8> slotSets;
    std::array<bool, 8> bypassed {};
    std::vector<std::array<juce::dsp::IIR::Filter<float>, 8>> filters;
};
} // namespace engine_test

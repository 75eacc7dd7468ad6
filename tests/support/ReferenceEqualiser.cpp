#include "ReferenceEqualiser.h"
#include "dsp/BandDesign.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine_test
{
ReferenceEqualiser::ReferenceEqualiser (int numChannels)
    : memories (static_cast<size_t> (numChannels))
{
}

void ReferenceEqualiser::setBands (const std::vector<Band>& bands, double sampleRate)
{
    std::vector<std::pair<Band, BandSections>> designed;

    for (size_t slot = 0; slot < juce::jmin (bands.size(), numHeardBands); ++slot)
        if (auto sections = designBand (bands[slot], sampleRate); ! sections.empty())
            designed.push_back ({ bands[slot], std::move (sections) });

    for (size_t position = 0; position < numHeardBands; ++position)
    {
        const auto keepsMemories = position < designed.size() && position < heard.size()
                                && keepsMemoriesAcross (heard[position].first, designed[position].first);

        if (! keepsMemories)
            for (auto& channelMemories : memories)
                channelMemories[position] = {};
    }

    heard = std::move (designed);
    engaged = ! bands.empty();
}

void ReferenceEqualiser::process (juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < juce::jmin (buffer.getNumChannels(), static_cast<int> (memories.size())); ++channel)
    {
        auto* output = buffer.getWritePointer (channel);
        samples.assign (output, output + buffer.getNumSamples());

        for (size_t position = 0; position < heard.size(); ++position)
        {
            for (size_t section = 0; section < heard[position].second.size(); ++section)
            {
                const auto* c = heard[position].second[section]->getRawCoefficients();
                auto& m = memories[static_cast<size_t> (channel)][position][section];

                for (auto& x : samples)
                {
                    const auto y = c[0] * x + m.s1;
                    m.s1 = c[1] * x - c[3] * y + m.s2;
                    m.s2 = c[2] * x - c[4] * y;
                    x = y;
                }
            }
        }

        if (engaged)
            std::transform (samples.begin(), samples.end(), output, [] (double x) { return static_cast<float> (x); });
    }
}

::testing::AssertionResult matchesReference (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    if (actual.getNumChannels() != expected.getNumChannels() || actual.getNumSamples() != expected.getNumSamples())
        return ::testing::AssertionFailure() << "the buffers differ in size";

    for (int channel = 0; channel < actual.getNumChannels(); ++channel)
    {
        for (int i = 0; i < actual.getNumSamples(); ++i)
        {
            const auto a = actual.getSample (channel, i);
            const auto e = expected.getSample (channel, i);
            const auto oneStep = std::abs (std::nextafter (e, 2.0f * e + 1.0f) - e);

            if (! (std::abs (a - e) <= oneStep || (std::isnan (a) && std::isnan (e))))
                return ::testing::AssertionFailure() << "channel " << channel << ", sample " << i << ": " << a << " instead of " << e;
        }
    }

    return ::testing::AssertionSuccess();
}
} // namespace engine_test

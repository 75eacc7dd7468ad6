/*
 * A double-precision equaliser that tests compare the processor's output against. setBands designs
 * the heard bands and decides which slots' filter memories carry over. process copies each channel
 * to doubles, runs every band's sections in place in slot order, converting to mid and side around
 * mid or side bands, and writes back only while engaged. matchesReference then allows each sample
 * a difference of one float step.
 */
#include "ReferenceEqualiser.h"
#include "dsp/BandDesign.h"
#include "model/BandPlacement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine_test
{
namespace
{
// Left and right into mid and side with a scale of 0.5, and back with 1.
void turnPair (std::vector<double>& first, std::vector<double>& second, double scale)
{
    for (size_t i = 0; i < first.size(); ++i)
    {
        const auto a = first[i], b = second[i];
        first[i] = (a + b) * scale;
        second[i] = (a - b) * scale;
    }
}

// Channel 0 carries left or mid and channel 1 right or side. Left and Mid skip only channel 1,
// Right and Side skip only channel 0, and every other placement acts on every channel.
bool actsOn (juce::int32 placement, size_t channel)
{
    switch (placement)
    {
        case Band::Left:
        case Band::Mid:   return channel != 1;
        case Band::Right:
        case Band::Side:  return channel != 0;
        default:          return true;
    }
}
} // namespace

ReferenceEqualiser::ReferenceEqualiser (int numChannels)
    : memories (static_cast<size_t> (numChannels))
{
}

// Only the first numHeardBands bands are designed, and those with no design are dropped, so later
// bands move up: for A, then B without a design, then C, C takes position 1. A position keeps its
// memories only when its old and new bands pass keepsMemoriesAcross; all other positions,
// including empty ones, are zeroed. engaged follows whether any bands were given, designed or not.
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
    const auto numChannels = juce::jmin (buffer.getNumChannels(), static_cast<int> (memories.size()));
    samples.resize (static_cast<size_t> (numChannels));

    for (int channel = 0; channel < numChannels; ++channel)
        samples[static_cast<size_t> (channel)].assign (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + buffer.getNumSamples());

    for (size_t position = 0; position < heard.size(); ++position)
    {
        const auto& [band, sections] = heard[position];
        // A mono buffer, or a placement code BandPlacement does not know, is filtered as Stereo.
        const auto placement = numChannels >= 2 && BandPlacement::find (band.placement) != nullptr ? band.placement : Band::Stereo;
        const auto midSide = placement == Band::Mid || placement == Band::Side;

        // The conversion is undone after each band: left 1 and right 0.5 become mid 0.75 and side
        // 0.25, then 1 and 0.5 again.
        if (midSide)
            turnPair (samples[0], samples[1], 0.5);

        for (size_t channel = 0; channel < samples.size(); ++channel)
            if (actsOn (placement, channel))
                filter (samples[channel], sections, memories[channel][position]);

        if (midSide)
            turnPair (samples[0], samples[1], 1.0);
    }

    // When not engaged, the buffer is left as it came, though the filters still ran and their
    // memories moved on.
    for (int channel = 0; engaged && channel < numChannels; ++channel)
    {
        const auto& filtered = samples[static_cast<size_t> (channel)];
        std::transform (filtered.begin(), filtered.end(), buffer.getWritePointer (channel), [] (double x) { return static_cast<float> (x); });
    }
}

// Each section is a transposed direct form II biquad that reads its coefficients as b0, b1, b2,
// a1, a2. It filters the whole block before the next section starts, and s1 and s2 carry over
// across calls.
void ReferenceEqualiser::filter (std::vector<double>& channelSamples, const BandSections& sections, SlotMemories& slotMemories)
{
    for (size_t section = 0; section < sections.size(); ++section)
    {
        const auto* c = sections[section]->getRawCoefficients();
        auto& m = slotMemories[section];

        for (auto& x : channelSamples)
        {
            const auto y = c[0] * x + m.s1;
            m.s1 = c[1] * x - c[3] * y + m.s2;
            m.s2 = c[2] * x - c[4] * y;
            x = y;
        }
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
            // The allowance is the distance from e to the next float toward 2e + 1, about 1.19e-7
            // for e = 1; two NaNs count as equal.
            const auto oneStep = std::abs (std::nextafter (e, 2.0f * e + 1.0f) - e);

            if (! (std::abs (a - e) <= oneStep || (std::isnan (a) && std::isnan (e))))
                return ::testing::AssertionFailure() << "channel " << channel << ", sample " << i << ": " << a << " instead of " << e;
        }
    }

    return ::testing::AssertionSuccess();
}
} // namespace engine_test

#include "FilterChain.h"

FilterChain::FilterChain()
{
    prepare (2);
}

void FilterChain::prepare (int numChannels)
{
    preparedChannels = juce::jmax (0, numChannels);
    groups.assign (static_cast<size_t> ((preparedChannels + lanesPerGroup - 1) / lanesPerGroup), ChannelGroup {});
}

void FilterChain::reset() noexcept
{
    for (auto& group : groups)
        for (auto& memory : group.sections)
            memory.v1 = memory.v2 = Lanes::expand (0.0f);
}

void FilterChain::process (juce::AudioBuffer<float>& buffer, const ChainSettings& settings) noexcept
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto live = findLiveSections (settings);

    for (int first = 0; first < numChannels; first += lanesPerGroup)
    {
        auto& group = groups[static_cast<size_t> (first / lanesPerGroup)];
        const auto groupChannels = juce::jmin (lanesPerGroup, numChannels - first);

        matchOrders (group, settings);
        processGroup (group, channels + first, groupChannels, buffer.getNumSamples(), live);
        settleMemories (group, groupChannels);
    }
}

// A bypassed first-order slot still holds JUCE's default set: its memory is cleared before
// it could ever filter again (its first designed set is second order), so it is skipped.
FilterChain::LiveSections FilterChain::findLiveSections (const ChainSettings& settings) noexcept
{
    LiveSections live;

    for (size_t slot = 0; slot < settings.size(); ++slot)
    {
        const auto& section = settings[slot];
        const auto& t = section.terms;
        const auto isSecondOrder = section.order == 2;

        if (! isSecondOrder && section.bypassed)
            continue;

        live.terms[live.size++] = { Lanes::expand (t[0]), Lanes::expand (t[1]),
                                    Lanes::expand (isSecondOrder ? t[2] : 0.0f),
                                    Lanes::expand (isSecondOrder ? t[3] : t[2]),
                                    Lanes::expand (isSecondOrder ? t[4] : 0.0f),
                                    slot, section.order, section.bypassed };
        live.allSecondOrder = live.allSecondOrder && isSecondOrder;
    }

    return live;
}

void FilterChain::processGroup (ChannelGroup& group, float* const* channels, int numChannels, int numSamples,
                                const LiveSections& live) noexcept
{
    // Unused lanes stay at zero, so their memories stay at zero too.
    alignas (16) std::array<float, static_cast<size_t> (framesPerChunk * lanesPerGroup)> interleaved {};

    for (int start = 0; start < numSamples; start += framesPerChunk)
    {
        const auto numFrames = juce::jmin (framesPerChunk, numSamples - start);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int frame = 0; frame < numFrames; ++frame)
                interleaved[static_cast<size_t> (frame * lanesPerGroup + channel)] = channels[channel][start + frame];

        if (live.allSecondOrder)
            runChunk<true> (group, interleaved.data(), numFrames, live);
        else
            runChunk<false> (group, interleaved.data(), numFrames, live);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int frame = 0; frame < numFrames; ++frame)
                channels[channel][start + frame] = interleaved[static_cast<size_t> (frame * lanesPerGroup + channel)];
    }
}

// The per-sample arithmetic, operand order included, is that of
// juce::dsp::IIR::Filter<float>::processInternal; a bypassed slot advances its
// memory and passes its input on, as JUCE does for a bypassed context.
template <bool allSecondOrder>
void FilterChain::runChunk (ChannelGroup& group, float* interleaved, int numFrames, const LiveSections& live) noexcept
{
    std::array<Lanes, FilterSection::numSlots> v1, v2;

    for (size_t i = 0; i < live.size; ++i)
    {
        v1[i] = group.sections[live.terms[i].slot].v1;
        v2[i] = group.sections[live.terms[i].slot].v2;
    }

    for (int frame = 0; frame < numFrames; ++frame)
    {
        auto* samples = interleaved + frame * lanesPerGroup;
        auto x = Lanes::fromRawArray (samples);

        for (size_t i = 0; i < live.size; ++i)
        {
            const auto& t = live.terms[i];
            const auto y = (x * t.b0) + v1[i];

            if (allSecondOrder || t.order == 2)
            {
                v1[i] = ((x * t.b1) - (y * t.a1)) + v2[i];
                v2[i] = (x * t.b2) - (y * t.a2);
            }
            else
            {
                v1[i] = (x * t.b1) - (y * t.a1);
            }

            if (! t.bypassed)
                x = y;
        }

        x.copyToRawArray (samples);
    }

    for (size_t i = 0; i < live.size; ++i)
    {
        group.sections[live.terms[i].slot].v1 = v1[i];
        group.sections[live.terms[i].slot].v2 = v2[i];
    }
}

// As JUCE's filter does when its coefficients change order.
void FilterChain::matchOrders (ChannelGroup& group, const ChainSettings& settings) noexcept
{
    for (size_t slot = 0; slot < settings.size(); ++slot)
    {
        auto& memory = group.sections[slot];

        if (memory.order != settings[slot].order)
        {
            memory.v1 = memory.v2 = Lanes::expand (0.0f);
            memory.order = settings[slot].order;
        }
    }
}

// JUCE snaps the memories to zero at the end of each block; beyond that, a memory
// spoilt by a non-finite sample is cleared so that the next block comes out clean.
void FilterChain::settleMemories (ChannelGroup& group, int numChannels) noexcept
{
    for (auto& memory : group.sections)
    {
        for (size_t lane = 0; lane < static_cast<size_t> (numChannels); ++lane)
        {
            auto v1 = memory.v1.get (lane);
            auto v2 = memory.v2.get (lane);
            juce::dsp::util::snapToZero (v1);
            juce::dsp::util::snapToZero (v2);

            if (! (std::isfinite (v1) && std::isfinite (v2)))
                v1 = v2 = 0.0f;

            memory.v1.set (lane, v1);
            memory.v2.set (lane, v2);
        }
    }
}

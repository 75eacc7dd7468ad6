#include "FilterChain.h"
#include "SimdLanes.h"

using namespace simd_lanes;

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

void FilterChain::copyMemoriesFrom (const FilterChain& other) noexcept
{
    jassert (other.groups.size() == groups.size());
    std::copy_n (other.groups.begin(), std::min (groups.size(), other.groups.size()), groups.begin());
}

// One frame through one slot, with the arithmetic of juce::dsp::IIR::Filter<float>::processInternal,
// operand order included: a different order or a fused multiply-add would round differently.
FilterChain::Step FilterChain::runSecondOrder (const Terms& t, Lanes input, Lanes v1, Lanes v2) noexcept
{
    const auto output = (input * t.b0) + v1;
    return { output, ((input * t.b1) - (output * t.a1)) + v2, (input * t.b2) - (output * t.a2) };
}

FilterChain::Step FilterChain::runFirstOrder (const Terms& t, Lanes input, Lanes v1, Lanes v2) noexcept
{
    const auto output = (input * t.b0) + v1;
    return { output, (input * t.b1) - (output * t.a1), v2 };
}

void FilterChain::process (float* const* channels, int numChannels, int numSamples, const ChainSettings& settings) noexcept
{
    numChannels = juce::jmin (numChannels, preparedChannels);
    const auto live = findLiveSections (settings);

    for (auto& group : groups)
        matchOrders (group, settings);

    // A non-finite sample spoils the memories it passes through; they restart from zero right
    // after it, so the rest of the block comes out finite. Clean blocks run in one piece.
    for (int start = 0; start < numSamples;)
    {
        const auto bad = findNonFinite (channels, numChannels, start, numSamples);
        const auto end = bad < numSamples ? bad + 1 : numSamples;
        processRange (channels, numChannels, start, end - start, live);

        if (bad < numSamples)
            for (auto& group : groups)
                clearSpoiltMemories (group, lanesPerGroup);

        start = end;
    }

    for (int first = 0; first < numChannels; first += lanesPerGroup)
        settleMemories (groups[static_cast<size_t> (first / lanesPerGroup)], juce::jmin (lanesPerGroup, numChannels - first));
}

void FilterChain::processRange (float* const* channels, int numChannels, int start, int numSamples, const LiveSections& live) noexcept
{
    std::array<float*, static_cast<size_t> (lanesPerGroup)> pointers {};

    for (int first = 0; first < numChannels; first += lanesPerGroup)
    {
        auto& group = groups[static_cast<size_t> (first / lanesPerGroup)];
        const auto groupChannels = juce::jmin (lanesPerGroup, numChannels - first);

        for (int channel = 0; channel < groupChannels; ++channel)
            pointers[static_cast<size_t> (channel)] = channels[first + channel] + start;

        if (canPairHalves (groupChannels, numSamples, live))
            processPairedGroup (group, pointers.data(), groupChannels, numSamples, live);
        else
            processGroup (group, pointers.data(), groupChannels, numSamples, live);
    }
}

// x - x is +0 for every finite x and NaN otherwise, so one pass of subtractions and ORs, which the
// compiler turns into vector instructions, tells whether a stretch holds a non-finite sample.
int FilterChain::findNonFinite (const float* const* channels, int numChannels, int start, int end) noexcept
{
    auto first = end;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = channels[channel];
        juce::uint32 spoilt = 0;

        for (int i = start; i < first; ++i)
        {
            const auto difference = samples[i] - samples[i];
            juce::uint32 bits;
            std::memcpy (&bits, &difference, sizeof (bits));
            spoilt |= bits;
        }

        if (spoilt == 0)
            continue;

        for (int i = start; i < first; ++i)
            if (! std::isfinite (samples[i]))
                first = i;
    }

    return first;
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

        const Terms terms { Lanes::expand (t[0]), Lanes::expand (t[1]), Lanes::expand (isSecondOrder ? t[2] : 0.0f),
                            Lanes::expand (isSecondOrder ? t[3] : t[2]), Lanes::expand (isSecondOrder ? t[4] : 0.0f) };
        live.sections[live.size++] = { terms, slot, section.order, section.bypassed };
        live.allSecondOrder = live.allSecondOrder && isSecondOrder;
    }

    return live;
}

void FilterChain::processGroup (ChannelGroup& group, float* const* channels, int numChannels, int numSamples,
                                const LiveSections& live) noexcept
{
    // Unused lanes stay at zero, so their memories stay at zero too.
    alignas (sizeof (Lanes)) std::array<float, static_cast<size_t> (framesPerChunk * lanesPerGroup)> interleaved {};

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

bool FilterChain::canPairHalves (int numChannels, int numSamples, const LiveSections& live) noexcept
{
    // The fallback lane moves go through memory and would cost more than they save.
    return hasFastHalfMoves && static_cast<size_t> (numChannels) <= halfLanes && numSamples > 0
        && live.allSecondOrder && live.size >= 2;
}

std::pair<FilterChain::LiveSections, FilterChain::LiveSections> FilterChain::splitInHalves (const LiveSections& live) noexcept
{
    LiveSections first, second;
    const auto firstSize = (live.size + 1) / 2;

    for (size_t i = 0; i < live.size; ++i)
    {
        auto& half = i < firstSize ? first : second;
        half.sections[half.size++] = live.sections[i];
    }

    return { first, second };
}

// Places without a slot are bypassed and their memories never kept: always running every place
// lets the compiler keep all memories in registers.
void FilterChain::packHalves (PairedSections& paired, const ChannelGroup& group,
                              const LiveSections& first, const LiveSections& second) noexcept
{
    const auto zero = Lanes::expand (0.0f);

    for (size_t i = 0; i < PairedSections::capacity; ++i)
    {
        const auto hasLower = i < first.size;
        const auto hasUpper = i < second.size;
        const auto& lower = first.sections[hasLower ? i : 0];
        const auto& upper = second.sections[hasUpper ? i : 0];
        const auto pair = [&] (const Lanes& l, const Lanes& u)
        {
            return halvesOf (hasLower ? l.get (0) : 0.0f, hasUpper ? u.get (0) : 0.0f);
        };

        paired.terms[i] = { pair (lower.terms.b0, upper.terms.b0), pair (lower.terms.b1, upper.terms.b1),
                            pair (lower.terms.b2, upper.terms.b2), pair (lower.terms.a1, upper.terms.a1),
                            pair (lower.terms.a2, upper.terms.a2) };
        paired.passes[i] = halvesMask (hasLower && ! lower.bypassed, hasUpper && ! upper.bypassed);

        paired.v1[i] = joinLowerHalves (hasLower ? group.sections[lower.slot].v1 : zero, hasUpper ? group.sections[upper.slot].v1 : zero);
        paired.v2[i] = joinLowerHalves (hasLower ? group.sections[lower.slot].v2 : zero, hasUpper ? group.sections[upper.slot].v2 : zero);
    }
}

void FilterChain::unpackHalves (const PairedSections& paired, ChannelGroup& group,
                                const LiveSections& first, const LiveSections& second) noexcept
{
    for (size_t i = 0; i < first.size; ++i)
    {
        auto& lowerMemory = group.sections[first.sections[i].slot];

        for (size_t lane = 0; lane < halfLanes; ++lane)
        {
            lowerMemory.v1.set (lane, paired.v1[i].get (lane));
            lowerMemory.v2.set (lane, paired.v2[i].get (lane));
        }

        if (i < second.size)
        {
            auto& upperMemory = group.sections[second.sections[i].slot];

            for (size_t lane = 0; lane < halfLanes; ++lane)
            {
                upperMemory.v1.set (lane, paired.v1[i].get (halfLanes + lane));
                upperMemory.v2.set (lane, paired.v2[i].get (halfLanes + lane));
            }
        }
    }
}

void FilterChain::processPairedGroup (ChannelGroup& group, float* const* channels, int numChannels, int numSamples,
                                      const LiveSections& live) noexcept
{
    using Chunk = std::array<float, static_cast<size_t> (framesPerPairedChunk) * halfLanes>;
    const auto [firstHalf, secondHalf] = splitInHalves (live);

    PairedSections paired;
    packHalves (paired, group, firstHalf, secondHalf);

    const auto readChunk = [&] (Chunk& chunk, int start, int numFrames)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            for (int frame = 0; frame < numFrames; ++frame)
                chunk[static_cast<size_t> (frame) * halfLanes + static_cast<size_t> (channel)] = channels[channel][start + frame];
    };

    const auto writeChunk = [&] (const Chunk& chunk, int start, int numFrames)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            for (int frame = 0; frame < numFrames; ++frame)
                channels[channel][start + frame] = chunk[static_cast<size_t> (frame) * halfLanes + static_cast<size_t> (channel)];
    };

    Chunk input {}, middle {}, nextMiddle {}, output {};
    auto previousStart = 0;
    auto previousFrames = juce::jmin (framesPerPairedChunk, numSamples);
    readChunk (input, 0, previousFrames);
    runPairedFrames<ActiveHalves::lower> (paired, input.data(), nullptr, middle.data(), nullptr, previousFrames);

    for (auto start = previousFrames; start < numSamples; start += framesPerPairedChunk)
    {
        const auto numFrames = juce::jmin (framesPerPairedChunk, numSamples - start);
        readChunk (input, start, numFrames);
        runPairedFrames<ActiveHalves::both> (paired, input.data(), middle.data(), nextMiddle.data(), output.data(), numFrames);

        const auto tail = static_cast<size_t> (numFrames) * halfLanes;
        runPairedFrames<ActiveHalves::upper> (paired, nullptr, middle.data() + tail, nullptr, output.data() + tail,
                                              previousFrames - numFrames);

        writeChunk (output, previousStart, previousFrames);
        std::swap (middle, nextMiddle);
        previousStart = start;
        previousFrames = numFrames;
    }

    runPairedFrames<ActiveHalves::upper> (paired, nullptr, middle.data(), nullptr, output.data(), previousFrames);
    writeChunk (output, previousStart, previousFrames);

    unpackHalves (paired, group, firstHalf, secondHalf);
}

// A half that has nothing to do keeps its memories.
template <FilterChain::ActiveHalves active>
void FilterChain::runPairedFrames (PairedSections& paired, const float* lowerInput, const float* upperInput,
                                   float* lowerOutput, float* upperOutput, int numFrames) noexcept
{
    const auto keep = halvesMask (active != ActiveHalves::upper, active != ActiveHalves::lower);
    auto v1 = paired.v1;
    auto v2 = paired.v2;
    const auto zero = Lanes::expand (0.0f);

    for (int frame = 0; frame < numFrames; ++frame)
    {
        const auto offset = static_cast<size_t> (frame) * halfLanes;
        auto x = joinLowerHalves (active != ActiveHalves::upper ? loadLowerHalf (lowerInput + offset) : zero,
                                  active != ActiveHalves::lower ? loadLowerHalf (upperInput + offset) : zero);

        for (size_t i = 0; i < PairedSections::capacity; ++i)
        {
            const auto step = runSecondOrder (paired.terms[i], x, v1[i], v2[i]);

            if constexpr (active == ActiveHalves::both)
            {
                v1[i] = step.v1;
                v2[i] = step.v2;
            }
            else
            {
                v1[i] = select (keep, step.v1, v1[i]);
                v2[i] = select (keep, step.v2, v2[i]);
            }

            x = select (paired.passes[i], step.output, x);
        }

        if constexpr (active != ActiveHalves::upper)
            storeLowerHalf (lowerOutput + offset, x);

        if constexpr (active != ActiveHalves::lower)
            storeUpperHalf (upperOutput + offset, x);
    }

    paired.v1 = v1;
    paired.v2 = v2;
}

// A bypassed slot advances its memory and passes its input on, as JUCE does for a bypassed context.
template <bool allSecondOrder>
void FilterChain::runChunk (ChannelGroup& group, float* interleaved, int numFrames, const LiveSections& live) noexcept
{
    std::array<Lanes, FilterSection::numSlots> v1, v2;

    for (size_t i = 0; i < live.size; ++i)
    {
        v1[i] = group.sections[live.sections[i].slot].v1;
        v2[i] = group.sections[live.sections[i].slot].v2;
    }

    for (int frame = 0; frame < numFrames; ++frame)
    {
        auto* samples = interleaved + frame * lanesPerGroup;
        auto x = Lanes::fromRawArray (samples);

        for (size_t i = 0; i < live.size; ++i)
        {
            const auto& section = live.sections[i];
            const auto step = allSecondOrder || section.order == 2 ? runSecondOrder (section.terms, x, v1[i], v2[i])
                                                                   : runFirstOrder (section.terms, x, v1[i], v2[i]);
            v1[i] = step.v1;
            v2[i] = step.v2;

            if (! section.bypassed)
                x = step.output;
        }

        x.copyToRawArray (samples);
    }

    for (size_t i = 0; i < live.size; ++i)
    {
        group.sections[live.sections[i].slot].v1 = v1[i];
        group.sections[live.sections[i].slot].v2 = v2[i];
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

// JUCE snaps the memories to zero at the end of each block.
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
            memory.v1.set (lane, v1);
            memory.v2.set (lane, v2);
        }
    }

    clearSpoiltMemories (group, numChannels);
}

void FilterChain::clearSpoiltMemories (ChannelGroup& group, int numChannels) noexcept
{
    for (auto& memory : group.sections)
    {
        for (size_t lane = 0; lane < static_cast<size_t> (numChannels); ++lane)
        {
            if (! (std::isfinite (memory.v1.get (lane)) && std::isfinite (memory.v2.get (lane))))
            {
                memory.v1.set (lane, 0.0f);
                memory.v2.set (lane, 0.0f);
            }
        }
    }
}

#pragma once

#include "FilterSection.h"

#include <juce_dsp/juce_dsp.h>

#include <utility>
#include <vector>

// The eight slots applied in place, slot 0 first, with the arithmetic of
// juce::dsp::IIR::Filter<float> (one per slot and channel), so that the output is the same bit
// for bit; only the live slots run, with the channels side by side in SIMD lanes.
//
// Plain layout: each group of channels, as many as a register has lanes, runs every live slot,
// one frame at a time (shown with four lanes, as on SSE and NEON):
//
//     lane      0    1    2    3
//     channel   c0   c1   c2   c3        c4.. go in the next group
//
// Paired layout, for one or two channels and at least two live slots, all second order: the
// channels fill half the lanes, and each half runs half of the live slots. The upper half runs a
// chunk behind the lower one, on what the lower half made of that chunk:
//
//     lane      0    1  |  2    3
//     channel   c0   c1 |  c0   c1
//     slots     first half of the   |  second half of the
//               live slots          |  live slots
//     frames    chunk n             |  chunk n - 1
//
// The block's first chunk runs through the lower half alone and its last chunk through the upper
// half alone, so both halves end the block exactly where the plain layout would.
class FilterChain
{
public:
    FilterChain();

    // Not on the audio thread: sizes the memories for this many channels, zeroed.
    void prepare (int numChannels);

    void reset() noexcept;

    // Takes over another chain's memories, so that both go on from the same point; both are
    // prepared for the same channels.
    void copyMemoriesFrom (const FilterChain& other) noexcept;

    // Channels beyond the prepared count pass unfiltered. A non-finite sample may come out as it
    // went in, but what follows it in the block is finite.
    void process (float* const* channels, int numChannels, int numSamples, const ChainSettings& settings) noexcept;

private:
    using Lanes = juce::dsp::SIMDRegister<float>;
    static constexpr int lanesPerGroup = static_cast<int> (Lanes::SIMDNumElements);
    static constexpr int framesPerChunk = 64;
    static constexpr int framesPerPairedChunk = 16; // short, as each block's first and last chunk run one half alone

    struct SectionMemory
    {
        Lanes v1 = Lanes::expand (0.0f), v2 = Lanes::expand (0.0f);
        int order = 1;
    };

    struct ChannelGroup
    {
        std::array<SectionMemory, FilterSection::numSlots> sections;
    };

    // A first-order slot keeps b2 and a2 at zero.
    struct Terms
    {
        Lanes b0, b1, b2, a1, a2;
    };

    struct LiveSection
    {
        Terms terms;
        size_t slot;
        int order;
        bool bypassed;
    };

    // The slots whose work can reach the output, in chain order.
    struct LiveSections
    {
        std::array<LiveSection, FilterSection::numSlots> sections;
        size_t size = 0;
        bool allSecondOrder = true;
    };

    // Place i holds the first half's slot i in the lower lanes and the second half's in the upper.
    struct PairedSections
    {
        static constexpr size_t capacity = (FilterSection::numSlots + 1) / 2;
        std::array<Terms, capacity> terms;
        std::array<Lanes, capacity> passes; // set in the lanes whose slot passes its output on
        std::array<Lanes, capacity> v1, v2;
    };

    enum class ActiveHalves
    {
        both,
        lower,
        upper
    };

    struct Step
    {
        Lanes output, v1, v2;
    };

    static Step runSecondOrder (const Terms&, Lanes input, Lanes v1, Lanes v2) noexcept;
    static Step runFirstOrder (const Terms&, Lanes input, Lanes v1, Lanes v2) noexcept;

    static LiveSections findLiveSections (const ChainSettings&) noexcept;
    static int findNonFinite (const float* const* channels, int numChannels, int start, int end) noexcept;
    void processRange (float* const* channels, int numChannels, int start, int numSamples, const LiveSections&) noexcept;

    static void processGroup (ChannelGroup&, float* const* channels, int numChannels, int numSamples, const LiveSections&) noexcept;
    template <bool allSecondOrder>
    static void runChunk (ChannelGroup&, float* interleaved, int numFrames, const LiveSections&) noexcept;

    static bool canPairHalves (int numChannels, int numSamples, const LiveSections&) noexcept;
    static void processPairedGroup (ChannelGroup&, float* const* channels, int numChannels, int numSamples, const LiveSections&) noexcept;
    static std::pair<LiveSections, LiveSections> splitInHalves (const LiveSections&) noexcept;
    static void packHalves (PairedSections&, const ChannelGroup&, const LiveSections& first, const LiveSections& second) noexcept;
    static void unpackHalves (const PairedSections&, ChannelGroup&, const LiveSections& first, const LiveSections& second) noexcept;
    template <ActiveHalves>
    static void runPairedFrames (PairedSections&, const float* lowerInput, const float* upperInput,
                                 float* lowerOutput, float* upperOutput, int numFrames) noexcept;

    static void matchOrders (ChannelGroup&, const ChainSettings&) noexcept;
    static void settleMemories (ChannelGroup&, int numChannels) noexcept;
    static void clearSpoiltMemories (ChannelGroup&, int numChannels) noexcept;

    std::vector<ChannelGroup> groups;
    int preparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE (FilterChain)
};

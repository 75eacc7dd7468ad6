#pragma once

#include "FilterSection.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

// The eight slots applied in place, slot 0 first, with the arithmetic of
// juce::dsp::IIR::Filter<float> (one per slot and channel), but with the
// channels side by side in SIMD lanes and all slots run per sample.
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
    void process (juce::AudioBuffer<float>& buffer, const ChainSettings& settings) noexcept;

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

    struct SectionTerms
    {
        Lanes b0, b1, b2, a1, a2;
        size_t slot;
        int order;
        bool bypassed;
    };

    // The slots whose work can reach the output, in chain order.
    struct LiveSections
    {
        std::array<SectionTerms, FilterSection::numSlots> terms;
        size_t size = 0;
        bool allSecondOrder = true;
    };

    // With the channels in half the lanes, the other half runs the second half of the slots
    // one sample behind, so that each operation does the work of two slots.
    struct PairedSections
    {
        struct Terms
        {
            Lanes b0, b1, b2, a1, a2, pass;
        };

        static constexpr size_t capacity = (FilterSection::numSlots + 1) / 2;
        std::array<Terms, capacity> terms;
        std::array<Lanes, capacity> v1, v2;
        size_t size = 0;
    };

    static LiveSections findLiveSections (const ChainSettings&) noexcept;
    static bool canPairHalves (int numChannels, int numSamples, const LiveSections&) noexcept;
    static std::pair<LiveSections, LiveSections> splitInHalves (const LiveSections&) noexcept;
    static void packHalves (PairedSections&, const ChannelGroup&, const LiveSections& first, const LiveSections& second) noexcept;
    static void unpackHalves (const PairedSections&, ChannelGroup&, const LiveSections& first, const LiveSections& second) noexcept;
    enum class ActiveHalves
    {
        both,
        lower,
        upper
    };

    template <ActiveHalves>
    static void runPairedFrames (PairedSections&, const float* lowerInput, const float* upperInput,
                                 float* lowerOutput, float* upperOutput, int numFrames) noexcept;

    void processGroup (ChannelGroup&, float* const* channels, int numChannels, int numSamples, const LiveSections&) noexcept;
    void processPairedGroup (ChannelGroup&, float* const* channels, int numChannels, int numSamples, const LiveSections&) noexcept;

    template <bool allSecondOrder>
    static void runChunk (ChannelGroup&, float* interleaved, int numFrames, const LiveSections&) noexcept;
    void processRange (float* const* channels, int numChannels, int start, int numSamples, const LiveSections&) noexcept;
    static int findNonFinite (const float* const* channels, int numChannels, int start, int end) noexcept;
    static void matchOrders (ChannelGroup&, const ChainSettings&) noexcept;
    static void settleMemories (ChannelGroup&, int numChannels) noexcept;
    static void clearSpoiltMemories (ChannelGroup&, int numChannels) noexcept;

    std::vector<ChannelGroup> groups;
    int preparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE (FilterChain)
};

#pragma once

#include "FilterSlot.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

// The eight slots applied in place, slot 0 first, each up to four biquads in transposed direct
// form II computed in double precision: near 0 Hz the poles crowd against the unit circle, where single
// precision adds audible noise and DC. The channels run side by side in SIMD lanes, a group of
// channels (as many as a register holds doubles: two on SSE2 and NEON) at a time, a few live
// sections at a time over a chunk of frames.
class FilterChain
{
public:
    FilterChain();

    // Not on the audio thread: sizes the memories for this many channels, zeroed.
    void prepare (int numChannels);

    void reset() noexcept;

    // Clears one slot's memories, so that its next design starts from rest.
    void restartSlot (size_t slot) noexcept;

    // Takes over another chain's memories, so that both go on from the same point; both are
    // prepared for the same channels.
    void copyMemoriesFrom (const FilterChain& other) noexcept;

    // Channels beyond the prepared count pass unfiltered. An unused slot does not run and its
    // memories are cleared, as are those of the sections a slot does not use. A non-finite sample
    // may come out as it went in, as may the rest of its run of bad samples, but what follows the
    // run is finite.
    void process (float* const* channels, int numChannels, int numSamples, const Cascade& cascade) noexcept;

private:
    using Lanes = juce::dsp::SIMDRegister<double>;
    static constexpr int lanesPerGroup = static_cast<int> (Lanes::SIMDNumElements);
    static constexpr int framesPerChunk = 64;
    // As many sections as keep their memories in registers beside the terms' and samples' own.
    static constexpr std::ptrdiff_t sectionsPerPass = 4;

    static constexpr size_t maxSections = numHeardBands * maxSectionsPerBand;

    struct SectionMemory
    {
        Lanes s1 = Lanes::expand (0.0), s2 = Lanes::expand (0.0);
    };

    // A slot's sections side by side, slot 0 first.
    using ChannelGroup = std::array<SectionMemory, maxSections>;

    struct LiveSection
    {
        Lanes b0, b1, b2, a1, a2;
        size_t memory;
    };

    // The sections that run, in chain order.
    struct LiveSections
    {
        std::array<LiveSection, maxSections> sections;
        size_t size = 0;
    };

    static LiveSections findLiveSections (const Cascade&) noexcept;
    static int findNonFinite (const float* const* channels, int numChannels, int start, int end) noexcept;
    static int findEndOfBadRun (const float* const* channels, int numChannels, int start, int end) noexcept;

    void clearIdleMemories (const Cascade&) noexcept;
    void processRange (float* const* channels, int numChannels, int start, int numSamples, const LiveSections&) noexcept;
    static void runChunk (ChannelGroup&, double* interleaved, int numFrames, const LiveSections&) noexcept;
    template <size_t numSections>
    static void runPass (ChannelGroup&, double* interleaved, int numFrames, const LiveSection*) noexcept;
    static void clearSpoiltMemories (ChannelGroup&) noexcept;

    std::vector<ChannelGroup> groups;
    int preparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE (FilterChain)
};

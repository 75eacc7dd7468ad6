#pragma once

#include "SlotGlide.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

// The eight slots applied in place, slot 0 first, each up to four biquads in transposed direct
// form II computed in double precision; or, while bands change, the stages of the old and new bands,
// a stage that glides to a new design running both, the new one on a copy of the stage's input: near 0 Hz the poles crowd against the unit circle, where single
// precision adds audible noise and DC. The channels run side by side in SIMD lanes, a group of
// channels (as many as a register holds doubles: two on SSE2 and NEON) at a time, a few live
// sections at a time over a chunk of frames.
//
// Each band acts on its placement in the first two channels, left in lane 0 and right in lane 1: a
// left or right band passes the other lane through an identity section, and a run of mid or side
// bands turns the pair into mid and side before it and back after it, its memories living in that
// domain. With fewer than two channels, and on channels beyond them, every band acts as stereo.
class FilterChain
{
public:
    FilterChain();

    // Not on the audio thread: sizes the memories for this many channels, zeroed.
    void prepare (int numChannels);

    void reset() noexcept;

    // Clears one slot's (or stage's) memories, so that its next design starts from rest.
    void restartSlot (size_t slot) noexcept;

    // The memories of a stage's incoming design: cleared, so that it starts from rest; or a copy of
    // the playing design's, so that it goes on from where that one is.
    void restartIncoming (size_t stage) noexcept;
    void carryIntoIncoming (size_t stage) noexcept;

    // The incoming design's memories become the playing design's, as the glide ends.
    void promoteIncoming (size_t stage) noexcept;

    // Moves the stages' memories along with the stages: stage i takes those of stage sources[i],
    // or starts from rest where that is negative.
    void rearrange (const std::array<int, maxStages>& sources) noexcept;

    // Channels beyond the prepared count pass unfiltered. An unused slot does not run and its
    // memories are cleared, as are those of the sections a slot does not use. A non-finite sample
    // may come out as it went in, as may the rest of its run of bad samples, but what follows the
    // run is finite.
    void process (float* const* channels, int numChannels, int numSamples, const Cascade& cascade) noexcept;

    // The same with stages: a warming stage runs its incoming design unheard, a gliding one mixes
    // its two designs' outputs by the glide's share at each frame.
    void process (float* const* channels, int numChannels, int numSamples, const ChainStages& stages) noexcept;

private:
    using Lanes = juce::dsp::SIMDRegister<double>;
    static constexpr int lanesPerGroup = static_cast<int> (Lanes::SIMDNumElements);
    static_assert (lanesPerGroup >= 2, "a band's placement needs left and right side by side");
    static constexpr int framesPerChunk = 64;
    // As many sections as keep their memories in registers beside the terms' and samples' own.
    static constexpr std::ptrdiff_t sectionsPerPass = 4;

    static constexpr size_t maxSections = maxStages * maxSectionsPerBand;
    // The playing designs' memories first, then the incoming ones'.
    static constexpr size_t incomingMemories = maxSections;

    struct SectionMemory
    {
        Lanes s1 = Lanes::expand (0.0), s2 = Lanes::expand (0.0);
    };

    // A slot's sections side by side, slot 0 first, the playing designs' and then the incoming ones'.
    using ChannelGroup = std::array<SectionMemory, 2 * maxSections>;

    struct LiveSection
    {
        Lanes b0, b1, b2, a1, a2;
        size_t memory;
        bool midSide;
    };

    // A run of sections in place, and for a slot under way, its incoming design's sections on a copy
    // of what enters the slot, mixed into the output while it is heard.
    struct Step
    {
        size_t begin = 0, end = 0;
        size_t sideBegin = 0, sideEnd = 0;
        bool hasSide = false, heard = false;
        GlideProgress progress;
    };

    // The sections that run, in chain order, in steps.
    struct LiveSections
    {
        std::array<LiveSection, 2 * maxSections> sections;
        size_t size = 0;
        std::array<Step, 2 * maxStages + 1> steps;
        size_t numSteps = 0;
        // Whether any band acts on less than every lane, or in mid and side.
        bool placesBands = false;
    };

    // With `placing`, each band on its placement in the first two lanes; without, every band as stereo.
    static LiveSections findLiveSections (const Cascade&, bool placing) noexcept;
    static LiveSections findLiveSections (const ChainStages&, bool placing) noexcept;
    static void addSections (LiveSections&, const FilterSlot&, size_t firstMemory, bool placing) noexcept;
    static int findNonFinite (const float* const* channels, int numChannels, int start, int end) noexcept;
    static int findEndOfBadRun (const float* const* channels, int numChannels, int start, int end) noexcept;

    // The first group of channels plays the bands on their placements, the others every band as stereo.
    template <typename Slots>
    void play (float* const* channels, int numChannels, int numSamples, const Slots& slots) noexcept
    {
        numChannels = juce::jmin (numChannels, preparedChannels);
        const auto firstPair = findLiveSections (slots, numChannels >= 2);

        if (firstPair.placesBands && numChannels > lanesPerGroup)
            run (channels, numChannels, numSamples, firstPair, findLiveSections (slots, false));
        else
            run (channels, numChannels, numSamples, firstPair, firstPair);
    }

    void run (float* const* channels, int numChannels, int numSamples, const LiveSections& firstGroup, const LiveSections& otherGroups) noexcept;

    // A section that comes back into the chain starts from rest, not from what it held when it left.
    template <typename PlayingOf>
    void clearIdleMemories (size_t numStages, PlayingOf&& playingOf) noexcept
    {
        for (size_t stage = 0; stage < maxStages; ++stage)
        {
            const auto running = stage < numStages && ! playingOf (stage).unused ? playingOf (stage).numSections : 0;
            const auto first = static_cast<std::ptrdiff_t> (stage * maxSectionsPerBand + running);
            const auto end = static_cast<std::ptrdiff_t> ((stage + 1) * maxSectionsPerBand);

            for (auto& group : groups)
                std::fill (group.begin() + first, group.begin() + end, SectionMemory {});
        }
    }
    void processRange (float* const* channels, int numChannels, int start, int numSamples, const LiveSections& firstGroup,
                       const LiveSections& otherGroups) noexcept;
    static void runChunk (ChannelGroup&, double* interleaved, int numFrames, int firstFrame, const LiveSections&) noexcept;
    static void runSections (ChannelGroup&, double* interleaved, int numFrames, const LiveSection* begin, const LiveSection* end) noexcept;
    static void runPasses (ChannelGroup&, double* interleaved, int numFrames, const LiveSection* begin, const LiveSection* end) noexcept;
    static void toMidSide (double* interleaved, int numFrames) noexcept;
    static void toLeftRight (double* interleaved, int numFrames) noexcept;
    static void mixSide (double* interleaved, const double* side, int numFrames, int firstFrame, const Step&) noexcept;
    template <size_t numSections>
    static void runPass (ChannelGroup&, double* interleaved, int numFrames, const LiveSection*) noexcept;
    static void clearSpoiltMemories (ChannelGroup&) noexcept;

    std::vector<ChannelGroup> groups;
    int preparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE (FilterChain)
};

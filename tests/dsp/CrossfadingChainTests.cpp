#include "dsp/CrossfadingChain.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int fadeLength = 240;
constexpr int restartFadeLength = fadeLength * CrossfadingChain::restartFadeFactor;

struct Sound
{
    Cascade cascade;
    bool engaged;
};

// Each sound is asked for from its sample on, which falls on a block's start.
using Timeline = std::vector<std::pair<int, Sound>>;

const Sound bell { cascadeFor ({ peak (1000.0f, 12.0f) }, sampleRate), true };
const Sound cut { cascadeFor ({ peak (1000.0f, -12.0f) }, sampleRate), true };
const Sound nudged { cascadeFor ({ peak (1000.0f, 8.0f) }, sampleRate), true };
const Sound bellAndLowPass { cascadeFor ({ peak (1000.0f, 12.0f), { 3000.0f, 0.0f, 0.7f, Band::LowPass, true } }, sampleRate), true };
const Sound highBell { cascadeFor ({ peak (6000.0f, 9.0f, 2.0f) }, sampleRate), true };

Sound switchedOut (Sound sound)
{
    sound.engaged = false;
    return sound;
}

juce::AudioBuffer<float> noise (int numChannels, int numSamples)
{
    std::mt19937 random (19);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    fillWithNoise (buffer, random, 0.5f);
    return buffer;
}

// Plays the timeline through `process (channels, numChannels, numSamples, sound)` in blocks.
template <typename Process>
juce::AudioBuffer<float> render (juce::AudioBuffer<float> buffer, const Timeline& timeline, const std::vector<int>& blockSizes, Process&& process)
{
    const auto numSamples = buffer.getNumSamples();
    size_t next = 0;

    for (int start = 0; start < numSamples;)
    {
        const auto size = juce::jmin (blockSizes[next++ % blockSizes.size()], numSamples - start);
        auto requested = timeline.front().second;

        for (const auto& [from, sound] : timeline)
            if (from <= start)
                requested = sound;

        auto* samples = buffer.getWritePointer (0) + start;
        process (&samples, 1, size, requested);
        start += size;
    }

    return buffer;
}

// Each request takes over at once, and the chain runs only while active, from cleared memories
// each time it is switched in, and in a slot whose band moves far, from rest.
juce::AudioBuffer<float> renderInstantly (const Timeline& timeline, int numSamples, int blockSize = 64)
{
    FilterChain chain;
    chain.prepare (1);
    auto wasActive = false;
    Cascade previous;

    return render (noise (1, numSamples), timeline, { blockSize }, [&] (float* const* channels, int numChannels, int size, const Sound& sound)
    {
        if (sound.engaged && ! wasActive)
            chain.reset();

        for (size_t slot = 0; slot < previous.size(); ++slot)
            if (! keepsMemoriesAcross (previous[slot].band, sound.cascade[slot].band))
                chain.restartSlot (slot);

        wasActive = sound.engaged;
        previous = sound.cascade;

        if (sound.engaged)
            chain.process (channels, numChannels, size, sound.cascade);
    });
}

juce::AudioBuffer<float> renderFading (const Timeline& timeline, int numSamples, const std::vector<int>& blockSizes = { 64 })
{
    CrossfadingChain chain;
    chain.prepare (1, sampleRate);

    return render (noise (1, numSamples), timeline, blockSizes, [&] (float* const* channels, int numChannels, int size, const Sound& sound)
    {
        chain.process (channels, numChannels, size, sound.cascade, sound.engaged);
    });
}

::testing::AssertionResult sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int end)
{
    for (int i = start; i < end; ++i)
        if (std::memcmp (a.getReadPointer (0) + i, b.getReadPointer (0) + i, sizeof (float)) != 0)
            return ::testing::AssertionFailure() << "sample " << i << ": " << a.getSample (0, i) << " against " << b.getSample (0, i);

    return ::testing::AssertionSuccess();
}

// Over the fade, each sample lies between the old and the new sound, and the new one's share
// rises from nothing to all of it without going back.
::testing::AssertionResult glides (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& oldSound,
                                   const juce::AudioBuffer<float>& newSound, int start, int length = fadeLength)
{
    auto previousShare = 0.0;

    for (int i = start; i < start + length; ++i)
    {
        const auto oldSample = static_cast<double> (oldSound.getSample (0, i));
        const auto difference = static_cast<double> (newSound.getSample (0, i)) - oldSample;

        if (std::abs (difference) < 1.0e-3)
            continue;

        const auto share = (static_cast<double> (output.getSample (0, i)) - oldSample) / difference;
        const auto limit = i == start ? 0.01 : 1.0 + 1.0e-4;

        if (share < previousShare - 1.0e-4 || share > limit)
            return ::testing::AssertionFailure() << "the new sound's share is " << share << " at sample " << i
                                                 << ", after " << previousShare;

        previousShare = share;
    }

    if (previousShare < 0.99)
        return ::testing::AssertionFailure() << "the fade ends with the new sound's share at " << previousShare;

    return ::testing::AssertionSuccess();
}
} // namespace

TEST (CrossfadingChain, GlidesFromTheOldSoundToTheNewThenPlaysTheNewSet)
{
    struct Case
    {
        const char* name;
        Sound before, after;
        int fade;
    };

    const Case cases[] = {
        { "a gain step", bell, nudged, fadeLength },
        { "a gain jump, the slot started from rest", bell, cut, restartFadeLength },
        { "a slot taken for the first time, started from rest", bell, bellAndLowPass, restartFadeLength },
        { "switched out", bell, switchedOut (bell), fadeLength },
        { "switched in, from rest", switchedOut (bell), bell, restartFadeLength },
        { "switched in with a new cascade, from rest", switchedOut (bell), highBell, restartFadeLength },
    };

    constexpr int change = 640, length = 4096;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Timeline timeline { { 0, c.before }, { change, c.after } };
        const auto output = renderFading (timeline, length);
        const auto oldSound = renderInstantly ({ { 0, c.before } }, length);
        const auto newSound = renderInstantly (timeline, length);

        EXPECT_TRUE (sameSamples (output, newSound, 0, change));
        EXPECT_TRUE (glides (output, oldSound, newSound, change, c.fade));
        EXPECT_TRUE (sameSamples (output, newSound, change + c.fade, length));
    }
}

// A resonant band switched out while a sine plays would otherwise ring out of what its memories
// held, however long the silence between.
TEST (CrossfadingChain, SwitchedInOverSilenceStaysExactlySilent)
{
    const Sound lowBell { cascadeFor ({ peak (50.0f, 12.0f, 4.0f) }, sampleRate), true };
    constexpr int playing = 48000, silent = 48000;

    for (const auto& [name, comingIn] : { std::pair { "the same cascade", lowBell }, std::pair { "a new cascade", highBell } })
    {
        juce::AudioBuffer<float> input (1, playing + 2 * silent);
        input.clear();
        juce::AudioBuffer<float> sine (input.getArrayOfWritePointers(), 1, playing);
        fillWithSine (sine, 50.0, sampleRate);
        sine.applyGain (0.5f);

        CrossfadingChain chain;
        chain.prepare (1, sampleRate);
        const Timeline timeline { { 0, lowBell }, { playing, switchedOut (lowBell) }, { playing + silent, comingIn } };
        const auto output = render (input, timeline, { 512 }, [&] (float* const* channels, int numChannels, int size, const Sound& sound)
        {
            chain.process (channels, numChannels, size, sound.cascade, sound.engaged);
        });

        EXPECT_EQ (output.findMinMax (0, playing + silent, silent), juce::Range<float>()) << name;
    }
}

// The fade that runs ends first, then the latest request glides in: the high bell asked for
// meanwhile is never heard.
TEST (CrossfadingChain, RequestsDuringAFadeWaitForItAndOnlyTheLatestCounts)
{
    constexpr int length = 4096;
    const auto output = renderFading ({ { 0, bell }, { 640, nudged }, { 704, highBell }, { 768, bellAndLowPass } }, length);

    // The first fade ends inside the block at 832, so the one waiting starts with the next block.
    const Timeline heard { { 0, bell }, { 640, nudged }, { 896, bellAndLowPass } };
    const auto expected = renderInstantly (heard, length);

    EXPECT_TRUE (sameSamples (output, expected, 0, 640));
    EXPECT_TRUE (glides (output, renderInstantly ({ { 0, bell } }, length), expected, 640));
    EXPECT_TRUE (sameSamples (output, expected, 640 + fadeLength, 896));
    EXPECT_TRUE (glides (output, renderInstantly ({ { 0, bell }, { 640, nudged } }, length), expected, 896, restartFadeLength));
    EXPECT_TRUE (sameSamples (output, expected, 896 + restartFadeLength, length));
}

TEST (CrossfadingChain, ChangesThatAreNotHeardTakeOverAtOnce)
{
    struct Case
    {
        const char* name;
        Timeline timeline;
    };

    const Case cases[] = {
        { "the same cascade again", { { 0, bell }, { 640, bell } } },
        { "a new cascade while switched out", { { 0, switchedOut (bell) }, { 640, switchedOut (highBell) } } },
        { "the first block", { { 0, highBell } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CrossfadingChain chain;
        chain.prepare (1, sampleRate);

        // What the chain played before it was prepared again is not heard any more.
        std::array<float, 64> earlier {};
        auto* earlierSamples = earlier.data();
        chain.process (&earlierSamples, 1, 64, cut.cascade, true);
        chain.prepare (1, sampleRate);

        const auto output = render (noise (1, 2048), c.timeline, { 64 }, [&] (float* const* channels, int numChannels, int size, const Sound& sound)
        {
            chain.process (channels, numChannels, size, sound.cascade, sound.engaged);
            EXPECT_FALSE (chain.isFading());
        });

        EXPECT_TRUE (sameSamples (output, renderInstantly (c.timeline, 2048), 0, 2048));
    }
}

// The fade's progress carries across blocks of any size, also blocks longer than the fade.
TEST (CrossfadingChain, GlidesTheSameWhateverTheBlockSizes)
{
    const Timeline timeline { { 0, bell }, { 4096, highBell } };
    const auto expected = renderFading (timeline, 8192);

    for (const auto& blockSizes : std::vector<std::vector<int>> { { 1 }, { 16 }, { 4096 }, { 16, 4080 }, { 37, 4059, 1000, 3096 } })
    {
        const auto output = renderFading (timeline, 8192, blockSizes);

        for (int i = 0; i < 8192; ++i)
            ASSERT_NEAR (output.getSample (0, i), expected.getSample (0, i), 1.0e-6f) << blockSizes.size() << " sizes, sample " << i;
    }
}

TEST (CrossfadingChain, ChannelsBeyondThePreparedOnesPassUntouchedThroughAFade)
{
    CrossfadingChain chain;
    chain.prepare (2, sampleRate);
    auto buffer = noise (3, 512);
    const auto input = buffer;

    chain.process (buffer.getArrayOfWritePointers(), 3, 256, bell.cascade, true);
    chain.process (buffer.getArrayOfWritePointers(), 3, 0, nudged.cascade, true);
    ASSERT_TRUE (chain.isFading());

    auto* const* channels = buffer.getArrayOfWritePointers();
    std::array<float*, 3> rest { channels[0] + 256, channels[1] + 256, channels[2] + 256 };
    chain.process (rest.data(), 3, 256, nudged.cascade, true);

    EXPECT_FALSE (chain.isFading());
    EXPECT_NE (std::memcmp (buffer.getReadPointer (1), input.getReadPointer (1), 512 * sizeof (float)), 0);
    EXPECT_EQ (std::memcmp (buffer.getReadPointer (2), input.getReadPointer (2), 512 * sizeof (float)), 0);
}

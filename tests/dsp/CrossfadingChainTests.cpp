#include "dsp/CrossfadingChain.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int fadeLength = 240;
constexpr int engageFadeLength = 960;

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
const Sound bellAndLowPass { cascadeFor ({ peak (1000.0f, 12.0f), { 3000.0f, 0.0f, 0.7f, Band::HighCut, true } }, sampleRate), true };
const Sound highBell { cascadeFor ({ peak (6000.0f, 9.0f, 2.0f) }, sampleRate), true };

Sound placedBell (juce::int32 placement, float gainDb = 12.0f)
{
    auto band = peak (1000.0f, gainDb);
    band.placement = placement;
    return { cascadeFor ({ band }, sampleRate), true };
}

Sound disengaged (Sound sound)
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

        std::vector<float*> samples;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            samples.push_back (buffer.getWritePointer (channel) + start);

        process (samples.data(), buffer.getNumChannels(), size, requested);
        start += size;
    }

    return buffer;
}

// Each request takes over at once, the filters running whether or not the equaliser is in, a slot
// whose band moves far from rest; the output is dry while the equaliser is out.
juce::AudioBuffer<float> renderInstantly (const Timeline& timeline, int numSamples, int blockSize = 64, int numChannels = 1)
{
    FilterChain chain;
    chain.prepare (numChannels);
    Cascade previous;
    juce::AudioBuffer<float> scratch (numChannels, blockSize);

    return render (noise (numChannels, numSamples), timeline, { blockSize }, [&] (float* const* channels, int, int size, const Sound& sound)
    {
        for (size_t slot = 0; slot < previous.size(); ++slot)
            if (! keepsMemoriesAcross (previous[slot].band, sound.cascade[slot].band))
                chain.restartSlot (slot);

        previous = sound.cascade;

        for (int channel = 0; channel < numChannels; ++channel)
            scratch.copyFrom (channel, 0, channels[channel], size);

        chain.process (sound.engaged ? channels : scratch.getArrayOfWritePointers(), numChannels, size, sound.cascade);
    });
}

juce::AudioBuffer<float> dryNoise (int numSamples) { return noise (1, numSamples); }

juce::AudioBuffer<float> renderFading (const Timeline& timeline, int numSamples, const std::vector<int>& blockSizes = { 64 }, int numChannels = 1)
{
    CrossfadingChain chain;
    chain.prepare (numChannels, sampleRate);

    return render (noise (numChannels, numSamples), timeline, blockSizes, [&] (float* const* channels, int, int size, const Sound& sound)
    {
        chain.process (channels, numChannels, size, sound.cascade, sound.engaged);
    });
}

::testing::AssertionResult sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int end)
{
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = start; i < end; ++i)
            if (std::memcmp (a.getReadPointer (channel) + i, b.getReadPointer (channel) + i, sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "channel " << channel << ", sample " << i << ": " << a.getSample (channel, i) << " against " << b.getSample (channel, i);

    return ::testing::AssertionSuccess();
}

// Over the fade, each sample lies between the old and the new sound, and the new one's share
// rises from nothing to all of it without going back: on every channel the two sounds differ on.
::testing::AssertionResult glides (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& oldSound,
                                   const juce::AudioBuffer<float>& newSound, int start, int length = fadeLength)
{
    auto anyDiffers = false;

    for (int channel = 0; channel < output.getNumChannels(); ++channel)
    {
        auto previousShare = 0.0;
        auto differs = false;

        for (int i = start; i < start + length; ++i)
        {
            const auto oldSample = static_cast<double> (oldSound.getSample (channel, i));
            const auto difference = static_cast<double> (newSound.getSample (channel, i)) - oldSample;

            if (std::abs (difference) < 1.0e-3)
                continue;

            const auto share = (static_cast<double> (output.getSample (channel, i)) - oldSample) / difference;
            const auto limit = i == start ? 0.01 : 1.0 + 1.0e-4;

            if (share < previousShare - 1.0e-4 || share > limit)
                return ::testing::AssertionFailure() << "channel " << channel << ": the new sound's share is " << share << " at sample " << i
                                                     << ", after " << previousShare;

            previousShare = share;
            differs = true;
        }

        if (differs && previousShare < 0.99)
            return ::testing::AssertionFailure() << "channel " << channel << ": the fade ends with the new sound's share at " << previousShare;

        anyDiffers = anyDiffers || differs;
    }

    if (! anyDiffers)
        return ::testing::AssertionFailure() << "the old and the new sound do not differ over the fade";

    return ::testing::AssertionSuccess();
}

int firstDifference (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& expected, int from)
{
    for (; from < output.getNumSamples(); ++from)
        for (int channel = 0; channel < output.getNumChannels(); ++channel)
            if (std::memcmp (output.getReadPointer (channel) + from, expected.getReadPointer (channel) + from, sizeof (float)) != 0)
                return from;

    return from;
}
} // namespace

// A small move glides at once from the old design's memories; a design started from rest warms up
// unheard, the old sound playing on exactly, and then glides over a short fade; the equaliser engaged
// or disengaged glides between the dry and the filtered sound, which has run all along. A band placed
// elsewhere starts from rest, its memories having held another part of the signal. On stereo noise.
TEST (CrossfadingChain, GlidesFromTheOldSoundToTheNewThenPlaysTheNewSet)
{
    struct Case
    {
        const char* name;
        Sound before, after;
        int fade;
        bool warmsUp;
    };

    const Case cases[] = {
        { "a gain step", bell, nudged, fadeLength, false },
        { "a gain jump, the slot started from rest", bell, cut, fadeLength, true },
        { "a slot taken for the first time, started from rest", bell, bellAndLowPass, fadeLength, true },
        { "disengaged", bell, disengaged (bell), engageFadeLength, false },
        { "engaged", disengaged (bell), bell, engageFadeLength, false },
        { "a left band's gain step", placedBell (Band::Left), placedBell (Band::Left, 8.0f), fadeLength, false },
        { "a bell placed left, started from rest", bell, placedBell (Band::Left), fadeLength, true },
        { "a mid band placed side, started from rest", placedBell (Band::Mid), placedBell (Band::Side), fadeLength, true },
        { "a right band placed stereo, started from rest", placedBell (Band::Right), bell, fadeLength, true },
    };

    constexpr int change = 640, length = 8192, numChannels = 2;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Timeline timeline { { 0, c.before }, { change, c.after } };
        const auto output = renderFading (timeline, length, { 64 }, numChannels);
        const auto oldSound = renderInstantly ({ { 0, c.before } }, length, 64, numChannels);
        const auto newSound = renderInstantly (timeline, length, 64, numChannels);
        const auto glideStart = c.warmsUp ? firstDifference (output, oldSound, change) : change;

        // A 1 kHz bell settles within a few milliseconds.
        EXPECT_LE (glideStart - change, 480);
        EXPECT_TRUE (sameSamples (output, oldSound, 0, glideStart));
        EXPECT_TRUE (glides (output, oldSound, newSound, glideStart, c.fade));
        EXPECT_TRUE (sameSamples (output, newSound, glideStart + c.fade, length));
    }
}

// A request for the design a slot glides from turns the glide back, and one for the design it glides
// to carries on; any other waits for the glide's end, the latest counting. A warm-up, unheard, ends
// at once when the slot is asked for what it plays.
TEST (CrossfadingChain, RequestsDuringAGlideTurnItBackOrWaitForItsEnd)
{
    struct Case
    {
        const char* name;
        Timeline requested, heard;
    };

    // A sharp bell warms up for longer than a block, and so does a sharp shelf the removal of a low
    // cut before it would set ringing.
    const Sound sharpCut { cascadeFor ({ peak (1000.0f, -12.0f, 10.0f) }, sampleRate), true };
    const Sound bellAndSharpCut { cascadeFor ({ peak (1000.0f, 12.0f), peak (1000.0f, -12.0f, 10.0f) }, sampleRate), true };
    const Band lowCut { 100.0f, 0.0f, 0.71f, Band::LowCut, true }, sharpShelf { 40.0f, 18.0f, 10.0f, Band::LowShelf, true };
    const Sound cutAndShelf { cascadeFor ({ lowCut, sharpShelf }, sampleRate), true }, shelfAlone { cascadeFor ({ sharpShelf }, sampleRate), true };

    const Case cases[] = {
        { "a third design waits, the latest counting", { { 0, bell }, { 640, nudged }, { 704, highBell }, { 768, cut } },
          { { 0, bell }, { 640, nudged }, { 896, cut } } },
        { "a warm-up asked back", { { 0, bell }, { 640, sharpCut }, { 704, bell } }, { { 0, bell } } },
        { "a warm-up carrying a band after it asked back", { { 0, cutAndShelf }, { 640, shelfAlone }, { 704, cutAndShelf } }, { { 0, cutAndShelf } } },
        { "a band added and taken back while it warms up", { { 0, bell }, { 640, bellAndSharpCut }, { 704, bell } }, { { 0, bell } } },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (sameSamples (renderFading (c.requested, 4096), renderFading (c.heard, 4096), 0, 4096)) << c.name;

    const auto turnedBack = renderFading ({ { 0, bell }, { 640, nudged }, { 704, bell } }, 4096);
    const auto bellAlone = renderFading ({ { 0, bell } }, 4096);
    EXPECT_FALSE (sameSamples (turnedBack, bellAlone, 640, 704));
    EXPECT_TRUE (sameSamples (turnedBack, bellAlone, 704 + fadeLength, 4096));
}

// A resonant band disengaged while a sine plays rings out unheard, so that engaged again after a
// silence it adds nothing audible.
TEST (CrossfadingChain, EngagedOverSilenceStaysSilent)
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
        const Timeline timeline { { 0, lowBell }, { playing, disengaged (lowBell) }, { playing + silent, comingIn } };
        const auto output = render (input, timeline, { 512 }, [&] (float* const* channels, int numChannels, int size, const Sound& sound)
        {
            chain.process (channels, numChannels, size, sound.cascade, sound.engaged);
        });

        EXPECT_LT (output.getMagnitude (0, playing + silent, silent), juce::Decibels::decibelsToGain (-140.0f, -200.0f)) << name;
    }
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

// While the equaliser is disengaged, the slots glide unheard: the output is the dry input throughout.
TEST (CrossfadingChain, ChangesWhileDisengagedLeaveTheSignalDry)
{
    const auto output = renderFading ({ { 0, disengaged (bell) }, { 640, disengaged (highBell) }, { 704, disengaged (bellAndLowPass) } }, 4096);
    EXPECT_TRUE (sameSamples (output, dryNoise (4096), 0, 4096));
}

// The glides' progress carries across blocks of any size, also blocks longer than a glide.
TEST (CrossfadingChain, GlidesTheSameWhateverTheBlockSizes)
{
    for (const auto& [name, timeline] : { std::pair { "a warm-up and a glide", Timeline { { 0, bell }, { 4096, highBell } } },
                                          std::pair { "disengaging", Timeline { { 0, bell }, { 4096, disengaged (bell) } } } })
    {
        const auto expected = renderFading (timeline, 8192);

        for (const auto& blockSizes : std::vector<std::vector<int>> { { 1 }, { 16 }, { 4096 }, { 16, 4080 }, { 37, 4059, 1000, 3096 } })
        {
            const auto output = renderFading (timeline, 8192, blockSizes);

            for (int i = 0; i < 8192; ++i)
                ASSERT_NEAR (output.getSample (0, i), expected.getSample (0, i), 1.0e-6f) << name << ", " << blockSizes.size() << " sizes, sample " << i;
        }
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

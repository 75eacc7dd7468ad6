/*
 * Plays a source through a plug-in in a loop on a highest-priority thread, paced against the wall
 * clock as an audio device would pace it. The constructor sizes one scratch buffer and starts the
 * thread at once, and the destructor stops it. run cycles through the block sizes in order, and
 * processNextBlock copies the next stretch of source, wrapping at its end, into a view of the
 * scratch buffer before handing it to the plug-in.
 */
#include "RealtimePlayer.h"

#include <algorithm>

RealtimePlayer::RealtimePlayer (juce::AudioProcessor& pluginToPlay, SourceAudio sourceToPlay, std::vector<int> sizes)
    : juce::Thread ("qavohost audio"),
      plugin (pluginToPlay),
      source (std::move (sourceToPlay)),
      blockSizes (std::move (sizes))
{
    // The buffer holds the largest block size, so each smaller block is a view into it and nothing
    // is allocated on the audio thread.
    block.setSize (source.samples.getNumChannels(), *std::max_element (blockSizes.begin(), blockSizes.end()));
    startThread (juce::Thread::Priority::highest);
}

RealtimePlayer::~RealtimePlayer()
{
    stopThread (2000);
}

void RealtimePlayer::run()
{
    if (source.samples.getNumSamples() == 0)
        return;

    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    juce::int64 samplesPlayed = 0;

    for (size_t next = 0; ! threadShouldExit(); ++next)
    {
        const auto size = blockSizes[next % blockSizes.size()];
        processNextBlock (size);
        samplesPlayed += size;

        // Each due time counts from the start rather than from the last block, so rounding in the
        // waits does not add up into drift. For example, after 480 samples at 48000 Hz the next
        // block is due 10 ms after start.
        const auto dueMs = startMs + 1000.0 * static_cast<double> (samplesPlayed) / source.sampleRate;
        const auto waitMs = dueMs - juce::Time::getMillisecondCounterHiRes();

        // wait takes whole milliseconds, so waits under 1 ms are skipped. When processing runs
        // behind, the next block follows at once.
        if (waitMs >= 1.0)
            wait (static_cast<int> (waitMs));
    }
}

void RealtimePlayer::processNextBlock (int size)
{
    const auto length = source.samples.getNumSamples();
    juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), block.getNumChannels(), size);

    for (int done = 0; done < size;)
    {
        // For example, with a length of 1000, readPosition 900 and size 256, the first pass copies
        // 100 samples and wraps readPosition to 0, and the second pass copies 156.
        const auto count = std::min (size - done, length - readPosition);

        for (int channel = 0; channel < view.getNumChannels(); ++channel)
            view.copyFrom (channel, done, source.samples, channel, readPosition, count);

        done += count;
        readPosition = (readPosition + count) % length;
    }

    plugin.processBlock (view, midi);
    // Any MIDI is dropped after each block, so the next block starts with an empty buffer.
    midi.clear();
}

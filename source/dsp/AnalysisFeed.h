#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The samples the analysis reads, handed from the audio thread without a lock: each block's input and,
// once filtered, its output, up to two channels of each. A block that finds the feed full is dropped
// from where the space ends.
class AnalysisFeed
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int slots = 2 * maxChannels; // the input's channels, then the output's

    // Sizes the feed for this many channels of each stream; not while either side uses it.
    void prepare (int channelsPerStream, int capacity);

    int channelsPerStream() const noexcept { return channels; }

    // The audio thread: the block's input, then the same block's output, which publishes both.
    void writeInput (const juce::AudioBuffer<float>&) noexcept;
    void writeOutput (const juce::AudioBuffer<float>&) noexcept;

    // The analysis thread: moves up to the destination's length into its first slots, and tells how many.
    int read (juce::AudioBuffer<float>& destination) noexcept;

    // The reading side: drops what waits to be read.
    void skipPending() noexcept { fifo.finishedRead (fifo.getNumReady()); }

    // How many samples wait to be read.
    int pending() const noexcept { return fifo.getNumReady(); }

private:
    void copyInto (int firstSlot, const juce::AudioBuffer<float>&) noexcept;
    float* slot (int index) noexcept;

    juce::AbstractFifo fifo { 1 };
    // Plain memory: a buffer's flags would be written by one thread and read by the other.
    std::vector<float> storage;
    int capacity = 0;
    int channels = 0;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
};

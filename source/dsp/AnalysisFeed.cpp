/*
 * Passes audio from the audio thread to the analysis thread through one AbstractFifo whose indices
 * cover four slot-sized regions of storage: the input's channels, then the output's. Each block
 * needs writeInput and then writeOutput. writeInput reserves space and copies the input;
 * writeOutput copies the output into the same positions and commits both together.
 */
#include "AnalysisFeed.h"

void AnalysisFeed::prepare (int channelsPerStream, int newCapacity)
{
    channels = juce::jlimit (0, maxChannels, channelsPerStream);
    capacity = newCapacity;
    // Storage is zeroed, so a slot that is never written reads as silence.
    storage.assign (static_cast<size_t> (slots * capacity), 0.0f);
    // An AbstractFifo of this size holds at most capacity - 1 samples.
    fifo.setTotalSize (capacity);
    // With the sizes zeroed, a writeOutput before any writeInput commits nothing.
    size1 = size2 = 0;
}

float* AnalysisFeed::slot (int index) noexcept
{
    return storage.data() + static_cast<size_t> (index * capacity);
}

void AnalysisFeed::writeInput (const juce::AudioBuffer<float>& buffer) noexcept
{
    // When the feed is nearly full the reservation is shorter than the block, and the block's tail
    // is dropped; the positions are kept for writeOutput.
    fifo.prepareToWrite (buffer.getNumSamples(), start1, size1, start2, size2);
    copyInto (0, buffer);
}

void AnalysisFeed::writeOutput (const juce::AudioBuffer<float>& buffer) noexcept
{
    copyInto (maxChannels, buffer);
    // Commits only what writeInput reserved, for both streams at once.
    fifo.finishedWrite (size1 + size2);
}

void AnalysisFeed::copyInto (int firstSlot, const juce::AudioBuffer<float>& buffer) noexcept
{
    for (int channel = 0; channel < channels; ++channel)
    {
        auto* destination = slot (firstSlot + channel);

        // A block short of a channel leaves silence there rather than what an earlier block left.
        if (channel >= buffer.getNumChannels())
        {
            juce::FloatVectorOperations::clear (destination + start1, size1);
            juce::FloatVectorOperations::clear (destination + start2, size2);
            continue;
        }

        const auto* source = buffer.getReadPointer (channel);
        juce::FloatVectorOperations::copy (destination + start1, source, size1);
        juce::FloatVectorOperations::copy (destination + start2, source + size1, size2);
    }
}

int AnalysisFeed::read (juce::AudioBuffer<float>& destination) noexcept
{
    const auto scope = fifo.read (destination.getNumSamples());

    for (int index = 0; index < juce::jmin (slots, destination.getNumChannels()); ++index)
    {
        auto* samples = destination.getWritePointer (index);
        juce::FloatVectorOperations::copy (samples, slot (index) + scope.startIndex1, scope.blockSize1);
        juce::FloatVectorOperations::copy (samples + scope.blockSize1, slot (index) + scope.startIndex2, scope.blockSize2);
    }

    // May be less than the destination's length; samples past this count are left as they were.
    return scope.blockSize1 + scope.blockSize2;
}

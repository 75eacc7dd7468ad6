#include "AnalysisFeed.h"

void AnalysisFeed::prepare (int channelsPerStream, int capacity)
{
    channels = juce::jlimit (0, maxChannels, channelsPerStream);
    storage.setSize (slots, capacity);
    storage.clear();
    fifo.setTotalSize (capacity);
    size1 = size2 = 0;
}

void AnalysisFeed::writeInput (const juce::AudioBuffer<float>& buffer) noexcept
{
    fifo.prepareToWrite (buffer.getNumSamples(), start1, size1, start2, size2);
    copyInto (0, buffer);
}

void AnalysisFeed::writeOutput (const juce::AudioBuffer<float>& buffer) noexcept
{
    copyInto (maxChannels, buffer);
    fifo.finishedWrite (size1 + size2);
}

void AnalysisFeed::copyInto (int firstSlot, const juce::AudioBuffer<float>& buffer) noexcept
{
    for (int channel = 0; channel < channels; ++channel)
    {
        // A block short of a channel leaves silence there rather than what an earlier block left.
        if (channel >= buffer.getNumChannels())
        {
            storage.clear (firstSlot + channel, start1, size1);
            storage.clear (firstSlot + channel, start2, size2);
            continue;
        }

        if (size1 > 0)
            storage.copyFrom (firstSlot + channel, start1, buffer, channel, 0, size1);

        if (size2 > 0)
            storage.copyFrom (firstSlot + channel, start2, buffer, channel, size1, size2);
    }
}

int AnalysisFeed::read (juce::AudioBuffer<float>& destination) noexcept
{
    const auto scope = fifo.read (destination.getNumSamples());

    for (int slot = 0; slot < juce::jmin (slots, destination.getNumChannels()); ++slot)
    {
        if (scope.blockSize1 > 0)
            destination.copyFrom (slot, 0, storage, slot, scope.startIndex1, scope.blockSize1);

        if (scope.blockSize2 > 0)
            destination.copyFrom (slot, scope.blockSize1, storage, slot, scope.startIndex2, scope.blockSize2);
    }

    return scope.blockSize1 + scope.blockSize2;
}

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

// Every output is built in memory and then put in place whole, so a failed run leaves no partial file.
namespace OutputFile
{
// Writes beside the target and renames; throws HostError when the target cannot be written.
void write (const juce::File& target, const juce::MemoryBlock& contents);

juce::MemoryBlock encodeFloatWav (const juce::AudioBuffer<float>& audio, double sampleRate);
juce::MemoryBlock encodePng (const juce::Image& image);
} // namespace OutputFile

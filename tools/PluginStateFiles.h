#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A loaded instance's state to and from files, in the forms hosts keep it: the host's own state,
// the component's bytes alone, and a VST3 preset. Each throws HostError on a file it cannot use.
namespace PluginStateFiles
{
// Names what the file was meant to be when it is missing or unreadable.
juce::MemoryBlock readInputFile (const juce::File&, const juce::String& what);

void saveState (juce::AudioPluginInstance&, const juce::File&);
void loadState (juce::AudioPluginInstance&, const juce::File&);
void saveComponentState (juce::AudioPluginInstance&, const juce::File&);
void loadComponentState (juce::AudioPluginInstance&, const juce::File&);
void setComponentState (juce::AudioPluginInstance&, const juce::MemoryBlock& componentState);
void savePreset (juce::AudioPluginInstance&, const juce::File&);
void loadPreset (juce::AudioPluginInstance&, const juce::File&);
} // namespace PluginStateFiles

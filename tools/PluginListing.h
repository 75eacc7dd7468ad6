#pragma once

#include "ModuleFactory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <ostream>

// Prints what a host sees of a loaded plug-in as "key: value" lines, one fact a line.
namespace PluginListing
{
void write (std::ostream& out, const ModuleFactory& factory, juce::AudioPluginInstance& instance);

// What a host sees of a plug-in without a VST3 module's factory, as an LV2 one.
void write (std::ostream& out, juce::AudioPluginInstance& instance);
} // namespace PluginListing

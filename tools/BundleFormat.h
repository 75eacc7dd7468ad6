#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The plug-in formats the host tool loads, told apart by the bundle's name as hosts tell them.
enum class BundleFormat { vst3, lv2 };

namespace BundleFormats
{
// Throws HostError when the path is neither a *.vst3 folder nor a *.lv2 folder with its manifest.
BundleFormat of (const juce::File& bundle);

std::unique_ptr<juce::AudioPluginFormat> makeHosting (BundleFormat);

bool isLV2 (const juce::AudioPluginInstance&);
} // namespace BundleFormats

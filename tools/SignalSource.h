#pragma once

#include "HostCommandLine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

// The audio a step feeds the plug-in, with the rate it is played at.
struct SourceAudio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 48000.0;
};

namespace SignalSource
{
constexpr double defaultSampleRate = 48000.0;

// Reads the WAV file or generates the signal; throws HostError for a missing, unreadable or non-WAV file.
SourceAudio make (const SignalSpec& request, std::optional<double> requestedRate);
} // namespace SignalSource

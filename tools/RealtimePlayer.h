#pragma once

#include "SignalSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Plays a source through a prepared plug-in in a loop, at the pace of a real audio device,
// on a thread of its own, as a DAW does while the plug-in's editor is open.
class RealtimePlayer : private juce::Thread
{
public:
    RealtimePlayer (juce::AudioProcessor& plugin, SourceAudio source, std::vector<int> blockSizes);
    ~RealtimePlayer() override;

private:
    void run() override;
    void processNextBlock (int size);

    juce::AudioProcessor& plugin;
    const SourceAudio source;
    const std::vector<int> blockSizes;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    int readPosition = 0;

    JUCE_DECLARE_NON_COPYABLE (RealtimePlayer)
};

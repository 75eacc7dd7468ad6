#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Opens a plug-in's editor in a real top-level window, lets it run, captures it and closes it again.
namespace EditorScreenshot
{
// Throws HostError when the plug-in has no editor or the window cannot be read.
juce::Image take (juce::AudioProcessor& plugin, double secondsOpen);
} // namespace EditorScreenshot

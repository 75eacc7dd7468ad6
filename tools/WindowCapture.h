#pragma once

#include <juce_graphics/juce_graphics.h>

// Reads a window's pixels back from the X server. A hosted VST3 editor is a native child window
// drawn by the plug-in itself, so only the server holds the picture the user sees.
namespace WindowCapture
{
// Xlib's default handler ends the process on any protocol error, and JUCE installs its forgiving
// one only for its own applications: this sets one up, and Xlib's thread support, before any X call.
void prepareXlib();

// Throws HostError when the display or the window cannot be read.
juce::Image grab (void* nativeWindowHandle);
} // namespace WindowCapture

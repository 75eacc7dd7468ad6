#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the header's parts lie in an editor of a given width, for the editor that places its title
// and buttons and for the picture that draws around them.
namespace HeaderLayout
{
constexpr int height = 40;

inline juce::Rectangle<int> title (int editorHeight) { return { 14, 0, 260, juce::jmin (height, editorHeight) }; }

// Narrow enough to leave the title whole at the smallest width.
inline juce::Rectangle<int> undo (int width) { return { width - 390, 7, 46, 26 }; }
inline juce::Rectangle<int> redo (int width) { return { width - 340, 7, 46, 26 }; }
inline juce::Rectangle<int> clear (int width) { return { width - 290, 7, 60, 26 }; }
inline juce::Rectangle<int> engage (int width) { return { width - 220, 7, 80, 26 }; }

// The free space right of BYPASS, where the picture says so when there is no signal.
inline juce::Rectangle<int> message (int width) { return juce::Rectangle<int>::leftTopRightBottom (width - 132, 2, width - 8, height - 2); }
} // namespace HeaderLayout

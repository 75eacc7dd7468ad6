#pragma once

#include <juce_graphics/juce_graphics.h>

namespace SK
{
// The product's typeface, with the usual stand-ins where it is missing named first: without them
// the framework asks the system for a substitute for every string it lays out, which on Linux
// costs milliseconds per move of a drag.
inline juce::FontOptions font (float height, int style = juce::Font::plain)
{
    return juce::FontOptions ("Helvetica Neue", height, style).withFallbacks ({ "Helvetica", "Arial", "Liberation Sans", "DejaVu Sans" });
}
} // namespace SK

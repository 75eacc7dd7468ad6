#pragma once

#include <juce_graphics/juce_graphics.h>

namespace SK
{
const juce::Colour bg { 0xFF1E1E1E };
const juce::Colour surface { 0xFF252528 };
const juce::Colour surfaceRaised { 0xFF2C2C30 };
const juce::Colour border { 0x18FFFFFF };
const juce::Colour text { 0xFFEEEEEE };
const juce::Colour textMuted { 0x80EEEEEE };
const juce::Colour textDim { 0x40EEEEEE };

// Axis labels: readable on the background, at a contrast of 5.8 to 1.
const juce::Colour axisLabel { 0xFF9A9A9A };

// Marks what cannot be taken as it stands, such as a value typed that does not read.
const juce::Colour warning { 0xFFFF5252 };

// The spectra recede behind the bands, in colours of their own: the input a quiet slate fill with a
// faint edge, the output a line of warm sand, told apart from the slate and the accent's blue even
// where it lies over the input's edge.
const juce::Colour spectrumInput { 0xFF7C8DB0 };
const juce::Colour spectrumOutput { 0xFFE3C9A0 };

// A band placed on one part of the stereo signal, and the curve of what that part hears, in a colour
// of that part's own, clear of the accent's blue, the spectra's slate and sand and the warning's red:
// left and right a warm pair, mid and side a cool one. A stereo band keeps the accent.
const juce::Colour placedLeft { 0xFFFF9E5E };
const juce::Colour placedRight { 0xFFFF7FD0 };
const juce::Colour placedMid { 0xFF8EE59B };
const juce::Colour placedSide { 0xFFC29BFF };

// The accent an editor is drawn in unless it is given another; each editor hands its own to what
// draws with it.
const juce::Colour standardAccent { 0xFF80D8FF };

// A colour at an opacity given as a byte, as the palette's colours are written.
inline juce::Colour withAlphaByte (juce::Colour colour, int alphaByte)
{
    return colour.withAlpha (static_cast<juce::uint8> (alphaByte));
}

// The highlight that goes with an accent, on its hue.
inline juce::Colour accentBackground (juce::Colour accent)
{
    return withAlphaByte (accent, 0x18);
}
} // namespace SK

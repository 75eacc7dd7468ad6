#pragma once

#include "model/Band.h"

#include <juce_core/juce_core.h>

#include <optional>

// How a band's values are written for people to read, and how what people type is read back.
// Frequencies have three significant figures ("63.2 Hz", "1.25 kHz"), gains one signed decimal
// ("+3.5 dB"), Q two decimals, slopes in whole dB per octave, placements by name. A value read is held to what a band can have; text that does not
// read as a plain number in the field's units, or as a placement, gives nothing.
namespace ValueText
{
struct Readout
{
    juce::String shape;
    juce::String frequency;
    juce::String gain; // empty for a cut, which has no gain
    juce::String q;
    juce::String slope; // empty for a band without one
    juce::String placement; // empty for a stereo band
};

Readout readout (const Band&);

// For a frequency a band can have: above zero and finite.
juce::String frequency (float hz);
juce::String gain (float db);
juce::String q (float q);
// "24 dB/oct"
juce::String slope (juce::int32 dbPerOctave);
// "Side"
juce::String placement (juce::int32 placement);

// "250", "250 Hz", "1k", "1.5 kHz", "1,5k", "2K" and the like: a decimal comma reads as a point.
std::optional<float> readFrequency (const juce::String& text);
// "-3", "+3 dB", "3dB", "-3.5 db", "-2,5" and the like.
std::optional<float> readGain (const juce::String& text);
// "0.7", ".7".
std::optional<float> readQ (const juce::String& text);
// "24", "24 dB/oct", "24db/oct", "24 dB": one of a cut's slopes, the nearest to what was typed.
std::optional<juce::int32> readSlope (const juce::String& text);
// "mid", "M", "Side", " s ", "stereo": a placement's name or letter, in any case.
std::optional<juce::int32> readPlacement (const juce::String& text);
} // namespace ValueText

#pragma once

#include "model/Band.h"

#include <juce_graphics/juce_graphics.h>

// Where the plot lies in the editor and how its axes map: 20 Hz to 20 kHz on a logarithmic scale
// from left to right, +18 dB at the top to -18 dB at the bottom.
class PlotGeometry
{
public:
    static constexpr float lowestHz = 20.0f;
    static constexpr float highestHz = 20000.0f;
    static constexpr float gainRangeDb = 18.0f;

    // The plot inside an editor of this size, below the header and clear of the labels.
    static PlotGeometry forEditorSize (int width, int height);

    explicit PlotGeometry (juce::Rectangle<float> plotArea);

    juce::Rectangle<float> area() const noexcept { return plot; }
    juce::Range<float> gainRange() const noexcept { return { -gainRangeDb, gainRangeDb }; }
    bool contains (juce::Point<float> position) const noexcept;

    float frequencyToX (float frequencyHz) const;
    // Held to the plot's range, as a pointer past either edge means that edge's frequency.
    float xToFrequency (float x) const;
    float gainToY (float gainDb) const;
    float yToGain (float y) const;

    // A display level from 0 (bottom of the plot) to 1 (top).
    float levelToY (float level) const;

    // Where a band's node is drawn and picked up: kept inside the plot on both axes, and for a cut
    // on the 0 dB line, where it acts.
    juce::Point<float> nodeCentre (const Band&) const;

private:
    juce::Rectangle<float> plot;
};

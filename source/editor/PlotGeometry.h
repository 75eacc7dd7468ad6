#pragma once

#include "model/Band.h"
#include "model/BandRange.h"
#include "model/DisplayChoices.h"

#include <juce_graphics/juce_graphics.h>

// Where the plot lies in the editor and how its axes map: 20 Hz to 20 kHz on a logarithmic scale
// from left to right; the bands' gain from plus the chosen range at the top to minus it at the
// bottom, and the spectrum's level from 0 dBFS at the top down to its chosen range at the bottom.
class PlotGeometry
{
public:
    static constexpr float lowestHz = BandRange::frequencyHz.lowest;
    static constexpr float highestHz = BandRange::frequencyHz.highest;

    // The plot inside an editor of this size, below the header and clear of the labels on each side.
    static PlotGeometry forEditorSize (int width, int height, const DisplayChoices& = {});

    explicit PlotGeometry (juce::Rectangle<float> plotArea, const DisplayChoices& = {});

    juce::Rectangle<float> area() const noexcept { return plot; }
    juce::Range<float> gainRange() const noexcept { return { -gainRangeDb, gainRangeDb }; }
    float spectrumRange() const noexcept { return spectrumRangeDb; }
    bool contains (juce::Point<float> position) const noexcept;

    float frequencyToX (float frequencyHz) const;
    // Held to the plot's range, as a pointer past either edge means that edge's frequency.
    float xToFrequency (float x) const;
    float gainToY (float gainDb) const;
    float yToGain (float y) const;

    // Held to the plot: a level above 0 dBFS lies on the top edge, one below the range on the bottom edge.
    float spectrumLevelToY (float levelDb) const;

    // Where a band's node is drawn and picked up: kept inside the plot on both axes, and for a cut
    // on the 0 dB line, where it acts.
    juce::Point<float> nodeCentre (const Band&) const;

private:
    juce::Rectangle<float> plot;
    float gainRangeDb;
    float spectrumRangeDb;
};

#pragma once

#include "PlotGeometry.h"

// The exact values of the band in hand (under the pointer, dragged or turned), in a small box near
// its node: shape, frequency, gain (none for a cut), slope (only a cut's), Q and, unless it is stereo,
// its placement, then whether it is off and, past the bands that are heard, that it is not heard and
// why. The box lies inside the plot and clear of the node, on whichever side has room.
class NodeReadout
{
public:
    // The band's place in the list tells whether it is among those heard.
    NodeReadout (const Band&, size_t place, const PlotGeometry&);

    const juce::StringArray& text() const noexcept { return lines; }

    juce::Rectangle<float> bounds() const noexcept { return box; }

    void paint (juce::Graphics&, juce::Colour accent) const;

private:
    juce::StringArray lines;
    juce::Rectangle<float> box;
};

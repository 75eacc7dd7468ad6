#pragma once

#include "PlotGeometry.h"

// The exact values of the band in hand (under the pointer, dragged or turned), in a small box near
// its node: shape, frequency, gain (none for a cut) and Q. The box lies inside the plot and clear of
// the node, on whichever side has room.
class NodeReadout
{
public:
    NodeReadout (const Band&, const PlotGeometry&);

    juce::Rectangle<float> bounds() const noexcept { return box; }

    void paint (juce::Graphics&, juce::Colour accent) const;

    // How far the node's disc and rings reach from its centre, which the box keeps clear of.
    static constexpr float nodeReach = 16.0f;

private:
    juce::StringArray lines;
    juce::Rectangle<float> box;
};

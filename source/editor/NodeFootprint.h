#pragma once

#include <juce_graphics/juce_graphics.h>

// How much of the plot a band's node takes: what is drawn of it, where a press or the wheel finds
// it, and how far its labels, the readout and the value box keep from its centre.
namespace NodeFootprint
{
inline constexpr float dotDiameter = 10.0f;
inline constexpr float innerRingDiameter = 24.0f;
inline constexpr float outerRingDiameter = 32.0f;

// How far the rings reach from the centre: what the readout and the out-of-range texts keep clear of,
// and where a double-click or the wheel finds the node.
inline constexpr float reach = outerRingDiameter / 2.0f;

// A press picks a node up a little nearer than the rings reach, so a press beside one can add a band.
inline constexpr float pickUpDistance = 12.0f;

// Between the centre and the nearer edge of a node's label: clear of its dot.
inline constexpr float labelGap = 8.0f;

// Between the centre and the nearer edge of the letter beside a placed band's node: just past the rings,
// at the node's height, where its labels above and below leave room.
inline constexpr float markGap = reach + 1.0f;

// Between the centre and the value box opened beside it: past the node's labels, which reach 22 px
// either side of it.
inline constexpr float valueBoxGap = 26.0f;

inline juce::Rectangle<float> ringsAround (juce::Point<float> centre)
{
    return juce::Rectangle<float> (outerRingDiameter, outerRingDiameter).withCentre (centre);
}
} // namespace NodeFootprint

#pragma once

#include "ResponseCurve.h"

#include <vector>

// What one part of the stereo signal hears: the curve of the heard stereo bands with the bands placed
// on that part.
struct PlacedCurve
{
    juce::int32 placement;
    ResponseCurve curve;
};

// One curve for each placement the heard bands use, in the menu's order, so the stereo one first; while
// no band is heard, the flat stereo one. While every heard band is stereo that is the one curve of them all.
std::vector<PlacedCurve> placedCurves (const Cascade& designs, double sampleRate);

#pragma once

#include "Band.h"

#include <vector>

// The most bands a state holds: far more than anyone places by hand, since only the first
// numHeardBands are heard, yet few enough that the editor draws and lays out every one at once.
inline constexpr size_t maxBands = 256;

// The band list and whether the equaliser is engaged: what an edit changes and a step undoes.
struct BandState
{
    std::vector<Band> bands;
    bool engaged = false;

    bool operator== (const BandState& other) const { return engaged == other.engaged && bands == other.bands; }
    bool operator!= (const BandState& other) const { return ! (*this == other); }
};

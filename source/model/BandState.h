#pragma once

#include "Band.h"

#include <vector>

// The band list and whether the equaliser is engaged: what an edit changes and a step undoes.
struct BandState
{
    std::vector<Band> bands;
    bool engaged = false;

    bool operator== (const BandState& other) const { return engaged == other.engaged && bands == other.bands; }
    bool operator!= (const BandState& other) const { return ! (*this == other); }
};

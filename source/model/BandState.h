#pragma once

#include "Band.h"

#include <optional>
#include <vector>

// What the host keeps for us: the band list and whether the equaliser is engaged,
// in a versioned little-endian layout that is read back bit for bit.
struct BandState
{
    std::vector<Band> bands;
    bool engaged = false;

    bool operator== (const BandState& other) const { return engaged == other.engaged && bands == other.bands; }
    bool operator!= (const BandState& other) const { return ! (*this == other); }

    void writeTo (juce::MemoryBlock& destination) const;

    // Empty data is a project saved before there was any state: no bands.
    // Anything else that is not exactly one well-formed state gives nothing. Each band read is held
    // to the band range, and one with a value that is not a finite number is left out.
    static std::optional<BandState> readFrom (const void* data, int sizeInBytes);
};

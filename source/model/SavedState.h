#pragma once

#include "BandState.h"
#include "DisplayChoices.h"

#include <optional>

// What the host keeps for us: the bands, whether the equaliser is engaged, and how the plot shows
// them. Layout 1 is a fixed little-endian record of the bands; layout 2 is a value tree, which later
// properties join without a new layout. Each state is written in layout 1 when that holds all of
// it, so that builds which read nothing else still open every project that uses nothing newer.
struct SavedState
{
    BandState bands {};
    DisplayChoices display {};

    bool operator== (const SavedState& other) const { return bands == other.bands && display == other.display; }
    bool operator!= (const SavedState& other) const { return ! (*this == other); }

    void writeTo (juce::MemoryBlock& destination) const;

    // Empty data is a project saved before there was any state: no bands.
    // Anything else that is not exactly one well-formed state gives nothing. Each band read is held
    // to the band range, one with a value that is not a finite number is left out, and so is every
    // band past maxBands. From a value tree, whatever this build does not know is passed over, a
    // property missing takes its default (for the engaged flag: engaged while there are bands), and
    // a display choice that is not offered takes its default.
    static std::optional<SavedState> readFrom (const void* data, int sizeInBytes);
};

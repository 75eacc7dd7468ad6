#pragma once

#include "FilterSlot.h"

#include <vector>

// The slots of the heard bands, the first numHeardBands of the list, designed at this rate; a slot
// without a band, or whose band is switched off, stays out of the chain.
inline Cascade designCascade (const std::vector<Band>& bands, double sampleRate)
{
    Cascade cascade;

    for (size_t slot = 0; slot < juce::jmin (bands.size(), cascade.size()); ++slot)
        if (const auto sections = designBand (bands[slot], sampleRate); ! sections.empty())
            cascade[slot] = FilterSlot::fromDesign (bands[slot], sections);

    return cascade;
}

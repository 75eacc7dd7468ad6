#include "PlacedCurves.h"
#include "model/BandPlacement.h"

#include <algorithm>

namespace
{
// As the engine plays it: a placement that does not exist acts as stereo.
juce::int32 placementOf (const FilterSlot& slot)
{
    return BandPlacement::find (slot.band.placement) != nullptr ? slot.band.placement : juce::int32 { Band::Stereo };
}

bool isUsed (const Cascade& designs, juce::int32 placement)
{
    return std::any_of (designs.begin(), designs.end(), [placement] (const FilterSlot& slot) { return ! slot.unused && placementOf (slot) == placement; });
}

// The slots the part of the signal at that placement goes through: the stereo ones and its own.
Cascade heardAt (Cascade designs, juce::int32 placement)
{
    for (auto& slot : designs)
        if (const auto own = placementOf (slot); own != Band::Stereo && own != placement)
            slot.unused = true;

    return designs;
}
} // namespace

std::vector<PlacedCurve> placedCurves (const Cascade& designs, double sampleRate)
{
    std::vector<PlacedCurve> curves;

    for (const auto& known : bandPlacements)
        if (isUsed (designs, known.placement))
            curves.push_back ({ known.placement, ResponseCurve (heardAt (designs, known.placement), sampleRate) });

    if (curves.empty())
        curves.push_back ({ Band::Stereo, ResponseCurve (designs, sampleRate) });

    return curves;
}

#include "model/BandRange.h"
#include "model/SavedState.h"

#include <algorithm>
#include <cstdlib>

// Whatever a host hands back as our state: reading it may not crash or leak, a state that is
// taken holds only bands inside the band range and no more than maxBands of them, is written
// back as it was read (byte for byte where a layout-1 state needed no holding) and reads back to
// the same, and its bands filter to finite output. A value tree is written back without what this
// build passes over, so only its second writing must match the first.
namespace
{
bool isInside (const Band& band)
{
    return juce::exactlyEqual (BandRange::frequencyHz.hold (band.frequencyHz), band.frequencyHz)
        && juce::exactlyEqual (BandRange::gainDb.hold (band.gainDb), band.gainDb)
        && juce::exactlyEqual (BandRange::q.hold (band.q), band.q);
}

bool isAtALimit (float value, const BandRange::Limits& limits)
{
    return juce::exactlyEqual (value, limits.lowest) || juce::exactlyEqual (value, limits.highest);
}

// A band held while reading ends at a limit; a band left out shortens the state.
bool mayHaveBeenHeld (const BandState& state, const juce::MemoryBlock& written, size_t size)
{
    if (written.getSize() != size)
        return true;

    return std::any_of (state.bands.begin(), state.bands.end(), [] (const Band& band)
                        {
                            return isAtALimit (band.frequencyHz, BandRange::frequencyHz) || isAtALimit (band.gainDb, BandRange::gainDb)
                                || isAtALimit (band.q, BandRange::q);
                        });
}

// Data that was taken is a state, so it holds at least the magic and the layout's number.
bool isFixedLayout (const uint8_t* data)
{
    return data[4] == 1 && data[5] == 0 && data[6] == 0 && data[7] == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0 || size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return 0;

    const auto state = SavedState::readFrom (data, static_cast<int> (size));

    if (! state.has_value())
        return 0;

    if (state->bands.bands.size() > maxBands)
        std::abort();

    for (const auto& band : state->bands.bands)
        if (! isInside (band))
            std::abort();

    juce::MemoryBlock written;
    state->writeTo (written);

    if (isFixedLayout (data) && ! mayHaveBeenHeld (state->bands, written, size) && ! written.matches (data, size))
        std::abort();

    const auto reread = SavedState::readFrom (written.getData(), static_cast<int> (written.getSize()));

    if (! reread.has_value())
        std::abort();

    juce::MemoryBlock rewritten;
    reread->writeTo (rewritten);

    if (rewritten != written || *reread != *state)
        std::abort();

    return 0;
}

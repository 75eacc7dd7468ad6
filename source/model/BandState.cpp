/*
 * Writes a band state to bytes and reads it back: a header of magic, version, engaged flag and
 * band count, then for each band its frequency, gain, Q, shape and switch. Reading turns away a
 * mismatched header, a flag byte other than 0 or 1, and a count that disagrees with the bytes
 * present. Values out of range are held, and a band BandRange::held turns away is dropped.
 */
#include "BandState.h"
#include "BandRange.h"

namespace
{
constexpr juce::uint32 stateMagic = 0x4f564151; // "QAVO" read as little-endian
constexpr juce::uint32 stateVersion = 1;
// 13 bytes; two bands then take 13 + 2 × 17 = 47 bytes in all.
constexpr size_t headerSize = 4 + 4 + 1 + 4;
// Three floats, the shape as an int and the switch byte; slope and placement take no room here.
constexpr size_t bandSize = 4 + 4 + 4 + 4 + 1;

std::optional<bool> readFlag (juce::MemoryInputStream& input)
{
    const auto byte = input.readByte();

    // Any other byte marks a damaged record.
    if (byte != 0 && byte != 1)
        return std::nullopt;

    return byte == 1;
}
} // namespace

void BandState::writeTo (juce::MemoryBlock& destination) const
{
    juce::MemoryOutputStream output (destination, false);
    output.writeInt (static_cast<int> (stateMagic));
    output.writeInt (static_cast<int> (stateVersion));
    output.writeByte (engaged ? 1 : 0);
    output.writeInt (static_cast<int> (bands.size()));

    for (const auto& band : bands)
    {
        output.writeFloat (band.frequencyHz);
        output.writeFloat (band.gainDb);
        output.writeFloat (band.q);
        output.writeInt (band.shape);
        output.writeByte (band.enabled ? 1 : 0);
    }
}

std::optional<BandState> BandState::readFrom (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return BandState {};

    const auto size = static_cast<size_t> (sizeInBytes);

    if (size < headerSize)
        return std::nullopt;

    juce::MemoryInputStream input (data, size, false);

    if (static_cast<juce::uint32> (input.readInt()) != stateMagic
        || static_cast<juce::uint32> (input.readInt()) != stateVersion)
        return std::nullopt;

    const auto engaged = readFlag (input);
    // Read as unsigned, a negative count becomes huge and cannot match the bytes that follow.
    const auto numBands = static_cast<juce::uint32> (input.readInt());

    // The count must describe exactly the bytes that follow, so nothing is reserved beyond them.
    if (! engaged.has_value() || (size - headerSize) % bandSize != 0 || (size - headerSize) / bandSize != numBands)
        return std::nullopt;

    BandState state;
    state.engaged = *engaged;
    state.bands.reserve (numBands);

    for (juce::uint32 i = 0; i < numBands; ++i)
    {
        Band band;
        band.frequencyHz = input.readFloat();
        band.gainDb = input.readFloat();
        band.q = input.readFloat();
        band.shape = input.readInt();
        const auto enabled = readFlag (input);

        if (! enabled.has_value())
            return std::nullopt;

        band.enabled = *enabled;

        // A band BandRange::held turns away is skipped, and the rest of the state still loads.
        if (const auto kept = BandRange::held (band))
            state.bands.push_back (*kept);
    }

    return state;
}

#include "SavedState.h"
#include "BandRange.h"
#include "ValueTreeReader.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
constexpr juce::uint32 stateMagic = 0x4f564151; // "QAVO" read as little-endian
constexpr juce::uint32 fixedLayout = 1;
constexpr juce::uint32 treeLayout = 2;
constexpr size_t magicAndLayoutSize = 4 + 4;
constexpr size_t headerSize = magicAndLayoutSize + 1 + 4;
constexpr size_t bandSize = 4 + 4 + 4 + 4 + 1;

// Bands past the most a state holds are left out; the record they are in is still read whole.
void keep (std::vector<Band>& bands, const Band& band)
{
    if (bands.size() < maxBands)
        bands.push_back (band);
}

//==============================================================================
// Layout 1: the header, then each band's frequency, gain, Q, shape and switch.

std::optional<bool> readFlag (juce::MemoryInputStream& input)
{
    const auto byte = input.readByte();

    if (byte != 0 && byte != 1)
        return std::nullopt;

    return byte == 1;
}

// What a band keeps of itself through layout 1: the rest takes its default.
Band fixedLayoutPartOf (const Band& band)
{
    Band part;
    part.frequencyHz = band.frequencyHz;
    part.gainDb = band.gainDb;
    part.q = band.q;
    part.shape = band.shape;
    part.enabled = band.enabled;
    return part;
}

bool fitsFixedLayout (const SavedState& state)
{
    return state.display == DisplayChoices {}
        && std::all_of (state.bands.bands.begin(), state.bands.bands.end(),
                        [] (const Band& band) { return fixedLayoutPartOf (band) == band; });
}

void writeFixedLayout (const BandState& state, juce::MemoryOutputStream& output)
{
    output.writeByte (state.engaged ? 1 : 0);
    output.writeInt (static_cast<int> (state.bands.size()));

    for (const auto& band : state.bands)
    {
        output.writeFloat (band.frequencyHz);
        output.writeFloat (band.gainDb);
        output.writeFloat (band.q);
        output.writeInt (band.shape);
        output.writeByte (band.enabled ? 1 : 0);
    }
}

std::optional<SavedState> readFixedLayout (juce::MemoryInputStream& input, size_t size)
{
    if (size < headerSize)
        return std::nullopt;

    const auto engaged = readFlag (input);
    const auto numBands = static_cast<juce::uint32> (input.readInt());

    // The count must describe exactly the bytes that follow, so nothing is reserved beyond them.
    if (! engaged.has_value() || (size - headerSize) % bandSize != 0 || (size - headerSize) / bandSize != numBands)
        return std::nullopt;

    SavedState state;
    state.bands.engaged = *engaged;
    state.bands.bands.reserve (juce::jmin<size_t> (numBands, maxBands));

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

        if (const auto kept = BandRange::held (band))
            keep (state.bands.bands, *kept);
    }

    return state;
}

//==============================================================================
// Layout 2: the header, then a value tree.

const juce::Identifier stateType ("State"), bandType ("Band"), displayType ("Display");
const juce::Identifier engagedProperty ("engaged");

juce::var toVar (float value) { return static_cast<double> (value); }
juce::var toVar (juce::int32 value) { return value; }
juce::var toVar (bool value) { return value; }
juce::var toVar (DisplayChoices::Spectra value) { return static_cast<juce::int32> (value); }

// Nothing for a value of the wrong kind. A finite number too large for a float reads as the largest
// float of its sign, so that it is held to the band range as any other value beyond it.
template <typename Value>
std::optional<Value> fromVar (const juce::var& value);

template <>
std::optional<float> fromVar<float> (const juce::var& value)
{
    if (! (value.isDouble() || value.isInt() || value.isInt64()))
        return std::nullopt;

    const auto number = static_cast<double> (value);
    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());

    if (! std::isfinite (number))
        return static_cast<float> (number);

    return static_cast<float> (juce::jlimit (-largest, largest, number));
}

template <>
std::optional<juce::int32> fromVar<juce::int32> (const juce::var& value)
{
    if (! (value.isInt() || value.isInt64()))
        return std::nullopt;

    const auto number = static_cast<juce::int64> (value);

    if (number < std::numeric_limits<juce::int32>::min() || number > std::numeric_limits<juce::int32>::max())
        return std::nullopt;

    return static_cast<juce::int32> (number);
}

template <>
std::optional<bool> fromVar<bool> (const juce::var& value)
{
    return value.isBool() ? std::optional<bool> (static_cast<bool> (value)) : std::nullopt;
}

template <>
std::optional<DisplayChoices::Spectra> fromVar<DisplayChoices::Spectra> (const juce::var& value)
{
    const auto number = fromVar<juce::int32> (value);
    return number.has_value() ? std::optional (static_cast<DisplayChoices::Spectra> (*number)) : std::nullopt;
}

template <typename Value>
struct BandProperty
{
    juce::Identifier name;
    Value Band::*field;
};

template <typename Value>
BandProperty (const char*, Value Band::*) -> BandProperty<Value>;

// Each of a band's properties, by the name it is saved under: a new one is one more line here.
const auto bandProperties = std::make_tuple (BandProperty { "frequency", &Band::frequencyHz },
                                             BandProperty { "gain", &Band::gainDb },
                                             BandProperty { "q", &Band::q },
                                             BandProperty { "shape", &Band::shape },
                                             BandProperty { "enabled", &Band::enabled },
                                             BandProperty { "slope", &Band::slopeDbPerOctave },
                                             BandProperty { "placement", &Band::placement });

juce::ValueTree treeOf (const Band& band)
{
    juce::ValueTree tree (bandType);
    std::apply ([&] (const auto&... property) { (tree.setProperty (property.name, toVar (band.*(property.field)), nullptr), ...); },
                bandProperties);
    return tree;
}

// Nothing for a band with a property of the wrong kind: the record is damaged.
std::optional<Band> bandFrom (const juce::ValueTree& tree)
{
    Band band;
    bool readable = true;

    const auto readProperty = [&] (const auto& property)
    {
        if (const auto* value = tree.getPropertyPointer (property.name))
        {
            using Value = std::remove_reference_t<decltype (band.*(property.field))>;
            const auto read = fromVar<Value> (*value);
            readable = readable && read.has_value();
            band.*(property.field) = read.value_or (band.*(property.field));
        }
    };

    std::apply ([&] (const auto&... property) { (readProperty (property), ...); }, bandProperties);

    if (! readable)
        return std::nullopt;

    return BandRange::held (band);
}

template <typename Value, size_t size>
struct DisplayProperty
{
    juce::Identifier name;
    Value DisplayChoices::*field;
    const std::array<Value, size>& offered;
};

template <typename Value, size_t size>
DisplayProperty (const char*, Value DisplayChoices::*, const std::array<Value, size>&) -> DisplayProperty<Value, size>;

// Each display choice, by the name it is saved under, with the values the menu offers: a new one is
// one more line here.
const auto displayProperties = std::make_tuple (DisplayProperty { "spectra", &DisplayChoices::spectra, offeredSpectra },
                                                DisplayProperty { "spectrumSlope", &DisplayChoices::spectrumSlopeDbPerOctave, offeredSpectrumSlopes },
                                                DisplayProperty { "spectrumRange", &DisplayChoices::spectrumRangeDb, offeredSpectrumRanges },
                                                DisplayProperty { "gainRange", &DisplayChoices::gainRangeDb, offeredGainRanges });

juce::ValueTree treeOf (const DisplayChoices& display)
{
    juce::ValueTree tree (displayType);
    std::apply ([&] (const auto&... property) { (tree.setProperty (property.name, toVar (display.*(property.field)), nullptr), ...); },
                displayProperties);
    return tree;
}

// A choice that is missing, of the wrong kind or not offered takes its default.
DisplayChoices displayFrom (const juce::ValueTree& tree)
{
    DisplayChoices display;

    const auto readProperty = [&] (const auto& property)
    {
        const auto* value = tree.getPropertyPointer (property.name);
        const auto read = value != nullptr ? fromVar<std::remove_reference_t<decltype (display.*(property.field))>> (*value) : std::nullopt;

        if (read.has_value() && std::find (property.offered.begin(), property.offered.end(), *read) != property.offered.end())
            display.*(property.field) = *read;
    };

    std::apply ([&] (const auto&... property) { (readProperty (property), ...); }, displayProperties);
    return display;
}

// Another writer may save the flag as a number: 0 and 1 read as false and true. Without a flag, or
// with anything else, the bands are heard when there are any, as after any edit but a bypass.
bool engagedFrom (const juce::var* value, bool hasBands)
{
    if (value == nullptr)
        return hasBands;

    if (const auto flag = fromVar<bool> (*value))
        return *flag;

    const auto number = fromVar<juce::int32> (*value);
    return number == 0 || number == 1 ? *number == 1 : hasBands;
}

void writeTreeLayout (const SavedState& state, juce::MemoryOutputStream& output)
{
    juce::ValueTree tree (stateType, { { engagedProperty, state.bands.engaged } });

    for (const auto& band : state.bands.bands)
        tree.appendChild (treeOf (band), nullptr);

    tree.appendChild (treeOf (state.display), nullptr);
    tree.writeToStream (output);
}

std::optional<SavedState> readTreeLayout (const void* data, size_t size)
{
    const auto tree = readValueTree (static_cast<const char*> (data) + magicAndLayoutSize, size - magicAndLayoutSize);

    if (! tree.has_value() || ! tree->hasType (stateType))
        return std::nullopt;

    SavedState state;

    for (const auto& child : *tree)
    {
        if (child.hasType (bandType))
        {
            if (const auto band = bandFrom (child))
                keep (state.bands.bands, *band);
        }
        else if (child.hasType (displayType))
        {
            state.display = displayFrom (child);
        }
    }

    state.bands.engaged = engagedFrom (tree->getPropertyPointer (engagedProperty), ! state.bands.bands.empty());
    return state;
}
} // namespace

void SavedState::writeTo (juce::MemoryBlock& destination) const
{
    const auto fixed = fitsFixedLayout (*this);
    juce::MemoryOutputStream output (destination, false);
    output.writeInt (static_cast<int> (stateMagic));
    output.writeInt (static_cast<int> (fixed ? fixedLayout : treeLayout));

    if (fixed)
        writeFixedLayout (bands, output);
    else
        writeTreeLayout (*this, output);
}

// A layout after 2 is read as 2: later builds add properties and leave the meaning of the old ones.
std::optional<SavedState> SavedState::readFrom (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return SavedState {};

    const auto size = static_cast<size_t> (sizeInBytes);

    if (size < magicAndLayoutSize)
        return std::nullopt;

    juce::MemoryInputStream input (data, size, false);

    if (static_cast<juce::uint32> (input.readInt()) != stateMagic)
        return std::nullopt;

    const auto layout = static_cast<juce::uint32> (input.readInt());

    if (layout == fixedLayout)
        return readFixedLayout (input, size);

    if (layout >= treeLayout)
        return readTreeLayout (data, size);

    return std::nullopt;
}

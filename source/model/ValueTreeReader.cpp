/*
 * Reads a value tree by recursive descent. Each node is a type name, a property count, name and
 * value pairs, a child count and then the child nodes. Reader wraps the caller's bytes without
 * copying them, and each of its steps consumes exactly what it reads. Any malformed piece returns
 * nothing, and that failure passes up through every level, so one bad byte fails the whole read.
 * readValueTree refuses sizes beyond int range and then requires the tree to end exactly at the
 * last byte.
 */
#include "ValueTreeReader.h"

#include <cstring>
#include <limits>

namespace
{
// Deeper than any state needs, shallow enough for any stack.
constexpr int deepestNesting = 16;

// The markers juce::var writes before each value.
enum Marker : juce::uint8
{
    intMarker = 1,
    trueMarker = 2,
    falseMarker = 3,
    doubleMarker = 4,
    stringMarker = 5,
    int64Marker = 6
};

class Reader
{
public:
    Reader (const void* data, size_t size) : input (data, size, false) {}

    std::optional<juce::ValueTree> tree (int depth)
    {
        const auto type = name();
        const auto numProperties = count();

        // Depth is tested only after the name and count are read, but a failure ends the whole
        // read, so that order only affects which bytes were consumed.
        if (depth > deepestNesting || ! type.has_value() || ! numProperties.has_value())
            return std::nullopt;

        juce::ValueTree result (*type);

        for (int i = 0; i < *numProperties; ++i)
        {
            const auto propertyName = name();
            // The value is not read when the name fails, so reading stops at the first malformed
            // byte.
            const auto propertyValue = propertyName.has_value() ? value() : std::nullopt;

            if (! propertyValue.has_value())
                return std::nullopt;

            // setProperty overwrites, so when a name repeats, the later value wins.
            result.setProperty (*propertyName, *propertyValue, nullptr);
        }

        const auto numChildren = count();

        if (! numChildren.has_value())
            return std::nullopt;

        for (int i = 0; i < *numChildren; ++i)
        {
            const auto child = tree (depth + 1);

            if (! child.has_value())
                return std::nullopt;

            result.appendChild (*child, nullptr);
        }

        return result;
    }

    bool isAtEnd() { return input.isExhausted(); }

private:
    size_t remaining() { return static_cast<size_t> (input.getNumBytesRemaining()); }

    // A name is at least one character and its terminating zero, which must lie inside the bytes.
    std::optional<juce::Identifier> name()
    {
        const auto* start = static_cast<const char*> (input.getData()) + input.getPosition();
        // The search is bounded by the bytes left, so a name with no zero before the end is
        // refused rather than read past the data.
        const auto* end = static_cast<const char*> (std::memchr (start, 0, remaining()));

        if (end == nullptr || end == start)
            return std::nullopt;

        // This skips the characters and their zero: for "gain" followed by a zero, the length is 4
        // and the position moves by 5.
        input.skipNextBytes (end - start + 1);
        return juce::Identifier (juce::String::fromUTF8 (start, static_cast<int> (end - start)));
    }

    // Whatever is counted takes at least a byte each, so no count can outrun the bytes.
    std::optional<int> count()
    {
        if (remaining() < 1)
            return std::nullopt;

        const auto sizeByte = static_cast<juce::uint8> (input.readByte());
        // The low seven bits say how many little-endian bytes of magnitude follow, and the top bit
        // marks a negative count, which is refused below.
        const auto numBytes = static_cast<size_t> (sizeByte & 0x7f);

        if (numBytes > 4 || remaining() < numBytes)
            return std::nullopt;

        // The array is zeroed so a short count leaves its upper bytes zero: 0x02 0x2c 0x01 reads
        // as 300.
        juce::uint8 bytes[4] = {};
        input.read (bytes, static_cast<int> (numBytes));
        const auto magnitude = juce::ByteOrder::littleEndianInt (bytes);

        if ((sizeByte & 0x80) != 0 || magnitude > remaining())
            return std::nullopt;

        // The magnitude is at most the bytes left, which readValueTree keeps within int range, so
        // this cast cannot overflow.
        return static_cast<int> (magnitude);
    }

    std::optional<juce::var> value()
    {
        const auto size = count();

        if (! size.has_value())
            return std::nullopt;

        if (*size == 0)
            return juce::var();

        // A size of at least one that fits the bytes left guarantees this marker byte exists;
        // payload is whatever follows the marker.
        const auto marker = static_cast<juce::uint8> (input.readByte());
        const auto payload = static_cast<size_t> (*size - 1);
        // Each fixed kind must have exactly its own width, so a double declared with 4 bytes is
        // refused rather than read into the next property.
        const auto fits = [payload] (size_t expected) { return payload == expected; };

        switch (marker)
        {
            case intMarker: return fits (4) ? std::optional<juce::var> (input.readInt()) : std::nullopt;
            case int64Marker: return fits (8) ? std::optional<juce::var> (input.readInt64()) : std::nullopt;
            case doubleMarker: return fits (8) ? std::optional<juce::var> (input.readDouble()) : std::nullopt;
            case trueMarker: return fits (0) ? std::optional<juce::var> (true) : std::nullopt;
            case falseMarker: return fits (0) ? std::optional<juce::var> (false) : std::nullopt;
            case stringMarker: return string (payload);
            // The payload fits the bytes left, so skipping it cannot run past the end.
            default: input.skipNextBytes (static_cast<juce::int64> (payload)); return juce::var();
        }
    }

    // JUCE writes a string with its terminating zero.
    std::optional<juce::var> string (size_t payload)
    {
        // The pointer is taken before skipping because the stream only views the caller's bytes;
        // on failure, the advanced position no longer matters.
        const auto* start = static_cast<const char*> (input.getData()) + input.getPosition();
        input.skipNextBytes (static_cast<juce::int64> (payload));

        // With a payload of 4 ending in a zero, the string has 3 characters.
        if (payload == 0 || start[payload - 1] != 0)
            return std::nullopt;

        return juce::var (juce::String::fromUTF8 (start, static_cast<int> (payload - 1)));
    }

    juce::MemoryInputStream input;
};
} // namespace

std::optional<juce::ValueTree> readValueTree (const void* data, size_t sizeInBytes)
{
    // The cap exists because positions and lengths are later cast to int.
    if (data == nullptr || sizeInBytes == 0 || sizeInBytes > static_cast<size_t> (std::numeric_limits<int>::max()))
        return std::nullopt;

    Reader reader (data, sizeInBytes);
    auto tree = reader.tree (0);

    // A complete tree followed by stray bytes still fails.
    if (! tree.has_value() || ! reader.isAtEnd())
        return std::nullopt;

    return tree;
}

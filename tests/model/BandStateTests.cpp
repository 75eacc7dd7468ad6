/*
 * Tests BandState's binary round trip. Each case builds a state or raw bytes, writes it with
 * writeTo through bytesOf, reads it with readFrom through read, and compares bands bit for bit
 * with sameBand. One test puts a single out-of-range or non-finite field between two plain bands
 * and expects that field held to the band range or the band left out. The other tests check three
 * things: in-range states and a hand-laid version 1 layout come back byte for byte, empty input
 * reads as an empty state, and any damaged input reads as none.
 */
#include "model/BandState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>

namespace
{
// NaN and the infinities are the values for which the reader leaves a band out, not holds it to
// the range.
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<float>::infinity();

// Writes into a fresh block so that whole outputs can be compared with EXPECT_EQ on
// juce::MemoryBlock.
juce::MemoryBlock bytesOf (const BandState& state)
{
    juce::MemoryBlock bytes;
    state.writeTo (bytes);
    return bytes;
}

// readFrom takes a raw pointer and an int length, so the block's size is narrowed to int here.
std::optional<BandState> read (const juce::MemoryBlock& bytes)
{
    return BandState::readFrom (bytes.getData(), static_cast<int> (bytes.getSize()));
}

// Bit for bit, so that -0 and 0 tell apart.
bool sameBits (float a, float b)
{
    // With ==, -0.0f equals 0.0f, so the -0 gain case below could pass even if its sign were lost;
    // memcmp compares the stored bits.
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// Returns an AssertionResult rather than a bool so that a failing EXPECT_TRUE prints both bands;
// enabled is compared but not printed.
testing::AssertionResult sameBand (const Band& actual, const Band& expected)
{
    if (sameBits (actual.frequencyHz, expected.frequencyHz) && sameBits (actual.gainDb, expected.gainDb) && sameBits (actual.q, expected.q)
        && actual.shape == expected.shape && actual.enabled == expected.enabled)
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << actual.frequencyHz << " Hz " << actual.gainDb << " dB Q " << actual.q << " shape " << actual.shape
                                       << " where " << expected.frequencyHz << " Hz " << expected.gainDb << " dB Q " << expected.q
                                       << " shape " << expected.shape << " was expected";
}

// Chooses which of a band's four numeric members withField overwrites.
enum class Field
{
    frequency,
    gain,
    q,
    shape
};

// Takes the band by value and returns a changed copy. For shape the float is cast to juce::int32,
// so 7.0f becomes shape 7. For the others, the nested conditional picks a reference to
// frequencyHz, gainDb or q and assigns through it.
Band withField (Band band, Field field, float value)
{
    if (field == Field::shape)
        band.shape = static_cast<juce::int32> (value);
    else
        (field == Field::frequency ? band.frequencyHz : field == Field::gain ? band.gainDb : band.q) = value;

    return band;
}

// The plain bands placed either side of the odd one must come back unchanged, so dropping the odd
// band cannot shift or swallow its neighbours.
const Band before { 100.0f, 3.0f, 2.0f, Band::LowShelf, true };
const Band after { 8000.0f, -6.0f, 0.5f, Band::HighPass, false };
} // namespace

// A state's band with one odd value, between two plain ones: held to the band range, or left out.
TEST (BandState, ReadingHoldsEachBandToTheRangeAndLeavesOutNonFiniteOnesAndUnknownShapes)
{
    struct Case
    {
        const char* name;
        Field field;
        float value;
        std::optional<float> held; // nothing: the band is left out
    };

    // Held values are the nearest edge of the range: frequency 20 to 20000 Hz, gain -18 to 18 dB,
    // Q 0.1 to 10. For example, -0.0f Hz is held to 20.0f and a Q of 1.0e-30f to 0.1f. Non-finite
    // values and shapes outside the first and last are never held; the band is left out.
    const Case cases[] = {
        { "negative frequency", Field::frequency, -1000.0f, 20.0f },
        { "zero frequency", Field::frequency, 0.0f, 20.0f },
        { "negative zero frequency", Field::frequency, -0.0f, 20.0f },
        { "frequency just below the range", Field::frequency, 19.99f, 20.0f },
        { "frequency just above the range", Field::frequency, 20000.5f, 20000.0f },
        { "huge frequency", Field::frequency, 3.0e38f, 20000.0f },
        { "NaN frequency", Field::frequency, notANumber, std::nullopt },
        { "infinite frequency", Field::frequency, infinity, std::nullopt },
        { "minus infinite frequency", Field::frequency, -infinity, std::nullopt },
        { "huge cut", Field::gain, -1000.0f, -18.0f },
        { "huge boost", Field::gain, 1000.0f, 18.0f },
        { "gain just above the range", Field::gain, 18.01f, 18.0f },
        { "NaN gain", Field::gain, notANumber, std::nullopt },
        { "infinite gain", Field::gain, infinity, std::nullopt },
        { "minus infinite gain", Field::gain, -infinity, std::nullopt },
        { "negative Q", Field::q, -1.0f, 0.1f },
        { "zero Q", Field::q, 0.0f, 0.1f },
        { "tiny Q", Field::q, 1.0e-30f, 0.1f },
        { "huge Q", Field::q, 1.0e9f, 10.0f },
        { "NaN Q", Field::q, notANumber, std::nullopt },
        { "infinite Q", Field::q, infinity, std::nullopt },
        { "minus infinite Q", Field::q, -infinity, std::nullopt },
        { "the first shape", Field::shape, static_cast<float> (Band::Peak), static_cast<float> (Band::Peak) },
        { "the last shape", Field::shape, static_cast<float> (Band::LowPass), static_cast<float> (Band::LowPass) },
        { "a shape below the first", Field::shape, -1.0f, std::nullopt },
        { "a shape past the last", Field::shape, 7.0f, std::nullopt },
        { "a far shape", Field::shape, 99.0f, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The odd band starts as an in-range enabled high shelf, so the field under test is its
        // only odd value.
        const auto odd = withField ({ 1000.0f, 6.0f, 1.0f, Band::HighShelf, true }, c.field, c.value);
        const auto state = read (bytesOf ({ { before, odd, after }, true }));
        ASSERT_TRUE (state.has_value());
        // Leaving a band out must not change the state's engaged flag.
        EXPECT_TRUE (state->engaged);

        std::vector<Band> expected { before };

        if (c.held.has_value())
            expected.push_back (withField (odd, c.field, *c.held));

        expected.push_back (after);
        // ASSERT rather than EXPECT, so the loop below never indexes past the bands that were
        // read.
        ASSERT_EQ (state->bands.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE (sameBand (state->bands[i], expected[i])) << "band " << i;

        // What was held is written back, and reads back to the same.
        const auto written = bytesOf (*state);
        // A held value such as 20.0f lies inside the range, so a second read changes nothing and
        // the rewritten bytes must match.
        const auto reread = read (written);
        ASSERT_TRUE (reread.has_value());
        EXPECT_EQ (bytesOf (*reread), written);
    }
}

// Values inside the range, its edges included, come back as they were saved.
TEST (BandState, WellFormedStatesInsideTheRangeRoundTripByteForByte)
{
    // The states cover an empty one, a disengaged one with bands, every edge of the range, and
    // values that are easy to lose: a -0.0f gain keeping its sign, and 1.0e-40f, which is below
    // the smallest normal float.
    const BandState states[] = {
        { {}, false },
        { { before, after }, false },
        { { { 20.0f, -18.0f, 0.1f, Band::Peak, true }, { 20000.0f, 18.0f, 10.0f, Band::LowPass, true } }, true },
        { { { 1000.0f, -0.0f, 1.0f, Band::HighShelf, true }, { 440.0f, 1.0e-40f, 0.71f, Band::LowShelf, false } }, true },
    };

    for (const auto& state : states)
    {
        const auto saved = bytesOf (state);
        const auto restored = read (saved);
        ASSERT_TRUE (restored.has_value());
        // Compares bytes rather than bands, so a change to any field, flag or band order shows.
        EXPECT_EQ (bytesOf (*restored), saved);
    }
}

namespace
{
// A state as format version 1 lays it out, written out byte by byte: two bands, engaged.
const juce::uint8 versionOneState[] = {
    'Q', 'A', 'V', 'O',       // magic
    1, 0, 0, 0,               // version
    1,                        // engaged
    2, 0, 0, 0,               // number of bands
    0, 0, 0x7a, 0x44,         // 1000 Hz
    0, 0, 0xc0, 0x40,         // +6 dB
    0, 0, 0x80, 0x3f,         // Q 1
    2, 0, 0, 0,               // high shelf
    1,                        // on
    0, 0, 0xa0, 0x42,         // 80 Hz
    0, 0, 0x80, 0xc0,         // -4 dB
    0, 0, 0, 0x3f,            // Q 0.5
    3, 0, 0, 0,               // low cut
    0,                        // off
};

// Offsets into versionOneState. The engaged flag follows the 4 magic and 4 version bytes. The
// count takes bytes 9 to 12. A band takes 17 bytes: three floats, a 32-bit shape and a flag. So
// the first enabled flag sits at 13 + 16 = 29.
constexpr size_t engagedByte = 8, countByte = 9, firstEnabledByte = 29;

// Returns a fresh copy on each call, so a test may change bytes without affecting the next call.
juce::MemoryBlock versionOneBytes()
{
    return { versionOneState, sizeof (versionOneState) };
}
} // namespace

// Projects saved by earlier builds hold exactly this layout: it reads to the same bands and writes
// back to the same bytes.
TEST (BandState, ReadsAndWritesFormatVersionOneExactly)
{
    const auto state = read (versionOneBytes());
    ASSERT_TRUE (state.has_value());
    EXPECT_TRUE (state->engaged);
    ASSERT_EQ (state->bands.size(), 2u);
    EXPECT_TRUE (sameBand (state->bands[0], { 1000.0f, 6.0f, 1.0f, Band::HighShelf, true }));
    EXPECT_TRUE (sameBand (state->bands[1], { 80.0f, -4.0f, 0.5f, Band::HighPass, false }));
    // Writing must give the version 1 bytes back exactly, so writing in any other layout fails
    // here.
    EXPECT_EQ (bytesOf (*state), versionOneBytes());
}

TEST (BandState, EmptyDataIsAStateWithoutBandsAndAnythingButOneWholeStateIsNone)
{
    const auto valid = versionOneBytes();
    // Each case differs from the valid state in exactly one byte, so a refusal can only come from
    // that byte.
    const auto withByte = [&valid] (size_t index, juce::uint8 value)
    {
        auto copy = valid;
        static_cast<juce::uint8*> (copy.getData())[index] = value;
        return copy;
    };

    const auto empty = BandState::readFrom (nullptr, 0);
    ASSERT_TRUE (empty.has_value());
    EXPECT_TRUE (empty->bands.empty());
    EXPECT_FALSE (empty->engaged);

    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;

    // Every length from 1 to one short of whole, so a cut inside a field or at a field boundary
    // must be refused. Length 0 is left out because empty input is the one accepted case, checked
    // above.
    for (size_t length = 1; length < valid.getSize(); ++length)
        cases.emplace_back ("truncated to " + std::to_string (length), juce::MemoryBlock (valid.getData(), length));

    auto longer = valid;
    longer.append ("x", 1);
    // Reading must end exactly after the last band; one extra byte makes the whole input none.
    cases.emplace_back ("a trailing byte", longer);
    cases.emplace_back ("foreign magic", withByte (0, 'X'));
    // Byte 4 is the low byte of the little-endian version, so this turns version 1 into version 2.
    cases.emplace_back ("a later version", withByte (4, 2));
    cases.emplace_back ("engaged flag not 0 or 1", withByte (engagedByte, 7));
    // A count of 3 asks for a band past the data. A count of 1 leaves the second band's 17 bytes
    // trailing.
    cases.emplace_back ("count one too many", withByte (countByte, 3));
    cases.emplace_back ("count one too few", withByte (countByte, 1));
    // Sets the count's highest byte, so the count asks for far more bands than the bytes could
    // hold.
    cases.emplace_back ("count beyond the data", withByte (countByte + 3, 0x7f));
    cases.emplace_back ("enabled flag not 0 or 1", withByte (firstEnabledByte, 2));

    juce::MemoryBlock xml;
    // juce::MemoryOutputStream::writeString writes the text as UTF-8 followed by a zero byte,
    // giving bytes that do not start with the expected magic.
    juce::MemoryOutputStream (xml, false).writeString ("<JUCEPrivateData/>");
    cases.emplace_back ("another plug-in's XML state", xml);

    // The fixed seed 13 gives the same noise on every run, so a failure reproduces. The noise is
    // as long as the valid state, so its length alone cannot cause a refusal.
    juce::Random random (13);
    juce::MemoryBlock noise (valid.getSize());
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    cases.emplace_back ("random bytes", noise);

    for (const auto& [name, data] : cases)
        EXPECT_FALSE (read (data).has_value()) << name;
}

#include "model/BandState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>

namespace
{
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<float>::infinity();

juce::MemoryBlock bytesOf (const BandState& state)
{
    juce::MemoryBlock bytes;
    state.writeTo (bytes);
    return bytes;
}

std::optional<BandState> read (const juce::MemoryBlock& bytes)
{
    return BandState::readFrom (bytes.getData(), static_cast<int> (bytes.getSize()));
}

// Bit for bit, so that -0 and 0 tell apart.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

testing::AssertionResult sameBand (const Band& actual, const Band& expected)
{
    if (sameBits (actual.frequencyHz, expected.frequencyHz) && sameBits (actual.gainDb, expected.gainDb) && sameBits (actual.q, expected.q)
        && actual.type == expected.type && actual.enabled == expected.enabled)
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << actual.frequencyHz << " Hz " << actual.gainDb << " dB Q " << actual.q << " type " << actual.type
                                       << " where " << expected.frequencyHz << " Hz " << expected.gainDb << " dB Q " << expected.q
                                       << " type " << expected.type << " was expected";
}

enum class Field
{
    frequency,
    gain,
    q
};

Band withField (Band band, Field field, float value)
{
    (field == Field::frequency ? band.frequencyHz : field == Field::gain ? band.gainDb : band.q) = value;
    return band;
}

const Band before { 100.0f, 3.0f, 2.0f, Band::LowShelf, true };
const Band after { 8000.0f, -6.0f, 0.5f, Band::HighPass, false };
} // namespace

// A state's band with one odd value, between two plain ones: held to the band range, or left out.
TEST (BandState, ReadingHoldsEachBandToTheRangeAndLeavesOutNonFiniteOnes)
{
    struct Case
    {
        const char* name;
        Field field;
        float value;
        std::optional<float> held; // nothing: the band is left out
    };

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
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto odd = withField ({ 1000.0f, 6.0f, 1.0f, Band::HighShelf, true }, c.field, c.value);
        const auto state = read (bytesOf ({ { before, odd, after }, true }));
        ASSERT_TRUE (state.has_value());
        EXPECT_TRUE (state->eqActive);

        std::vector<Band> expected { before };

        if (c.held.has_value())
            expected.push_back (withField (odd, c.field, *c.held));

        expected.push_back (after);
        ASSERT_EQ (state->bands.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE (sameBand (state->bands[i], expected[i])) << "band " << i;

        // What was held is written back, and reads back to the same.
        const auto written = bytesOf (*state);
        const auto reread = read (written);
        ASSERT_TRUE (reread.has_value());
        EXPECT_EQ (bytesOf (*reread), written);
    }
}

// Values inside the range, its edges and odd types included, come back as they were saved.
TEST (BandState, WellFormedStatesInsideTheRangeRoundTripByteForByte)
{
    const BandState states[] = {
        { {}, false },
        { { before, after }, false },
        { { { 20.0f, -18.0f, 0.1f, Band::Peak, true }, { 20000.0f, 18.0f, 10.0f, Band::LowPass, true } }, true },
        { { { 1000.0f, -0.0f, 1.0f, 7, true }, { 440.0f, 1.0e-40f, 0.71f, -1, false } }, true },
    };

    for (const auto& state : states)
    {
        const auto saved = bytesOf (state);
        const auto restored = read (saved);
        ASSERT_TRUE (restored.has_value());
        EXPECT_EQ (bytesOf (*restored), saved);
    }
}

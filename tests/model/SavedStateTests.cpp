/*
 * Tests SavedState, which pairs a BandState with DisplayChoices and reads two layouts: the fixed
 * binary layout 1, and a value-tree layout numbered 2 or later. The first tests repeat the
 * band-state checks through SavedState with default choices. Later tests build trees by hand with
 * treeBytes and bandTree. They check how choices round trip and which layout the writer picks, and
 * how unknown, missing or ill-typed tree data is treated. They also cover refusal of damaged or
 * foreign trees, the engaged flag's fallback, and the cap at maxBands.
 */
#include "model/SavedState.h"
#include "support/DamagedBytes.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <optional>

namespace
{
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<float>::infinity();

juce::MemoryBlock savedBytesOf (const SavedState& state)
{
    juce::MemoryBlock bytes;
    state.writeTo (bytes);
    return bytes;
}

// Wraps the bands with default display choices. The layout test below expects such a state to be
// written in layout 1, so these bytes can match the version 1 table.
juce::MemoryBlock bytesOf (const BandState& state)
{
    return savedBytesOf ({ state });
}

std::optional<SavedState> readSaved (const juce::MemoryBlock& bytes)
{
    return SavedState::readFrom (bytes.getData(), static_cast<int> (bytes.getSize()));
}

// Drops the display choices; a failed read of the whole saved state becomes none.
std::optional<BandState> read (const juce::MemoryBlock& bytes)
{
    if (const auto saved = readSaved (bytes))
        return saved->bands;

    return std::nullopt;
}

// Bit for bit, so that -0 and 0 tell apart.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// Also compares slopeDbPerOctave and placement, which most bands here leave at their defaults.
testing::AssertionResult sameBand (const Band& actual, const Band& expected)
{
    if (sameBits (actual.frequencyHz, expected.frequencyHz) && sameBits (actual.gainDb, expected.gainDb) && sameBits (actual.q, expected.q)
        && actual.shape == expected.shape && actual.enabled == expected.enabled && actual.slopeDbPerOctave == expected.slopeDbPerOctave
        && actual.placement == expected.placement)
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << actual.frequencyHz << " Hz " << actual.gainDb << " dB Q " << actual.q << " shape " << actual.shape
                                       << " slope " << actual.slopeDbPerOctave << " placement " << actual.placement << " where "
                                       << expected.frequencyHz << " Hz " << expected.gainDb << " dB Q " << expected.q << " shape "
                                       << expected.shape << " slope " << expected.slopeDbPerOctave << " placement " << expected.placement
                                       << " was expected";
}

enum class Field
{
    frequency,
    gain,
    q,
    shape
};

// Returns a changed copy. Shape values arrive as floats and are cast to juce::int32; the other
// fields are assigned through a reference picked by the nested conditional.
Band withField (Band band, Field field, float value)
{
    if (field == Field::shape)
        band.shape = static_cast<juce::int32> (value);
    else
        (field == Field::frequency ? band.frequencyHz : field == Field::gain ? band.gainDb : band.q) = value;

    return band;
}

// The plain bands either side of the odd one must come back unchanged.
const Band before { 100.0f, 3.0f, 2.0f, Band::LowShelf, true };
const Band after { 8000.0f, -6.0f, 0.5f, Band::LowCut, false };
} // namespace

// A state's band with one odd value, between two plain ones: held to the band range, or left out.
TEST (SavedState, ReadingHoldsEachBandToTheRangeAndLeavesOutNonFiniteOnesAndUnknownShapes)
{
    struct Case
    {
        const char* name;
        Field field;
        float value;
        std::optional<float> held; // nothing: the band is left out
    };

    // Held values are the nearest edge: 20 to 20000 Hz, -18 to 18 dB, Q 0.1 to 10. Non-finite
    // values and unknown shapes leave the band out instead.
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
        { "the first shape", Field::shape, static_cast<float> (Band::Bell), static_cast<float> (Band::Bell) },
        { "the last shape", Field::shape, static_cast<float> (Band::HighCut), static_cast<float> (Band::HighCut) },
        { "a shape below the first", Field::shape, -1.0f, std::nullopt },
        { "a shape past the last", Field::shape, 7.0f, std::nullopt },
        { "a far shape", Field::shape, 99.0f, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto odd = withField ({ 1000.0f, 6.0f, 1.0f, Band::HighShelf, true }, c.field, c.value);
        // bytesOf keeps default choices, so this goes through whichever layout the writer picks
        // for such a state.
        const auto state = read (bytesOf ({ { before, odd, after }, true }));
        ASSERT_TRUE (state.has_value());
        EXPECT_TRUE (state->engaged);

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

// Values inside the range, its edges included, come back as they were saved.
TEST (SavedState, WellFormedStatesInsideTheRangeRoundTripByteForByte)
{
    // The last state sets explicit cut slopes of 48 and 24, so the bytes must keep slopes
    // whichever layout the writer picks.
    const BandState states[] = {
        { {}, false },
        { { before, after }, false },
        { { { 20.0f, -18.0f, 0.1f, Band::Bell, true }, { 20000.0f, 18.0f, 10.0f, Band::HighCut, true } }, true },
        { { { 1000.0f, -0.0f, 1.0f, Band::HighShelf, true }, { 440.0f, 1.0e-40f, 0.71f, Band::LowShelf, false } }, true },
        { { { 80.0f, 0.0f, 0.71f, Band::LowCut, true, 48 }, { 12000.0f, 0.0f, 1.2f, Band::HighCut, false, 24 } }, true },
    };

    for (const auto& state : states)
    {
        const auto saved = bytesOf (state);
        const auto restored = read (saved);
        ASSERT_TRUE (restored.has_value());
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

// Offsets as in the version 1 table: engaged after 8 header bytes, count at 9 to 12, first enabled
// flag after 13 + 16 bytes.
constexpr size_t engagedByte = 8, countByte = 9, firstEnabledByte = 29;

juce::MemoryBlock versionOneBytes()
{
    return { versionOneState, sizeof (versionOneState) };
}
} // namespace

// Projects saved by earlier builds hold exactly this layout: it reads to the same bands and writes
// back to the same bytes.
TEST (SavedState, ReadsAndWritesFormatVersionOneExactly)
{
    const auto state = read (versionOneBytes());
    ASSERT_TRUE (state.has_value());
    EXPECT_TRUE (state->engaged);
    ASSERT_EQ (state->bands.size(), 2u);
    EXPECT_TRUE (sameBand (state->bands[0], { 1000.0f, 6.0f, 1.0f, Band::HighShelf, true }));
    EXPECT_TRUE (sameBand (state->bands[1], { 80.0f, -4.0f, 0.5f, Band::LowCut, false }));
    EXPECT_EQ (bytesOf (*state), versionOneBytes());
}

TEST (SavedState, EmptyDataIsAStateWithoutBandsAndAnythingButOneWholeStateIsNone)
{
    const auto valid = versionOneBytes();
    const auto withByte = [&valid] (size_t index, juce::uint8 value)
    {
        auto copy = valid;
        static_cast<juce::uint8*> (copy.getData())[index] = value;
        return copy;
    };

    // An empty juce::MemoryBlock, read through SavedState, must still give an unengaged state
    // without bands.
    const auto empty = read ({});
    ASSERT_TRUE (empty.has_value());
    EXPECT_TRUE (empty->bands.empty());
    EXPECT_FALSE (empty->engaged);

    auto cases = cutShortAndLengthened (valid);
    cases.emplace_back ("foreign magic", withByte (0, 'X'));
    cases.emplace_back ("a later version", withByte (4, 2));
    cases.emplace_back ("engaged flag not 0 or 1", withByte (engagedByte, 7));
    cases.emplace_back ("count one too many", withByte (countByte, 3));
    cases.emplace_back ("count one too few", withByte (countByte, 1));
    cases.emplace_back ("count beyond the data", withByte (countByte + 3, 0x7f));
    cases.emplace_back ("enabled flag not 0 or 1", withByte (firstEnabledByte, 2));

    juce::MemoryBlock xml;
    juce::MemoryOutputStream (xml, false).writeString ("<JUCEPrivateData/>");
    cases.emplace_back ("another plug-in's XML state", xml);

    juce::Random random (13);
    juce::MemoryBlock noise (valid.getSize());
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    cases.emplace_back ("random bytes", noise);

    for (const auto& [name, data] : cases)
        EXPECT_FALSE (read (data).has_value()) << name;
}

namespace
{
// A state laid out as a value tree, as this build or a later one writes it.
juce::MemoryBlock treeBytes (const juce::ValueTree& tree, juce::uint32 layout = 2)
{
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream output (bytes, false);
    output.writeInt (0x4f564151);
    output.writeInt (static_cast<int> (layout));
    tree.writeToStream (output);
    return bytes;
}

// Copies each property onto a "Band" tree; passing nullptr as the undo manager records no undo
// action.
juce::ValueTree bandTree (const juce::NamedValueSet& properties)
{
    juce::ValueTree band ("Band");

    for (const auto& property : properties)
        band.setProperty (property.name, property.value, nullptr);

    return band;
}

juce::uint32 layoutOf (const juce::MemoryBlock& bytes)
{
    // Reads bytes 4 to 7 as a little-endian integer: the version in layout 1 and the layout number
    // from treeBytes. The bytes must be at least 8 long.
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + 4);
}

// Arguments in the aggregate's order: spectra, spectrum slope, spectrum range, gain range.
DisplayChoices choices (DisplayChoices::Spectra spectra, float slope, float spectrumRange, float gainRange)
{
    return { spectra, slope, spectrumRange, gainRange };
}
} // namespace

// The plot's choices travel with the bands; a state that holds nothing layout 1 lacks is still
// written in it, so builds that read only layout 1 open it.
TEST (SavedState, DisplayChoicesRoundTripAndOnlyChoicesAwayFromTheDefaultsNeedTheTreeLayout)
{
    using Spectra = DisplayChoices::Spectra;
    const std::vector<Band> twoBands { before, after };

    struct Case
    {
        const char* name;
        DisplayChoices display;
        juce::uint32 layout;
    };

    // Only the defaults case expects layout 1. Each case that changes even one choice expects
    // layout 2, so the writer must check every field against the defaults.
    const Case cases[] = {
        { "the defaults", {}, 1 },
        { "input only", choices (Spectra::input, 0.0f, 90.0f, 18.0f), 2 },
        { "output only, 4.5 dB slope", choices (Spectra::output, 4.5f, 90.0f, 18.0f), 2 },
        { "3 dB slope, 60 dB spectrum, 6 dB gain", choices (Spectra::both, 3.0f, 60.0f, 6.0f), 2 },
        { "6 dB slope, 120 dB spectrum, 30 dB gain", choices (Spectra::both, 6.0f, 120.0f, 30.0f), 2 },
        { "12 dB gain only", choices (Spectra::both, 0.0f, 90.0f, 12.0f), 2 },
        { "4.5 dB slope only", choices (Spectra::both, 4.5f, 90.0f, 18.0f), 2 },
    };

    for (const auto& c : cases)
    {
        // Each choice set is tried with no bands and with two bands, engaged only with bands, so
        // the layout depends on the choices and not on the bands.
        for (const auto& bands : { std::vector<Band> {}, twoBands })
        {
            SCOPED_TRACE (std::string (c.name) + (bands.empty() ? ", no bands" : ", two bands"));
            const SavedState state { { bands, ! bands.empty() }, c.display };
            const auto saved = savedBytesOf (state);
            EXPECT_EQ (layoutOf (saved), c.layout);

            const auto restored = readSaved (saved);
            ASSERT_TRUE (restored.has_value());
            EXPECT_EQ (*restored, state);
            // Writing the restored state must give the same bytes, including the same layout
            // number.
            EXPECT_EQ (savedBytesOf (*restored), saved);
        }
    }
}

// What a later build may write: more properties on a band, more children, a later layout number.
// This build keeps every band it can read and passes over the rest; what is missing takes its default.
TEST (SavedState, TheTreeLayoutKeepsWhatItKnowsAndDefaultsWhatIsMissing)
{
    // Builds a fresh tree on each call, since every case changes its own copy. Shape 1 reads as
    // LowShelf, matching plain.
    const auto plainBand = [] { return bandTree ({ { "frequency", 250.0 }, { "gain", -3.0 }, { "q", 2.0 }, { "shape", 1 }, { "enabled", false } }); };
    const Band plain { 250.0f, -3.0f, 2.0f, Band::LowShelf, false };

    struct Case
    {
        const char* name;
        // Built inside the loop, so each layout and case gets a tree of its own.
        std::function<juce::ValueTree()> oddBand; // among two plain ones
        std::optional<Band> read;                 // nothing: left out
    };

    // Extra properties and children are passed over. Missing properties take Band's defaults, so a
    // lone frequency reads as 0 dB, Q 1, enabled bell. Whole numbers are read as floats. Values
    // beyond the range, even beyond a float's range, are held to the nearest edge. Slope 30 reads
    // as 24 for a high cut. A non-finite Q, text values, shapes that are unknown, fractional or
    // past 32 bits, and an enabled flag given as a number all leave the band out.
    const Case cases[] = {
        { "a property this build does not know", [&] { return plainBand().setProperty ("drive", 24.0, nullptr); }, plain },
        { "a cut's slope", [&] { return plainBand().setProperty ("shape", 3, nullptr).setProperty ("slope", 36, nullptr); },
          Band { 250.0f, -3.0f, 2.0f, Band::LowCut, false, 36 } },
        { "a slope between two there are", [&] { return plainBand().setProperty ("shape", 4, nullptr).setProperty ("slope", 30, nullptr); },
          Band { 250.0f, -3.0f, 2.0f, Band::HighCut, false, 24 } },
        { "a slope as text", [&] { return plainBand().setProperty ("slope", "steep", nullptr); }, std::nullopt },
        { "a child this build does not know", [&] { auto band = plainBand(); band.appendChild (juce::ValueTree ("Dynamics", { { "ratio", 2.0 } }), nullptr); return band; }, plain },
        { "no properties at all", [] { return juce::ValueTree ("Band"); }, Band {} },
        { "only a frequency", [] { return bandTree ({ { "frequency", 80.0 } }); }, Band { 80.0f, 0.0f, 1.0f, Band::Bell, true } },
        { "a whole-number gain", [&] { return plainBand().setProperty ("gain", 4, nullptr); }, Band { 250.0f, 4.0f, 2.0f, Band::LowShelf, false } },
        { "a gain beyond the range", [&] { return plainBand().setProperty ("gain", 40.0, nullptr); }, Band { 250.0f, 18.0f, 2.0f, Band::LowShelf, false } },
        { "a gain beyond a float", [&] { return plainBand().setProperty ("gain", 1.0e300, nullptr); }, Band { 250.0f, 18.0f, 2.0f, Band::LowShelf, false } },
        { "a frequency beyond a float", [&] { return plainBand().setProperty ("frequency", 1.0e300, nullptr); }, Band { 20000.0f, -3.0f, 2.0f, Band::LowShelf, false } },
        { "a frequency beyond a float below zero", [&] { return plainBand().setProperty ("frequency", -1.0e300, nullptr); }, Band { 20.0f, -3.0f, 2.0f, Band::LowShelf, false } },
        { "an infinite Q", [&] { return plainBand().setProperty ("q", std::numeric_limits<double>::infinity(), nullptr); }, std::nullopt },
        { "a gain in words", [&] { return plainBand().setProperty ("gain", "loud", nullptr); }, std::nullopt },
        { "a shape this build does not have", [&] { return plainBand().setProperty ("shape", 9, nullptr); }, std::nullopt },
        { "a shape beyond 32 bits", [&] { return plainBand().setProperty ("shape", juce::int64 { 1 } << 40, nullptr); }, std::nullopt },
        { "a fractional shape", [&] { return plainBand().setProperty ("shape", 1.5, nullptr); }, std::nullopt },
        { "a switch as a number", [&] { return plainBand().setProperty ("enabled", 1, nullptr); }, std::nullopt },
    };

    // Layout 3 must read the same as 2, so a later layout number alone is not refused.
    for (const auto layout : { 2u, 3u })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + ", layout " + std::to_string (layout));
            // An unknown "meters" property and a "Snapshots" child between the bands must neither
            // stop the read nor count as a band.
            juce::ValueTree root ("State", { { "engaged", true }, { "meters", "on" } });
            root.appendChild (plainBand(), nullptr);
            root.appendChild (c.oddBand(), nullptr);
            root.appendChild (juce::ValueTree ("Snapshots"), nullptr);
            root.appendChild (plainBand(), nullptr);

            const auto state = readSaved (treeBytes (root, layout));
            ASSERT_TRUE (state.has_value());
            EXPECT_TRUE (state->bands.engaged);
            // The root has no Display child, so the choices take their defaults.
            EXPECT_EQ (state->display, DisplayChoices {});

            std::vector<Band> expected { plain };

            if (c.read.has_value())
                expected.push_back (*c.read);

            expected.push_back (plain);
            ASSERT_EQ (state->bands.bands.size(), expected.size());

            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_TRUE (sameBand (state->bands.bands[i], expected[i])) << "band " << i;
        }
    }
}

// A choice no build offers takes its default, the other choices stay as saved.
TEST (SavedState, ADisplayChoiceThatIsNotOfferedTakesItsDefault)
{
    const DisplayChoices defaults;
    // All four saved choices are offered values; the input spectrum is saved as 0.
    const juce::NamedValueSet saved { { "spectra", 0 }, { "spectrumSlope", 6.0 }, { "spectrumRange", 60.0 }, { "gainRange", 30.0 } };
    const DisplayChoices asSaved { DisplayChoices::Spectra::input, 6.0f, 60.0f, 30.0f };

    struct Case
    {
        const char* name;
        juce::Identifier property;
        juce::var value;
        DisplayChoices read;
    };

    const auto defaultSpectra = choices (defaults.spectra, 6.0f, 60.0f, 30.0f);
    // Each case replaces one property, and only that choice falls back. For example, spectrumSlope
    // 5.0 is not offered, so the slope takes its default while input, 60 and 30 stay. The whole
    // number 3 is accepted as a 3 dB slope.
    const Case cases[] = {
        { "spectra past the last", "spectra", 3, defaultSpectra },
        { "spectra negative", "spectra", -1, defaultSpectra },
        { "spectra as text", "spectra", "both", defaultSpectra },
        { "a slope not offered", "spectrumSlope", 5.0, choices (asSaved.spectra, defaults.spectrumSlopeDbPerOctave, 60.0f, 30.0f) },
        { "an offered slope as a whole number", "spectrumSlope", 3, choices (asSaved.spectra, 3.0f, 60.0f, 30.0f) },
        { "a spectrum range not offered", "spectrumRange", 100.0, choices (asSaved.spectra, 6.0f, defaults.spectrumRangeDb, 30.0f) },
        { "a gain range not offered", "gainRange", 24.0, choices (asSaved.spectra, 6.0f, 60.0f, defaults.gainRangeDb) },
        { "a gain range that is not a number", "gainRange", juce::var(), choices (asSaved.spectra, 6.0f, 60.0f, defaults.gainRangeDb) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ValueTree display ("Display");

        for (const auto& property : saved)
            display.setProperty (property.name, property.name == c.property ? c.value : property.value, nullptr);

        juce::ValueTree root ("State");
        root.appendChild (display, nullptr);
        // The root holds only a Display child: no bands and no engaged property.
        const auto state = readSaved (treeBytes (root));
        ASSERT_TRUE (state.has_value());
        EXPECT_EQ (state->display, c.read);
    }
}

TEST (SavedState, ATreeLayoutThatIsNotWholeOrNotOursIsNone)
{
    // Non-default choices make the writer use the tree layout; the ASSERT confirms this before the
    // bytes are damaged.
    const auto valid = savedBytesOf ({ { { before, after }, true }, { DisplayChoices::Spectra::input, 0.0f, 60.0f, 6.0f } });
    ASSERT_EQ (layoutOf (valid), 2u);

    auto cases = cutShortAndLengthened (valid, 8);
    // A root with another name is refused, even when it carries an engaged property.
    cases.emplace_back ("another root", treeBytes (juce::ValueTree ("PARAMETERS", { { "engaged", true } })));
    cases.emplace_back ("layout 0", treeBytes (juce::ValueTree ("State"), 0));

    for (const auto& [name, data] : cases)
        EXPECT_FALSE (readSaved (data).has_value()) << name;
}

// Another writer may leave the flag out or write it as a number; read as the user set it, or else
// as after any edit: engaged while there are bands.
TEST (SavedState, TheTreeLayoutsEngagedFlagReadsAsAFlagOrItsDefault)
{
    struct Case
    {
        const char* name;
        std::optional<juce::var> engaged; // nothing: no such property
        bool withBands;
        bool read;
    };

    // true, false, and the numbers 1 and 0, in 32 or 64 bits, are read as the flag. A 64-bit 1
    // gives engaged even without bands. A missing flag, other numbers and text fall back to
    // engaged exactly when there are bands.
    const Case cases[] = {
        { "true", juce::var (true), true, true },
        { "false", juce::var (false), true, false },
        { "missing, with bands", std::nullopt, true, true },
        { "missing, without bands", std::nullopt, false, false },
        { "1", juce::var (1), true, true },
        { "0", juce::var (0), true, false },
        { "1 in 64 bits", juce::var (juce::int64 { 1 }), false, true },
        { "a number that is no flag, with bands", juce::var (2), true, true },
        { "a number that is no flag, without bands", juce::var (-1), false, false },
        { "text", juce::var ("off"), true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ValueTree root ("State");

        if (c.engaged.has_value())
            root.setProperty ("engaged", *c.engaged, nullptr);

        // Each band carries only frequency and shape; everything else takes its default.
        for (const auto& band : c.withBands ? std::vector<Band> { before, after } : std::vector<Band> {})
            root.appendChild (bandTree ({ { "frequency", band.frequencyHz }, { "shape", band.shape } }), nullptr);

        const auto state = read (treeBytes (root));
        ASSERT_TRUE (state.has_value());
        EXPECT_EQ (state->bands.size(), c.withBands ? 2u : 0u);
        EXPECT_EQ (state->engaged, c.read);
    }
}

// In either layout, the first bands up to the most a state holds are kept and the rest left out;
// a band left out for its values does not count.
TEST (SavedState, BandsPastTheMostAStateHoldsAreLeftOut)
{
    // maxBands + 10 bands at 20, 21, 22 Hz and so on, so picking the wrong bands would show in the
    // frequencies.
    std::vector<Band> many;

    for (size_t i = 0; i < maxBands + 10; ++i)
        many.push_back ({ 20.0f + static_cast<float> (i), 1.0f, 1.0f, Band::Bell, true });

    auto withALeftOutBand = many;
    // The NaN band at index 3 is left out on reading and takes none of the maxBands places, so the
    // same first bands are kept.
    withALeftOutBand.insert (withALeftOutBand.begin() + 3, Band { notANumber, 0.0f, 1.0f, Band::Bell, true });
    const std::vector<Band> kept (many.begin(), many.begin() + static_cast<std::ptrdiff_t> (maxBands));

    // Default choices are written in layout 1 and changed ones in the tree layout, so the cap is
    // checked in both.
    for (const auto& display : { DisplayChoices {}, choices (DisplayChoices::Spectra::input, 0.0f, 90.0f, 18.0f) })
    {
        for (const auto* bands : { &many, &withALeftOutBand })
        {
            const auto saved = savedBytesOf ({ { *bands, true }, display });
            // The trace is made after writing so that it can name the layout actually used.
            SCOPED_TRACE ("layout " + std::to_string (layoutOf (saved)) + (bands == &many ? "" : ", a band left out"));
            const auto state = read (saved);
            ASSERT_TRUE (state.has_value());
            ASSERT_EQ (state->bands.size(), kept.size());
            EXPECT_TRUE (state->bands == kept);
        }
    }
}

/*
 * Tests how ValueText writes band values as text and reads typed text back. Writing is checked
 * case by case against expected strings, and readouts against the name each shape and placement is
 * shown under. Reading goes through expectReadings, which hands a reader each text and compares
 * the value it returns or its refusal. Readers that return whole numbers are wrapped to return
 * floats so they fit the same check.
 */
#include "editor/ValueText.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// A value and the exact text it must be written as.
struct Written
{
    float value;
    const char* text;
};

// A typed text and the value it must read as.
struct Reading
{
    const char* text;
    std::optional<float> value; // nothing: the text is refused
};

// The presence checks come first. Because it is ASSERT, a wrong refusal or acceptance ends the
// rest of the list.
void expectReadings (std::optional<float> (*read) (const juce::String&), std::initializer_list<Reading> cases)
{
    for (const auto& reading : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + reading.text + "\"");
        // Converted from UTF-8 so non-ASCII bytes in a case reach the reader as the characters
        // they encode.
        const auto value = read (juce::CharPointer_UTF8 (reading.text));

        ASSERT_EQ (value.has_value(), reading.value.has_value());

        if (value.has_value())
        {
            EXPECT_FLOAT_EQ (*value, *reading.value);
        }
    }
}

// Marks a reading the reader must refuse.
constexpr auto refused = std::nullopt;
} // namespace

// Three significant figures decide the unit: 99.96 rounds up to "100 Hz", 999.7 rounds to 1000 and
// is written "1.00 kHz", and 9996 becomes "10.0 kHz".
TEST (ValueTextWriting, FrequenciesHaveThreeSignificantFiguresAndTheirUnit)
{
    for (const auto& [hz, text] : { Written { 20.0f, "20.0 Hz" }, { 63.24f, "63.2 Hz" }, { 99.96f, "100 Hz" }, { 250.0f, "250 Hz" },
                                    { 999.4f, "999 Hz" }, { 999.7f, "1.00 kHz" }, { 1250.0f, "1.25 kHz" }, { 9996.0f, "10.0 kHz" },
                                    { 12345.0f, "12.3 kHz" }, { 19990.0f, "20.0 kHz" }, { 20000.0f, "20.0 kHz" } })
        EXPECT_EQ (ValueText::frequency (hz), juce::String (text)) << hz;
}

// Rounding comes before the sign: -0.04 rounds to 0.0 and is written unsigned, while -0.06 rounds
// to -0.1.
TEST (ValueTextWriting, GainsAreSignedWithOneDecimalAndZeroHasNoSign)
{
    for (const auto& [db, text] : { Written { 3.5f, "+3.5 dB" }, { -12.0f, "-12.0 dB" }, { 0.0f, "0.0 dB" }, { -0.04f, "0.0 dB" },
                                    { 0.04f, "0.0 dB" }, { -0.06f, "-0.1 dB" }, { 18.0f, "+18.0 dB" }, { -18.0f, "-18.0 dB" } })
        EXPECT_EQ (ValueText::gain (db), juce::String (text)) << db;
}

TEST (ValueTextWriting, QHasTwoDecimals)
{
    for (const auto& [q, text] : { Written { 0.71f, "0.71" }, { 1.0f, "1.00" }, { 0.1f, "0.10" }, { 10.0f, "10.00" } })
        EXPECT_EQ (ValueText::q (q), juce::String (text)) << q;
}

TEST (ValueTextWriting, TheReadoutNamesTheShapeAsTheMenuDoesAndGivesACutASlopeInPlaceOfAGain)
{
    struct Case
    {
        juce::int32 shape;
        const char* name;
        const char* gain;
        const char* slope;
    };

    // Shape 7 is not one of the five and is named and shown as a bell.
    for (const auto& [shape, name, gain, slope] : { Case { Band::Bell, "Bell", "+3.5 dB", "" },
                                                    { Band::LowShelf, "Low shelf", "+3.5 dB", "" },
                                                    { Band::HighShelf, "High shelf", "+3.5 dB", "" },
                                                    { Band::LowCut, "Low cut", "", "24 dB/oct" },
                                                    { Band::HighCut, "High cut", "", "24 dB/oct" },
                                                    { 7, "Bell", "+3.5 dB", "" } })
    {
        SCOPED_TRACE (shape);
        // The band carries a slope of 24, which only the cut shapes show.
        const auto readout = ValueText::readout ({ 1250.0f, 3.5f, 0.71f, shape, true, 24 });

        EXPECT_EQ (readout.shape, juce::String (name));
        EXPECT_EQ (readout.frequency, "1.25 kHz");
        EXPECT_EQ (readout.gain, juce::String (gain));
        EXPECT_EQ (readout.slope, juce::String (slope));
        EXPECT_EQ (readout.q, "0.71");
    }
}

// A stereo band, every band's default, has no placement to show; a placement that does not exist acts
// as stereo.
TEST (ValueTextWriting, TheReadoutNamesAPlacementAsTheMenuDoesAndNoneForStereo)
{
    struct Case
    {
        juce::int32 placement;
        const char* inReadout;
        const char* written;
    };

    // Placement 7 is not one of the five and acts as stereo.
    for (const auto& [placement, inReadout, written] : { Case { Band::Stereo, "", "Stereo" }, { Band::Left, "Left", "Left" },
                                                         { Band::Right, "Right", "Right" }, { Band::Mid, "Mid", "Mid" },
                                                         { Band::Side, "Side", "Side" }, { 7, "", "Stereo" } })
    {
        SCOPED_TRACE (placement);
        // The readout leaves stereo empty, while placement() writes it out.
        EXPECT_EQ (ValueText::readout ({ 1250.0f, 3.5f, 0.71f, Band::Bell, true, 12, placement }).placement, juce::String (inReadout));
        EXPECT_EQ (ValueText::placement (placement), juce::String (written));
    }
}

TEST (ValueTextReading, FrequenciesInHertzOrKilohertz)
{
    // Held to 20 Hz to 20 kHz, so too low, zero, negative or too large reads as a limit rather
    // than being refused. An exponent, NaN, infinity and stray letters are refused.
    expectReadings (ValueText::readFrequency,
                    { { "1k", 1000.0f }, { "1.5 kHz", 1500.0f }, { "250", 250.0f }, { "250 Hz", 250.0f }, { "1.5khz", 1500.0f },
                      { "2K", 2000.0f }, { "  440 HZ ", 440.0f }, { ".5k", 500.0f }, { "63.", 63.0f },
                      // Held to the range.
                      { "30k", 20000.0f }, { "5", 20.0f }, { "0", 20.0f }, { "-100 Hz", 20.0f },
                      { "99999999999999999999999999999999999999999999999", 20000.0f },
                      { "", refused }, { "   ", refused }, { "abc", refused }, { "1k2x", refused }, { "nan", refused },
                      { "inf", refused }, { "--3", refused }, { "1e3", refused }, { "k", refused }, { "Hz", refused },
                      { ".", refused }, { "1.2.3", refused }, { "1 k Hz", refused }, { "3 dB", refused },
                      // A decimal comma reads as a point, and counts as the one point a number has.
                      { "1,5k", 1500.0f }, { "1,5 kHz", 1500.0f }, { "63,2", 63.2f }, { ",5k", 500.0f },
                      { "1,2,3", refused }, { "1.2,3", refused }, { ",", refused } });
}

TEST (ValueTextReading, GainsWithOrWithoutSignAndDecibels)
{
    // Held to ±18 dB. A sign alone, a doubled sign and a frequency unit are refused.
    expectReadings (ValueText::readGain,
                    { { "-3", -3.0f }, { "+3 dB", 3.0f }, { "3dB", 3.0f }, { "-3.5 db", -3.5f }, { "0", 0.0f },
                      { "\xe2\x88\x92" "6 dB", -6.0f }, { "-.5", -0.5f },
                      // Held to the range.
                      { "+24", 18.0f }, { "-40 dB", -18.0f },
                      { "", refused }, { "-", refused }, { "+", refused }, { "--3", refused }, { "+-3", refused },
                      { "nan", refused }, { "inf", refused }, { "-inf", refused }, { "3 Hz", refused }, { "dB", refused },
                      { "-2,5", -2.5f }, { "+3,5 dB", 3.5f }, { "-,5", -0.5f }, { "-2,5,", refused } });
}

TEST (ValueTextReading, QAsAPlainNumber)
{
    // Held to 0.1 to 10. Any unit is refused.
    expectReadings (ValueText::readQ,
                    { { "0.7", 0.7f }, { ".7", 0.7f }, { "0,7", 0.7f }, { "2", 2.0f }, { " 1.41 ", 1.41f },
                      // Held to the range.
                      { "0", 0.1f }, { "50", 10.0f }, { "-1", 0.1f },
                      { "", refused }, { "abc", refused }, { "q", refused }, { "0.7 dB", refused }, { "1k", refused },
                      { "nan", refused } });
}

TEST (ValueTextReading, SlopesInDecibelsPerOctaveAsTheNearestACutHas)
{
    // readSlope gives a whole number, converted here so expectReadings can take it.
    const auto readSlope = [] (const juce::String& text) -> std::optional<float>
    {
        if (const auto slope = ValueText::readSlope (text))
            return static_cast<float> (*slope);

        return std::nullopt;
    };

    // Slopes come only as 12, 24, 36 and 48 dB/oct. 30 lies halfway between 24 and 36 and reads as
    // 24, while 31 reads as 36. Values outside the range are held to 12 or 48.
    expectReadings (readSlope,
                    { { "24", 24.0f }, { "24 dB/oct", 24.0f }, { "36db/oct", 36.0f }, { "48 dB", 48.0f }, { " 12 DB/OCT ", 12.0f },
                      { "48 dB/octave", 48.0f },
                      // The nearest slope there is, held to the gentlest and the steepest.
                      { "30", 24.0f }, { "31", 36.0f }, { "6", 12.0f }, { "0", 12.0f }, { "-24", 12.0f }, { "96", 48.0f }, { "23,5", 24.0f },
                      { "", refused }, { "abc", refused }, { "24 Hz", refused }, { "dB/oct", refused }, { "24 dB/s", refused },
                      { "nan", refused } });
}

TEST (ValueTextReading, PlacementsByNameOrLetterInAnyCase)
{
    // Converts the placement code so it fits the float reader expectReadings takes.
    const auto readPlacement = [] (const juce::String& text) -> std::optional<float>
    {
        if (const auto placement = ValueText::readPlacement (text))
            return static_cast<float> (*placement);

        return std::nullopt;
    };

    // A whole name or its first letter, in any case with the outer spaces trimmed. Partial names,
    // extra letters and two words are refused.
    expectReadings (readPlacement,
                    { { "stereo", Band::Stereo }, { "Stereo", Band::Stereo }, { "left", Band::Left }, { "L", Band::Left },
                      { "right", Band::Right }, { "r", Band::Right }, { "mid", Band::Mid }, { "M", Band::Mid }, { "MID", Band::Mid },
                      { "side", Band::Side }, { " s ", Band::Side }, { "Side", Band::Side },
                      { "", refused }, { " ", refused }, { "st", refused }, { "mids", refused }, { "m s", refused }, { "3", refused },
                      { "centre", refused }, { "l r", refused } });
}

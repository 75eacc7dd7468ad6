#include "ValueText.h"

#include "model/BandPlacement.h"
#include "model/BandShape.h"
#include "model/BandRange.h"

#include <cmath>
#include <limits>

namespace ValueText
{
namespace
{
constexpr int significantFigures = 3;

// Negative for a value with more whole digits than figures.
int decimalsForFigures (double value)
{
    const auto wholeDigits = static_cast<int> (std::floor (std::log10 (value))) + 1;
    return significantFigures - wholeDigits;
}

double roundedToFigures (double value)
{
    const auto scale = std::pow (10.0, decimalsForFigures (value));
    return std::round (value * scale) / scale;
}

// The decimals are counted on the rounded value, so 99.96 reads "100" rather than "100.0".
juce::String withFigures (double value)
{
    const auto decimals = juce::jmax (0, decimalsForFigures (value));
    return decimals == 0 ? juce::String (juce::roundToInt (value)) : juce::String (value, decimals);
}

struct Unit
{
    const char* suffix;
    double factor;
};

constexpr Unit frequencyUnits[] = { { "", 1.0 }, { "hz", 1.0 }, { "k", 1000.0 }, { "khz", 1000.0 } };
constexpr Unit gainUnits[] = { { "", 1.0 }, { "db", 1.0 } };
constexpr Unit qUnits[] = { { "", 1.0 } };
constexpr Unit slopeUnits[] = { { "", 1.0 }, { "db", 1.0 }, { "db/oct", 1.0 }, { "db/octave", 1.0 } };

bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

// How many characters at the start form a plain decimal number: an optional sign, then digits with
// at most one point among them. Nothing else ("nan", "inf", exponents) counts as a number.
int lengthOfNumberAtStart (const juce::String& text)
{
    int end = 0;

    if (text[end] == '+' || text[end] == '-')
        ++end;

    int digits = 0;

    for (; isDigit (text[end]); ++end)
        ++digits;

    if (text[end] == '.')
        for (++end; isDigit (text[end]); ++end)
            ++digits;

    return digits > 0 ? end : 0;
}

template <size_t numUnits>
std::optional<float> readValue (const juce::String& typed, const Unit (&units)[numUnits], BandRange::Limits limits)
{
    // A pasted minus sign reads as the one on the keyboard, and a decimal comma as a point.
    const auto text = typed.replace (juce::CharPointer_UTF8 ("\xe2\x88\x92"), "-").replaceCharacter (',', '.').trim();
    const auto numberLength = lengthOfNumberAtStart (text);

    if (numberLength == 0)
        return std::nullopt;

    const auto suffix = text.substring (numberLength).trimStart().toLowerCase();

    for (const auto& unit : units)
    {
        if (suffix == unit.suffix)
        {
            // Held inside a float's range first: a float cannot stand for a larger double.
            constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
            const auto value = juce::jlimit (-largest, largest, text.substring (0, numberLength).getDoubleValue() * unit.factor);
            return limits.hold (static_cast<float> (value));
        }
    }

    return std::nullopt;
}

// A placement that does not exist acts as stereo, and so is shown as it.
const BandPlacement& placementOf (juce::int32 value)
{
    const auto* known = BandPlacement::find (value);
    return known != nullptr ? *known : bandPlacements.front();
}
} // namespace

Readout readout (const Band& band)
{
    return { BandShape::of (band.shape).name, frequency (band.frequencyHz), band.usesGain() ? gain (band.gainDb) : juce::String(),
             q (band.q), band.usesSlope() ? slope (band.slopeDbPerOctave) : juce::String(),
             placementOf (band.placement).placement != Band::Stereo ? placement (band.placement) : juce::String() };
}

// Rounded before the unit is chosen, so 999.7 Hz reads "1.00 kHz".
juce::String frequency (float hz)
{
    const auto rounded = roundedToFigures (static_cast<double> (hz));

    if (rounded >= 1000.0)
        return withFigures (rounded / 1000.0) + " kHz";

    return withFigures (rounded) + " Hz";
}

// A gain that rounds to zero has no sign, so -0.04 dB reads "0.0 dB".
juce::String gain (float db)
{
    const auto rounded = std::round (static_cast<double> (db) * 10.0) / 10.0;

    if (rounded == 0.0)
        return "0.0 dB";

    return (rounded > 0.0 ? "+" : "") + juce::String (rounded, 1) + " dB";
}

juce::String q (float value)
{
    return juce::String (value, 2);
}

juce::String slope (juce::int32 dbPerOctave)
{
    return juce::String (dbPerOctave) + " dB/oct";
}

juce::String placement (juce::int32 value)
{
    return placementOf (value).name;
}

std::optional<float> readFrequency (const juce::String& text)
{
    return readValue (text, frequencyUnits, BandRange::frequencyHz);
}

std::optional<float> readGain (const juce::String& text)
{
    return readValue (text, gainUnits, BandRange::gainDb);
}

std::optional<float> readQ (const juce::String& text)
{
    return readValue (text, qUnits, BandRange::q);
}
std::optional<juce::int32> readSlope (const juce::String& text)
{
    const BandRange::Limits steepness { static_cast<float> (BandRange::slopesDbPerOctave.front()),
                                        static_cast<float> (BandRange::slopesDbPerOctave.back()) };
    const auto value = readValue (text, slopeUnits, steepness);

    if (! value.has_value())
        return std::nullopt;

    return BandRange::holdSlope (juce::roundToInt (*value));
}

std::optional<juce::int32> readPlacement (const juce::String& text)
{
    const auto typed = text.trim();

    for (const auto& known : bandPlacements)
        if (typed.equalsIgnoreCase (known.name) || (*known.letter != 0 && typed.equalsIgnoreCase (known.letter)))
            return known.placement;

    return std::nullopt;
}
} // namespace ValueText

#pragma once

#include <juce_core/juce_core.h>

#include <array>

// How the plot shows the spectra and the bands: the user's choices, saved with the project but not
// undone with the bands.
struct DisplayChoices
{
    enum class Spectra : juce::int32
    {
        input = 0,
        output = 1,
        both = 2
    };

    Spectra spectra = Spectra::both;
    // The spectra are tilted up by this much per octave around 1 kHz. Each point holds the power of a
    // fraction of an octave, so at 0 pink noise, and a mix close to it, reads level, and a sine its own
    // level.
    float spectrumSlopeDbPerOctave = 0.0f;
    // The spectrum's level scale runs from 0 dBFS down this far.
    float spectrumRangeDb = 90.0f;
    // The bands' gain scale runs from minus this to plus this.
    float gainRangeDb = 18.0f;

    bool operator== (const DisplayChoices& other) const noexcept
    {
        return spectra == other.spectra && juce::exactlyEqual (spectrumSlopeDbPerOctave, other.spectrumSlopeDbPerOctave)
            && juce::exactlyEqual (spectrumRangeDb, other.spectrumRangeDb) && juce::exactlyEqual (gainRangeDb, other.gainRangeDb);
    }

    bool operator!= (const DisplayChoices& other) const noexcept { return ! (*this == other); }
};

inline constexpr std::array<DisplayChoices::Spectra, 3> offeredSpectra { DisplayChoices::Spectra::input, DisplayChoices::Spectra::output,
                                                                        DisplayChoices::Spectra::both };
inline constexpr std::array<float, 4> offeredSpectrumSlopes { 0.0f, 3.0f, 4.5f, 6.0f };
inline constexpr std::array<float, 3> offeredSpectrumRanges { 60.0f, 90.0f, 120.0f };
inline constexpr std::array<float, 4> offeredGainRanges { 6.0f, 12.0f, 18.0f, 30.0f };

#pragma once

#include <juce_core/juce_core.h>

// What an open editor's plot shows of the spectra, as SpectrumText writes it. The editor implements it
// and registers with the processor while it is open, so the processor need not know the editor.
class SpectrumTextSource
{
public:
    virtual ~SpectrumTextSource() = default;

    // Message thread only: the text reads what the editor's timer last drew.
    virtual juce::String spectrumText() const = 0;
};

#pragma once

#include <juce_core/juce_core.h>
#include <pluginterfaces/base/funknown.h>

// An interface in the framework's COM style: released through release(), never deleted through a pointer.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

// What the open editor's spectra show, offered to a host through the plug-in's component as text for
// tools and tests: one line per pixel column of the plot, `frequency_hz,input_db,output_db`, after a
// header line, a field left empty where that spectrum is not shown.
class SpectrumText : public Steinberg::FUnknown
{
public:
    // Writes the text and a terminating zero when they fit in `capacity` bytes, and sets `length` to the
    // text's length either way; kResultFalse when no editor is open, or off the message thread.
    virtual Steinberg::tresult PLUGIN_API write (char* text, Steinberg::int32 capacity, Steinberg::int32* length) = 0;
};
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

DECLARE_UID (spectrumTextIid, 0x5A1C3E77, 0x2B8D4F61, 0x9E04A7C3, 0x6D15B2F8)

#pragma once

#include "SpectrumText.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Answers a host's request for SpectrumText on the plug-in's component with the processor's open
// editor; it lives as long as the processor, so it counts no references.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")
class SpectrumTextExtension : public juce::VST3ClientExtensions,
                              public SpectrumText
{
public:
    explicit SpectrumTextExtension (juce::AudioProcessor&);
    ~SpectrumTextExtension() override = default;

    int32_t queryIAudioProcessor (const Steinberg::TUID, void** obj) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API write (char* text, Steinberg::int32 capacity, Steinberg::int32* length) override;

private:
    juce::AudioProcessor& processor;
};
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#pragma once

#include "SpectrumText.h"
#include "SpectrumTextSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Answers a host's request for SpectrumText on the plug-in's component with the source registered
// while an editor is open; it lives as long as the processor, so it counts no references.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")
class SpectrumTextExtension : public juce::VST3ClientExtensions,
                              public SpectrumText
{
public:
    SpectrumTextExtension() = default;
    ~SpectrumTextExtension() override = default;

    // From the editor's constructor and destructor. Unregistering a source that is not the registered
    // one leaves that in place.
    void registerSource (const SpectrumTextSource&) noexcept;
    void unregisterSource (const SpectrumTextSource&) noexcept;

    int32_t queryIAudioProcessor (const Steinberg::TUID, void** obj) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API write (char* text, Steinberg::int32 capacity, Steinberg::int32* length) override;

private:
    // Atomic as an editor may open on the host's thread before its run loop makes that the message thread.
    std::atomic<const SpectrumTextSource*> source { nullptr };
};
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

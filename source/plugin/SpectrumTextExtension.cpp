#include "SpectrumTextExtension.h"
#include "editor/QavoEditor.h"

#include <cstring>

SpectrumTextExtension::SpectrumTextExtension (juce::AudioProcessor& processorToRead) : processor (processorToRead) {}

int32_t SpectrumTextExtension::queryIAudioProcessor (const Steinberg::TUID targetIid, void** obj)
{
    return queryInterface (targetIid, obj);
}

Steinberg::tresult PLUGIN_API SpectrumTextExtension::queryInterface (const Steinberg::TUID targetIid, void** obj)
{
    if (! Steinberg::FUnknownPrivate::iidEqual (targetIid, spectrumTextIid))
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    *obj = static_cast<SpectrumText*> (this);
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API SpectrumTextExtension::write (char* text, Steinberg::int32 capacity, Steinberg::int32* length)
{
    const auto* editor = dynamic_cast<QavoEditor*> (processor.getActiveEditor());

    if (editor == nullptr || length == nullptr)
        return Steinberg::kResultFalse;

    const auto csv = csvOf (editor->display().spectrumColumns());
    const auto bytes = static_cast<Steinberg::int32> (csv.getNumBytesAsUTF8());
    *length = bytes;

    if (text != nullptr && bytes < capacity)
        std::memcpy (text, csv.toRawUTF8(), static_cast<size_t> (bytes) + 1);

    return Steinberg::kResultOk;
}

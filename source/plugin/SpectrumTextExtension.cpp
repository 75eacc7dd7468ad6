/*
 * Holds the source that an open editor registers and answers a host's SpectrumText requests from
 * it. queryInterface hands out this object only for spectrumTextIid, and the component's query
 * goes through the same check. write then checks the thread, reads whichever source is registered
 * at that moment, and copies its text only when the text fits.
 */
#include "SpectrumTextExtension.h"

#include <cstring>

void SpectrumTextExtension::registerSource (const SpectrumTextSource& sourceToRead) noexcept
{
    source.store (&sourceToRead);
}

void SpectrumTextExtension::unregisterSource (const SpectrumTextSource& sourceLeaving) noexcept
{
    auto* expected = &sourceLeaving;
    // The pointer is cleared only while it still points at the leaving source, so an editor
    // registered before an older one's destructor runs keeps its registration.
    source.compare_exchange_strong (expected, nullptr);
}

int32_t SpectrumTextExtension::queryIAudioProcessor (const Steinberg::TUID targetIid, void** obj)
{
    return queryInterface (targetIid, obj);
}

Steinberg::tresult PLUGIN_API SpectrumTextExtension::queryInterface (const Steinberg::TUID targetIid, void** obj)
{
    // Any other interface id sets obj to null and answers kNoInterface.
    if (! Steinberg::FUnknownPrivate::iidEqual (targetIid, spectrumTextIid))
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    *obj = static_cast<SpectrumText*> (this);
    return Steinberg::kResultOk;
}

// A host may call from any thread, but the editor draws, and closes, on the message thread: only
// there, or with it locked, is the source safe to read.
Steinberg::tresult PLUGIN_API SpectrumTextExtension::write (char* text, Steinberg::int32 capacity, Steinberg::int32* length)
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (length == nullptr || messageManager == nullptr || ! messageManager->currentThreadHasLockedMessageManager())
        return Steinberg::kResultFalse;

    const auto* editorSource = source.load();

    if (editorSource == nullptr)
        return Steinberg::kResultFalse;

    const auto csv = editorSource->spectrumText();
    const auto bytes = static_cast<Steinberg::int32> (csv.getNumBytesAsUTF8());
    *length = bytes;

    // The strict less-than keeps a byte for the terminating zero. For example, 10 bytes of text
    // with a capacity of 10 copies nothing but still reports 10, so the caller can ask again with
    // 11.
    if (text != nullptr && bytes < capacity)
        std::memcpy (text, csv.toRawUTF8(), static_cast<size_t> (bytes) + 1);

    return Steinberg::kResultOk;
}

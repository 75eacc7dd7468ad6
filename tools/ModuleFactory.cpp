/*
 * Loads a VST3 module's binary through PluginModule and copies what its factory reports into plain
 * structs that outlive the module. It reads the factory's info, then each class's info, using
 * IPluginFactory2's longer record when the factory offers one and IPluginFactory's short record
 * otherwise. For a class in the compatibility category it creates an instance and collects that
 * class's JSON answer through CollectingStream, an in-memory write-only stream. Both factory
 * interfaces are released before the local PluginModule is destroyed, so ModuleExit runs only
 * after the host has dropped its references.
 */
#include "ModuleFactory.h"

#include "PluginModule.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/iplugincompatibility.h>
#include <pluginterfaces/base/ipluginbase.h>

#include <cstring>

namespace
{
// Renders the 16-byte class ID as 32 uppercase hex digits; a group size of 0 puts no spaces
// between bytes.
juce::String classIdToHex (const Steinberg::TUID classId)
{
    return juce::String::toHexString (classId, sizeof (Steinberg::TUID), 0).toUpperCase();
}

// The SDK's fixed char arrays need not end in a terminator when filled to capacity, so strnlen
// stops at the array's size; a 64-byte name filled completely yields 64 characters and nothing
// read past the array.
template <size_t size>
juce::String fromChars (const Steinberg::char8 (&text)[size])
{
    return juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + strnlen (text, size)));
}

// The SDK's interfaces have no virtual destructor; this one is never deleted through them.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

// Collects what a plug-in writes during one call; it lives on the stack, so reference counts do not apply.
class CollectingStream : public Steinberg::IBStream
{
public:
    // Answers only for IBStream and FUnknown, and sets the out pointer to null for any other
    // interface.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** object) override
    {
        const auto known = Steinberg::FUnknownPrivate::iidEqual (interfaceId, Steinberg::IBStream_iid)
                        || Steinberg::FUnknownPrivate::iidEqual (interfaceId, Steinberg::FUnknown_iid);
        *object = known ? this : nullptr;
        return known ? Steinberg::kResultOk : Steinberg::kNoInterface;
    }

    // Counts stay at 1 because the stream lives on askCompatibility's stack; release never deletes
    // it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // The stream is write-only: every read reports zero bytes and fails.
    Steinberg::tresult PLUGIN_API read (void*, Steinberg::int32, Steinberg::int32* numBytesRead) override
    {
        if (numBytesRead != nullptr)
            *numBytesRead = 0;

        return Steinberg::kResultFalse;
    }

    // Appends to bytes in call order; a negative count is refused before the size_t cast could
    // turn it into a huge length.
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override
    {
        if (buffer == nullptr || numBytes < 0)
            return Steinberg::kInvalidArgument;

        bytes.append (buffer, static_cast<size_t> (numBytes));

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return Steinberg::kResultOk;
    }

    // Never moves: with a result pointer it reports the current end as the position and returns
    // kResultFalse; without one, tell's kInvalidArgument makes it return kInvalidArgument.
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64, Steinberg::int32, Steinberg::int64* result) override
    {
        return tell (result) == Steinberg::kResultOk ? Steinberg::kResultFalse : Steinberg::kInvalidArgument;
    }

    // Writes only append, so the position is always the number of bytes collected so far.
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* position) override
    {
        if (position == nullptr)
            return Steinberg::kInvalidArgument;

        *position = static_cast<Steinberg::int64> (bytes.getSize());
        return Steinberg::kResultOk;
    }

    juce::MemoryBlock bytes;
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

juce::String askCompatibility (Steinberg::IPluginFactory& factory, const Steinberg::TUID classId)
{
    // The class is created with the compatibility interface ID; a failed or null creation gives
    // the "<no answer>" placeholder instead of throwing.
    Steinberg::IPluginCompatibility* compatibility = nullptr;

    if (factory.createInstance (classId, Steinberg::IPluginCompatibility_iid, reinterpret_cast<void**> (&compatibility)) != Steinberg::kResultOk
        || compatibility == nullptr)
        return "<no answer>";

    CollectingStream stream;
    // The interface is released before the bytes are read; the bytes belong to the stream, not to
    // the plug-in.
    const auto answered = compatibility->getCompatibilityJSON (&stream) == Steinberg::kResultTrue;
    compatibility->release();

    if (! answered)
        return "<no answer>";

    const auto json = juce::String::fromUTF8 (static_cast<const char*> (stream.bytes.getData()), static_cast<int> (stream.bytes.getSize()));
    // Splits on spaces, tabs and line breaks and rejoins with single spaces, so "{\n  \"a\": 1\n}"
    // becomes "{ "a": 1 }" and fits one listing line; whitespace inside JSON strings is collapsed
    // too.
    return juce::StringArray::fromTokens (json, " \t\r\n", {}).joinIntoString (" ");
}

// When both class-info calls fail, the result stays default-built with empty strings and a zero
// ID, and its empty category skips the compatibility query.
FactoryClass describe (Steinberg::IPluginFactory& factory, Steinberg::IPluginFactory2* factory2, Steinberg::int32 index)
{
    FactoryClass result;
    Steinberg::TUID classId {};

    if (Steinberg::PClassInfo2 info; factory2 != nullptr && factory2->getClassInfo2 (index, &info) == Steinberg::kResultOk)
    {
        result = { fromChars (info.name), fromChars (info.category), fromChars (info.subCategories), fromChars (info.vendor),
                   fromChars (info.version), fromChars (info.sdkVersion), classIdToHex (info.cid), {}, info.classFlags, info.cardinality };
        // The ID is copied out because the info record ends with the if statement, and
        // askCompatibility still needs it.
        std::memcpy (classId, info.cid, sizeof (classId));
    }
    else if (Steinberg::PClassInfo plainInfo; factory.getClassInfo (index, &plainInfo) == Steinberg::kResultOk)
    {
        // The short record has no sub-categories, vendor, versions or flags, so those fields stay
        // empty or zero.
        result.name = fromChars (plainInfo.name);
        result.category = fromChars (plainInfo.category);
        result.classId = classIdToHex (plainInfo.cid);
        result.cardinality = plainInfo.cardinality;
        std::memcpy (classId, plainInfo.cid, sizeof (classId));
    }

    if (result.category == kPluginCompatibilityClass)
        result.compatibilityJson = askCompatibility (factory, classId);

    return result;
}

} // namespace

// Any HostError from loading the module or finding its factory leaves this function before a
// result exists.
ModuleFactory ModuleFactory::read (const juce::File& moduleBinary)
{
    PluginModule module (moduleBinary);
    auto* factory = &module.factory();

    ModuleFactory result;

    if (Steinberg::PFactoryInfo info; factory->getFactoryInfo (&info) == Steinberg::kResultOk)
    {
        result.vendor = fromChars (info.vendor);
        result.url = fromChars (info.url);
        result.email = fromChars (info.email);
        result.flags = info.flags;
    }

    Steinberg::IPluginFactory2* factory2 = nullptr;

    // A successful query adds a reference, released below; the pointer is reset on failure in case
    // the plug-in wrote to it.
    if (factory->queryInterface (Steinberg::IPluginFactory2_iid, reinterpret_cast<void**> (&factory2)) != Steinberg::kResultOk)
        factory2 = nullptr;

    for (Steinberg::int32 index = 0; index < factory->countClasses(); ++index)
        result.classes.push_back (describe (*factory, factory2, index));

    if (factory2 != nullptr)
        factory2->release();

    // Released before the function returns, when the local module's destructor calls ModuleExit.
    factory->release();
    return result;
}

#include "ModuleFactory.h"

#include "HostError.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <cstring>

namespace
{
using GetFactoryFunction = Steinberg::IPluginFactory* (PLUGIN_API*) ();
using ModuleEntryFunction = bool (PLUGIN_API*) (void*);
using ModuleExitFunction = bool (PLUGIN_API*) ();

template <typename Function>
Function findFunction (juce::DynamicLibrary& library, const char* name)
{
    Function function = nullptr;
    auto* address = library.getFunction (name);
    static_assert (sizeof (function) == sizeof (address));
    std::memcpy (&function, &address, sizeof (function));
    return function;
}

juce::String classIdToHex (const Steinberg::TUID classId)
{
    return juce::String::toHexString (classId, sizeof (Steinberg::TUID), 0).toUpperCase();
}

template <size_t size>
juce::String fromChars (const Steinberg::char8 (&text)[size])
{
    return juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + strnlen (text, size)));
}

FactoryClass describe (Steinberg::IPluginFactory& factory, Steinberg::IPluginFactory2* factory2, Steinberg::int32 index)
{
    FactoryClass result;

    if (Steinberg::PClassInfo2 info; factory2 != nullptr && factory2->getClassInfo2 (index, &info) == Steinberg::kResultOk)
    {
        result = { fromChars (info.name), fromChars (info.category), fromChars (info.subCategories), fromChars (info.vendor),
                   fromChars (info.version), fromChars (info.sdkVersion), classIdToHex (info.cid), info.classFlags, info.cardinality };
    }
    else if (Steinberg::PClassInfo plainInfo; factory.getClassInfo (index, &plainInfo) == Steinberg::kResultOk)
    {
        result.name = fromChars (plainInfo.name);
        result.category = fromChars (plainInfo.category);
        result.classId = classIdToHex (plainInfo.cid);
        result.cardinality = plainInfo.cardinality;
    }

    return result;
}

// Enters the module for as long as it is walked, as a host's scanner does.
class EnteredModule
{
public:
    explicit EnteredModule (const juce::File& binary)
    {
        if (! library.open (binary.getFullPathName()))
            throw HostError ("cannot load the module " + binary.getFullPathName());

        if (auto entry = findFunction<ModuleEntryFunction> (library, "ModuleEntry"))
            entered = entry (library.getNativeHandle());
    }

    ~EnteredModule()
    {
        if (auto exit = findFunction<ModuleExitFunction> (library, "ModuleExit"); exit != nullptr && entered)
            exit();
    }

    juce::DynamicLibrary library;

private:
    bool entered = false;

    JUCE_DECLARE_NON_COPYABLE (EnteredModule)
};
} // namespace

ModuleFactory ModuleFactory::read (const juce::File& moduleBinary)
{
    EnteredModule module (moduleBinary);
    auto getFactory = findFunction<GetFactoryFunction> (module.library, "GetPluginFactory");

    if (getFactory == nullptr)
        throw HostError ("the module exports no GetPluginFactory: " + moduleBinary.getFullPathName());

    auto* factory = getFactory();

    if (factory == nullptr)
        throw HostError ("the module's GetPluginFactory returned no factory");

    ModuleFactory result;

    if (Steinberg::PFactoryInfo info; factory->getFactoryInfo (&info) == Steinberg::kResultOk)
    {
        result.vendor = fromChars (info.vendor);
        result.url = fromChars (info.url);
        result.email = fromChars (info.email);
        result.flags = info.flags;
    }

    Steinberg::IPluginFactory2* factory2 = nullptr;

    if (factory->queryInterface (Steinberg::IPluginFactory2_iid, reinterpret_cast<void**> (&factory2)) != Steinberg::kResultOk)
        factory2 = nullptr;

    for (Steinberg::int32 index = 0; index < factory->countClasses(); ++index)
        result.classes.push_back (describe (*factory, factory2, index));

    if (factory2 != nullptr)
        factory2->release();

    factory->release();
    return result;
}

/*
 * Keeps a VST3 module's binary open as a DynamicLibrary and calls its entry and exit points around
 * its lifetime. The constructor calls ModuleEntry with the library's native handle when the module
 * exports it, and the destructor calls ModuleExit only when that entry returned true. factory()
 * looks up GetPluginFactory on each call.
 */
#include "PluginModule.h"

#include "HostError.h"

#include <cstring>

namespace
{
using GetFactoryFunction = Steinberg::IPluginFactory* (PLUGIN_API*) ();
using ModuleEntryFunction = bool (PLUGIN_API*) (void*);
using ModuleExitFunction = bool (PLUGIN_API*) ();

// The library hands back an untyped address; copying its bytes into the function pointer type
// avoids casting a data pointer to a function pointer, and the static assertion guarantees the
// sizes match.
template <typename Function>
Function findFunction (juce::DynamicLibrary& library, const char* name)
{
    Function function = nullptr;
    auto* address = library.getFunction (name);
    static_assert (sizeof (function) == sizeof (address));
    std::memcpy (&function, &address, sizeof (function));
    return function;
}
} // namespace

PluginModule::PluginModule (const juce::File& moduleBinary) : binary (moduleBinary)
{
    if (! library.open (binary.getFullPathName()))
        throw HostError ("cannot load the module " + binary.getFullPathName());

    // A module that exports no ModuleEntry leaves entered false, so its ModuleExit is never
    // called.
    if (auto entry = findFunction<ModuleEntryFunction> (library, "ModuleEntry"))
        entered = entry (library.getNativeHandle());
}

PluginModule::~PluginModule()
{
    // Runs in the destructor body, before the library member is destroyed and closes the binary.
    if (auto exit = findFunction<ModuleExitFunction> (library, "ModuleExit"); exit != nullptr && entered)
        exit();
}

Steinberg::IPluginFactory& PluginModule::factory()
{
    auto getFactory = findFunction<GetFactoryFunction> (library, "GetPluginFactory");

    if (getFactory == nullptr)
        throw HostError ("the module exports no GetPluginFactory: " + binary.getFullPathName());

    auto* factory = getFactory();

    if (factory == nullptr)
        throw HostError ("the module's GetPluginFactory returned no factory");

    return *factory;
}

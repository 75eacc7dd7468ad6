#pragma once

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

// A VST3 module's binary loaded and entered, as a host's scanner does, for as long as it lives.
class PluginModule
{
public:
    // Throws HostError when the binary cannot be loaded.
    explicit PluginModule (const juce::File& binary);
    ~PluginModule();

    // The module's factory, which the caller releases; throws HostError when it has none.
    Steinberg::IPluginFactory& factory();

private:
    juce::File binary;
    juce::DynamicLibrary library;
    bool entered = false;

    JUCE_DECLARE_NON_COPYABLE (PluginModule)
};

#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The class information a VST3 module's factory hands a host that scans it.
struct FactoryClass
{
    juce::String name, category, subCategories, vendor, version, sdkVersion, classId;
    juce::String compatibilityJson; // what a compatibility class answers, in one line
    juce::uint32 flags = 0;
    int cardinality = 0;
};

struct ModuleFactory
{
    juce::String vendor, url, email;
    int flags = 0;
    std::vector<FactoryClass> classes;

    // Loads the module's binary and walks its factory; throws HostError when it has none.
    static ModuleFactory read (const juce::File& moduleBinary);
};

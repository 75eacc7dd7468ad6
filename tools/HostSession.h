#pragma once

#include "HostCommandLine.h"
#include "SignalSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// One plug-in instance loaded from a bundle as a DAW loads it, and the steps run on it.
class HostSession
{
public:
    // Throws HostError when the path is no loadable VST3 bundle.
    explicit HostSession (const juce::File& bundle);
    ~HostSession();

    void run (const HostStep& step);

    // The binary inside the bundle for this machine, as hosts look it up.
    static juce::File findModuleBinary (const juce::File& bundle);

private:
    void list();
    void render (const HostStep& step);
    void screenshot (const HostStep& step);
    void setBypass (bool on);
    void saveState (const juce::File& file);
    void loadState (const juce::File& file);
    void saveComponentState (const juce::File& file);
    void loadComponentState (const juce::File& file);
    void setComponentState (const juce::MemoryBlock& componentState);

    // Sets the buses to the source's channel count (the input to --input-channels when given)
    // and prepares for the rate and largest block.
    void prepareFor (const SourceAudio& source, const StepSettings& settings);

    juce::File bundle;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    JUCE_DECLARE_NON_COPYABLE (HostSession)
};

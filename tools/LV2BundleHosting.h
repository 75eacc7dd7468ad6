#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// JUCE's LV2 hosting, handed a bundle's path, looks the path up as a plug-in URI before it looks
// for the bundle, and lilv logs that look-up as an error. This one hands it URIs alone: it loads a
// bundle as hosts load theirs, from a search path, and describes the plug-ins that loading added.
// The instances it makes must not outlive it.
class LV2BundleHosting final : public juce::LV2PluginFormat
{
public:
    LV2BundleHosting();
    ~LV2BundleHosting() override;

    // An absolute path names a bundle; anything else is a plug-in URI.
    void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results, const juce::String& fileOrIdentifier) override;

private:
    juce::StringArray loadBundle (const juce::File& bundle);

    // lilv reads a bundle's files through the link it was loaded from, the editor's library only
    // when the editor opens, so the links last as long as the hosting.
    juce::TemporaryFile searchFolders;
};

#include "LV2BundleHosting.h"

LV2BundleHosting::LV2BundleHosting()
{
    searchFolders.getFile().createDirectory();
}

LV2BundleHosting::~LV2BundleHosting()
{
    // Takes the links away, never the bundles they point at.
    searchFolders.getFile().deleteRecursively();
}

void LV2BundleHosting::findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results, const juce::String& fileOrIdentifier)
{
    if (! juce::File::isAbsolutePath (fileOrIdentifier))
    {
        LV2PluginFormat::findAllTypesForFile (results, fileOrIdentifier);
        return;
    }

    for (const auto& uri : loadBundle (fileOrIdentifier))
        LV2PluginFormat::findAllTypesForFile (results, uri);
}

// A search path names folders of bundles: one of the bundle's own, holding a link to it alone,
// loads no bundle beside it, and the URIs it adds are the bundle's plug-ins.
juce::StringArray LV2BundleHosting::loadBundle (const juce::File& bundle)
{
    const auto folder = searchFolders.getFile().getNonexistentChildFile ("search", {}, false);

    if (! folder.createDirectory())
        return {};

    const juce::FileSearchPath searchPath (folder.getFullPathName());
    const auto known = searchPathsForPlugins (searchPath, false);

    if (! bundle.createSymbolicLink (folder.getChildFile (bundle.getFileName()), false))
        return {};

    auto added = searchPathsForPlugins (searchPath, false);

    for (const auto& uri : known)
        added.removeString (uri);

    return added;
}

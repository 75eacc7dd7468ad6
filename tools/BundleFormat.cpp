#include "BundleFormat.h"

#include "HostError.h"

namespace BundleFormats
{
BundleFormat of (const juce::File& bundle)
{
    const auto path = bundle.getFullPathName();

    if (! bundle.exists())
        throw HostError ("no such file or folder: " + path);

    if (bundle.isDirectory() && bundle.hasFileExtension ("vst3"))
        return BundleFormat::vst3;

    // lilv reports a bundle without its manifest on several lines of its own; one is enough.
    if (bundle.isDirectory() && bundle.hasFileExtension ("lv2"))
    {
        if (! bundle.getChildFile ("manifest.ttl").existsAsFile())
            throw HostError ("not an LV2 bundle, it holds no manifest.ttl: " + path);

        return BundleFormat::lv2;
    }

    throw HostError ("not a plug-in bundle (a folder named *.vst3 or *.lv2): " + path);
}

std::unique_ptr<juce::AudioPluginFormat> makeHosting (BundleFormat format)
{
    if (format == BundleFormat::lv2)
        return std::make_unique<juce::LV2PluginFormat>();

    return std::make_unique<juce::VST3PluginFormat>();
}

bool isLV2 (const juce::AudioPluginInstance& instance)
{
    return instance.getPluginDescription().pluginFormatName == juce::LV2PluginFormat::getFormatName();
}
} // namespace BundleFormats

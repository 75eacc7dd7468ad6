#include "BundleFormat.h"

#include "HostError.h"
#include "LV2BundleHosting.h"

#include <cstdlib>
#include <optional>

namespace
{
// JUCE's LV2 hosting loads every bundle in ~/.lv2 before the one it is given, and lilv keeps the
// first of two bundles with the same URI: a copy installed there would be hosted instead of the
// bundle asked for, or the one asked for not at all. While the hosting starts, home has no bundles.
class HomeWithoutBundles
{
public:
    HomeWithoutBundles()
    {
        if (const auto* home = std::getenv ("HOME"))
            saved = home;

        setenv ("HOME", "/nonexistent", 1);
    }

    ~HomeWithoutBundles()
    {
        if (saved.has_value())
            setenv ("HOME", saved->c_str(), 1);
        else
            unsetenv ("HOME");
    }

private:
    std::optional<std::string> saved;
};
} // namespace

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
    {
        const HomeWithoutBundles homeWithoutBundles;
        return std::make_unique<LV2BundleHosting>();
    }

    return std::make_unique<juce::VST3PluginFormat>();
}

bool isLV2 (const juce::AudioPluginInstance& instance)
{
    return instance.getPluginDescription().pluginFormatName == juce::LV2PluginFormat::getFormatName();
}
} // namespace BundleFormats

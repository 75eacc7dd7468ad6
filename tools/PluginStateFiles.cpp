/*
 * Saves and loads a plug-in's state as files in three forms: the host's whole state, the
 * component's own bytes, and a VST3 preset. The host's state wraps the component's bytes
 * differently per format: for VST3 it is XML in JUCE's binary form with a base64 IComponent child,
 * and for LV2 it is Turtle text with a base64 string literal. componentStateOf unwraps either form
 * and the wrapForVST3 and wrapForLV2 functions build them again, so component files travel through
 * setStateInformation just as host state does. Presets go through the instance's VST3 client
 * extension and are only available for VST3 instances.
 */
#include "PluginStateFiles.h"

#include "BundleFormat.h"
#include "HostError.h"
#include "OutputFile.h"

#include <optional>

namespace
{
const juce::String hostStateTag ("VST3PluginState");
const juce::String componentStateTag ("IComponent");

std::unique_ptr<juce::XmlElement> parseHostState (const juce::MemoryBlock& data)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), static_cast<int> (data.getSize()));
    // XML with any other root tag counts as no host state.
    return xml != nullptr && xml->hasTagName (hostStateTag) ? std::move (xml) : nullptr;
}

// A plug-in made with JUCE keeps its own state in LV2 as one base64 string under this property.
juce::String lv2StateProperty (const juce::AudioPluginInstance& instance)
{
    // The key is the plug-in's URI with ":StateString" appended, and it is written between angle
    // brackets in the Turtle text.
    return instance.getPluginDescription().fileOrIdentifier + ":StateString";
}

std::optional<juce::MemoryBlock> componentStateOfVST3 (const juce::MemoryBlock& hostState)
{
    const auto xml = parseHostState (hostState);
    const auto* component = xml != nullptr ? xml->getChildByName (componentStateTag) : nullptr;

    if (component == nullptr)
        return std::nullopt;

    juce::MemoryBlock componentState;
    // The text is decoded with MemoryBlock's own base64, the same encoding wrapForVST3 writes.
    componentState.fromBase64Encoding (component->getAllSubText());
    return componentState;
}

// The host's LV2 state is Turtle, with the property's value a plain string literal.
std::optional<juce::MemoryBlock> componentStateOfLV2 (const juce::AudioPluginInstance& instance, const juce::MemoryBlock& hostState)
{
    const auto text = hostState.toString();
    const auto property = "<" + lv2StateProperty (instance) + ">";

    // Without the property the data is not taken as host state, which loadState reports as a
    // foreign file.
    if (! text.contains (property))
        return std::nullopt;

    // Takes the text between the first two double quotes after the first occurrence of the
    // property, so "<P> \"abc\"" yields "abc".
    const auto literal = text.fromFirstOccurrenceOf (property, false, false)
                             .fromFirstOccurrenceOf ("\"", false, false)
                             .upToFirstOccurrenceOf ("\"", false, false);
    juce::MemoryBlock componentState;
    componentState.fromBase64Encoding (literal);
    return componentState;
}

std::optional<juce::MemoryBlock> componentStateOf (const juce::AudioPluginInstance& instance, const juce::MemoryBlock& hostState)
{
    return BundleFormats::isLV2 (instance) ? componentStateOfLV2 (instance, hostState) : componentStateOfVST3 (hostState);
}

juce::MemoryBlock wrapForVST3 (const juce::MemoryBlock& componentState)
{
    // Builds exactly the shape componentStateOfVST3 reads back: the root tag with one IComponent
    // child.
    juce::XmlElement xml (hostStateTag);
    xml.createNewChildElement (componentStateTag)->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    return state;
}

juce::MemoryBlock wrapForLV2 (const juce::AudioPluginInstance& instance, const juce::MemoryBlock& componentState)
{
    const auto pluginUri = instance.getPluginDescription().fileOrIdentifier;
    // A preset naming the plug-in in appliesTo and carrying the bytes under the same property
    // componentStateOfLV2 looks for.
    const auto turtle = "<urn:qavohost:state>\n"
                        "    a <http://lv2plug.in/ns/ext/presets#Preset> ;\n"
                        "    <http://lv2plug.in/ns/lv2core#appliesTo> <" + pluginUri + "> ;\n"
                        "    <http://lv2plug.in/ns/ext/state#state> [\n"
                        "        <" + lv2StateProperty (instance) + "> \"" + componentState.toBase64Encoding() + "\"\n"
                        "    ] .\n";
    // The byte count excludes the UTF-8 terminator.
    return { turtle.toRawUTF8(), turtle.getNumBytesAsUTF8() };
}

// Preset files are the VST3 side's own, reached through the instance's extensions.
template <typename Action>
void visitVST3Client (juce::AudioPluginInstance& instance, Action&& action)
{
    struct Visitor final : public juce::ExtensionsVisitor
    {
        explicit Visitor (Action& actionToTake) : act (actionToTake) {}
        // Only a VST3 instance reaches this, so for other formats the action never runs.
        void visitVST3Client (const VST3Client& client) override { act (client); }

        Action& act;
    };

    Visitor visitor (action);
    instance.getExtensions (visitor);
}
} // namespace

namespace PluginStateFiles
{
juce::MemoryBlock readInputFile (const juce::File& file, const juce::String& what)
{
    const auto path = file.getFullPathName();

    // The message tells a folder apart from a missing file, and what names the kind of file
    // expected.
    if (! file.existsAsFile())
        throw HostError ((file.isDirectory() ? "the " + what + " is a folder: " : "no such " + what + ": ") + path);

    juce::MemoryBlock contents;

    if (! file.loadFileAsData (contents))
        throw HostError ("cannot read the " + what + ": " + path);

    return contents;
}

void saveState (juce::AudioPluginInstance& instance, const juce::File& file)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    OutputFile::write (file, state);
}

void loadState (juce::AudioPluginInstance& instance, const juce::File& file)
{
    const auto data = readInputFile (file, "state file");

    // Checked first, so a file the host did not write is refused instead of handed to the plug-in.
    if (! componentStateOf (instance, data).has_value())
        throw HostError ("not a state file written by --save-state: " + file.getFullPathName());

    // The whole host state is passed on, not just the component's bytes.
    instance.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
}

void saveComponentState (juce::AudioPluginInstance& instance, const juce::File& file)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    // The component's bytes are taken out of a fresh host state, so no separate call into the
    // component is needed.
    const auto componentState = componentStateOf (instance, state);

    if (! componentState.has_value())
        throw HostError ("the plug-in's component gave no state");

    OutputFile::write (file, *componentState);
}

void loadComponentState (juce::AudioPluginInstance& instance, const juce::File& file)
{
    setComponentState (instance, readInputFile (file, "component state file"));
}

// The host's state format wraps the component's bytes, so they travel the same way a saved project does.
void setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& componentState)
{
    const auto state = BundleFormats::isLV2 (instance) ? wrapForLV2 (instance, componentState) : wrapForVST3 (componentState);
    instance.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}

void savePreset (juce::AudioPluginInstance& instance, const juce::File& file)
{
    juce::MemoryBlock preset;
    // The lambda takes its argument as auto because the client type is nested in the visitor; an
    // empty preset stays empty for a non-VST3 instance.
    visitVST3Client (instance, [&preset] (const auto& client) { preset = client.getPreset(); });

    // An empty block means either a non-VST3 instance or a plug-in that gave no preset.
    if (preset.isEmpty())
        throw HostError ("the plug-in gave no VST3 preset");

    OutputFile::write (file, preset);
}

void loadPreset (juce::AudioPluginInstance& instance, const juce::File& file)
{
    const auto preset = readInputFile (file, "preset file");
    auto loaded = false;
    // loaded stays false when the instance is not VST3, which gives the same error as a refused
    // preset.
    visitVST3Client (instance, [&] (const auto& client) { loaded = client.setPreset (preset); });

    if (! loaded)
        throw HostError ("not a VST3 preset file for this plug-in: " + file.getFullPathName());
}
} // namespace PluginStateFiles

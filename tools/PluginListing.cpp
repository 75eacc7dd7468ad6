/*
 * Prints what a host sees of a VST3 module and a loaded plug-in instance as key-value lines
 * through Lines. The instance part runs in a fixed order: description, parameters, units and
 * programs, buses, accepted layouts, then processing facts. The variant with a factory prints the
 * factory's lines first and then delegates to the instance-only variant on the same stream.
 * Listing layouts calls releaseResources on the instance and sets its buses layout back at the
 * end.
 */
#include "PluginListing.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <utility>

namespace
{
class Lines
{
public:
    explicit Lines (std::ostream& stream) : out (stream) {}

    // Every fact becomes one "key: value" line; a bool goes through the overload below and prints
    // as "yes" or "no".
    void add (const juce::String& key, const juce::String& value)
    {
        out << key << ": " << value << '\n';
    }

    void add (const juce::String& key, bool value) { add (key, juce::String (value ? "yes" : "no")); }

private:
    std::ostream& out;
};

// VST3 parameter IDs are numbers; JUCE's own are four printable characters, shown beside the number.
juce::String describeParameterId (const juce::String& id)
{
    // Empty or non-numeric IDs, as LV2 symbols are, pass through unchanged.
    if (id.isEmpty() || ! id.containsOnly ("0123456789"))
        return id;

    // Only the low 32 bits are kept, read as four bytes from the most significant down.
    const auto number = static_cast<juce::uint32> (id.getLargeIntValue());

    juce::String characters;

    // Example: "1197566318" is 0x4761696E, whose bytes from the top are 'G', 'a', 'i', 'n', so it
    // prints as "1197566318 (Gain)".
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto character = static_cast<char> ((number >> shift) & 0xffu);

        // Any byte outside printable ASCII shows the number alone; "5" has a zero top byte and
        // stays "5". Where char is signed, bytes above 0x7f turn negative and fail the first test.
        if (character < 0x20 || character > 0x7e)
            return id;

        characters << character;
    }

    return id + " (" + characters + ")";
}

void writeFactory (Lines& lines, const ModuleFactory& factory)
{
    lines.add ("factory vendor", factory.vendor);
    lines.add ("factory url", factory.url);
    lines.add ("factory email", factory.email);
    lines.add ("factory flags", juce::String (factory.flags));
    lines.add ("factory classes", juce::String (static_cast<int> (factory.classes.size())));

    // Each class's keys carry its position in the factory, as "class 0 name".
    for (size_t index = 0; index < factory.classes.size(); ++index)
    {
        const auto& info = factory.classes[index];
        const auto prefix = "class " + juce::String (static_cast<int> (index)) + " ";
        lines.add (prefix + "name", info.name);
        lines.add (prefix + "category", info.category);
        lines.add (prefix + "sub-categories", info.subCategories);
        lines.add (prefix + "vendor", info.vendor);
        lines.add (prefix + "version", info.version);
        lines.add (prefix + "sdk version", info.sdkVersion);
        lines.add (prefix + "flags", juce::String (info.flags));
        lines.add (prefix + "cardinality", juce::String (info.cardinality));
        lines.add (prefix + "id", info.classId);

        // The SDK's compatibility category spelt out; only such classes get a JSON line.
        if (info.category == "Plugin Compatibility Class")
            lines.add (prefix + "compatibility json", info.compatibilityJson);
    }
}

void writeDescription (Lines& lines, const juce::PluginDescription& description)
{
    lines.add ("plug-in name", description.name);
    lines.add ("plug-in manufacturer", description.manufacturerName);
    lines.add ("plug-in version", description.version);
    lines.add ("plug-in category", description.category);
    lines.add ("plug-in format", description.pluginFormatName);
    lines.add ("plug-in identifier", description.fileOrIdentifier);
    lines.add ("plug-in is instrument", description.isInstrument);
    // The unique ID prints in hex, without a prefix or leading zeros.
    lines.add ("plug-in unique id", juce::String::toHexString (description.uniqueId));
}

// Flag names are space-separated; a parameter with none gets an empty value.
juce::String describeFlags (const juce::AudioProcessorParameter& parameter, bool isBypass)
{
    juce::StringArray flags;

    if (parameter.isAutomatable())   flags.add ("automatable");
    if (isBypass)                    flags.add ("bypass");
    if (parameter.isDiscrete())      flags.add ("discrete");
    if (parameter.isMetaParameter()) flags.add ("meta");

    return flags.joinIntoString (" ");
}

// JUCE's host groups parameters by their VST3 unit; one in no group sits in the root unit.
juce::String describeUnit (const juce::AudioProcessorParameterGroup& tree, juce::AudioProcessorParameter* parameter)
{
    juce::StringArray path;

    // The groups come in depth order, so a parameter inside "Envelope" inside "Filter" reads
    // "Filter/Envelope".
    for (const auto* group : tree.getGroupsForParameter (parameter))
        path.add (group->getName());

    return path.isEmpty() ? juce::String ("root") : path.joinIntoString ("/");
}

void writeParameters (Lines& lines, juce::AudioPluginInstance& instance)
{
    const auto& parameters = instance.getParameters();
    lines.add ("parameters", juce::String (parameters.size()));

    for (auto* parameter : parameters)
    {
        // Keys use the parameter's own index, not its position in this loop.
        const auto prefix = "parameter " + juce::String (parameter->getParameterIndex()) + " ";
        const auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        // Only parameters of the HostedAudioProcessorParameter type carry an ID; others print an
        // empty one.
        lines.add (prefix + "id", withId != nullptr ? describeParameterId (withId->getParameterID()) : juce::String());
        lines.add (prefix + "name", parameter->getName (256));
        // Default and value are the parameter's normalised values in the range 0 to 1.
        lines.add (prefix + "default", juce::String (parameter->getDefaultValue()));
        lines.add (prefix + "value", juce::String (parameter->getValue()));
        lines.add (prefix + "steps", juce::String (parameter->getNumSteps()));
        lines.add (prefix + "label", parameter->getLabel());
        // Bypass is found by pointer identity with the instance's bypass parameter.
        lines.add (prefix + "flags", describeFlags (*parameter, parameter == instance.getBypassParameter()));
        lines.add (prefix + "unit", describeUnit (instance.getParameterTree(), parameter));
    }
}

juce::String fromString128 (const Steinberg::Vst::String128 text)
{
    // String128 is UTF-16 and is read up to its terminator.
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

Steinberg::Vst::IComponent* findComponent (juce::AudioPluginInstance& instance)
{
    struct ComponentFinder : public juce::ExtensionsVisitor
    {
        // Only a VST3 instance calls this visit, so any other format leaves the component null.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    };

    ComponentFinder finder;
    instance.getExtensions (finder);
    return finder.component;
}

// JUCE's host only shows programs behind a program-change parameter, so the units are asked directly.
void writeUnitsAndPrograms (Lines& lines, juce::AudioPluginInstance& instance)
{
    auto* component = findComponent (instance);
    Steinberg::Vst::IUnitInfo* units = nullptr;

    // A non-VST3 instance, or one without IUnitInfo, still prints both count keys with zero.
    if (component == nullptr
        || component->queryInterface (Steinberg::Vst::IUnitInfo_iid, reinterpret_cast<void**> (&units)) != Steinberg::kResultOk
        || units == nullptr)
    {
        lines.add ("units", juce::String (0));
        lines.add ("program lists", juce::String (0));
        return;
    }

    lines.add ("units", juce::String (units->getUnitCount()));

    for (Steinberg::int32 index = 0; index < units->getUnitCount(); ++index)
        if (Steinberg::Vst::UnitInfo info {}; units->getUnitInfo (index, info) == Steinberg::kResultOk)
            lines.add ("unit " + juce::String (index) + " name", fromString128 (info.name));

    lines.add ("program lists", juce::String (units->getProgramListCount()));

    for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
    {
        Steinberg::Vst::ProgramListInfo info {};

        // A failed list is skipped, but the others keep their indices in their keys.
        if (units->getProgramListInfo (list, info) != Steinberg::kResultOk)
            continue;

        const auto prefix = "program list " + juce::String (list) + " ";
        lines.add (prefix + "name", fromString128 (info.name));
        lines.add (prefix + "programs", juce::String (info.programCount));

        for (Steinberg::int32 program = 0; program < info.programCount; ++program)
            if (Steinberg::Vst::String128 name {}; units->getProgramName (info.id, program, name) == Steinberg::kResultOk)
                lines.add (prefix + "program " + juce::String (program) + " name", fromString128 (name));
    }

    // Releases the reference the successful query added.
    units->release();
}

void writeBuses (Lines& lines, juce::AudioPluginInstance& instance)
{
    // Inputs come first, then outputs, each with its count and then one group of lines per bus.
    for (const auto isInput : { true, false })
    {
        const juce::String direction (isInput ? "input" : "output");
        lines.add (direction + " buses", juce::String (instance.getBusCount (isInput)));

        for (int index = 0; index < instance.getBusCount (isInput); ++index)
        {
            const auto* bus = instance.getBus (isInput, index);
            const auto prefix = direction + " bus " + juce::String (index) + " ";
            lines.add (prefix + "name", bus->getName());
            // The default layout is printed, not the one currently set.
            lines.add (prefix + "layout", bus->getDefaultLayout().getDescription());
            lines.add (prefix + "enabled by default", bus->isEnabledByDefault());
        }
    }
}

// Asked while inactive, so the plug-in itself answers each proposal.
void writeAcceptedLayouts (Lines& lines, juce::AudioPluginInstance& instance)
{
    using Set = juce::AudioChannelSet;
    // Each proposal applies only to the first input and first output bus; every other bus keeps
    // its original layout.
    const std::pair<const char*, std::pair<Set, Set>> proposals[] {
        { "mono", { Set::mono(), Set::mono() } },
        { "stereo", { Set::stereo(), Set::stereo() } },
        { "5.1", { Set::create5point1(), Set::create5point1() } },
        { "mono-in/stereo-out", { Set::mono(), Set::stereo() } },
    };

    // The plug-in must be inactive before layouts are proposed to it.
    instance.releaseResources();
    // Kept so the instance goes back to this layout after the proposals.
    const auto original = instance.getBusesLayout();

    for (const auto& [name, sets] : proposals)
    {
        auto layout = original;

        // A plug-in with no input buses, as an instrument, is judged on its first output bus
        // alone.
        if (! layout.inputBuses.isEmpty())
            layout.inputBuses.getReference (0) = sets.first;

        if (! layout.outputBuses.isEmpty())
            layout.outputBuses.getReference (0) = sets.second;

        lines.add ("layout " + juce::String (name), juce::String (instance.checkBusesLayoutSupported (layout) ? "accepted" : "refused"));
    }

    // Later steps and the caller see the layout the instance had before the proposals.
    instance.setBusesLayout (original);
}

void writeProcessing (Lines& lines, juce::AudioPluginInstance& instance)
{
    lines.add ("latency samples", juce::String (instance.getLatencySamples()));
    lines.add ("tail seconds", juce::String (instance.getTailLengthSeconds()));
    lines.add ("accepts midi", instance.acceptsMidi());
    lines.add ("produces midi", instance.producesMidi());
    lines.add ("double precision", instance.supportsDoublePrecisionProcessing());
    lines.add ("has editor", instance.hasEditor());
}
} // namespace

void PluginListing::write (std::ostream& out, const ModuleFactory& factory, juce::AudioPluginInstance& instance)
{
    Lines lines (out);
    writeFactory (lines, factory);
    // The delegate builds its own Lines on the same stream, so the instance's lines follow the
    // factory's.
    write (out, instance);
}

void PluginListing::write (std::ostream& out, juce::AudioPluginInstance& instance)
{
    Lines lines (out);
    writeDescription (lines, instance.getPluginDescription());
    writeParameters (lines, instance);
    writeUnitsAndPrograms (lines, instance);
    writeBuses (lines, instance);
    writeAcceptedLayouts (lines, instance);
    writeProcessing (lines, instance);
    out.flush();
}

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <map>

// Drives the built bundle through qavohost, as a user or a DAW would.
namespace host_test
{
juce::File builtBundle();
juce::File hostTool();

struct HostRun
{
    int exitCode = -1;
    juce::String output;
};

// Runs qavohost on the given arguments; captures stdout, or stderr alone when asked.
HostRun runHost (const juce::StringArray& arguments, bool captureErrors = false);

// Runs a command with both its outputs captured, stopped if it still runs after the given seconds
// (exit code 124).
HostRun runCommand (const juce::StringArray& command, int timeoutSeconds);

// Runs Debian 12's Ardour 7 with its home, settings and caches in the given folder, where it finds
// this build's bundles alone.
HostRun runArdourIn (const juce::File& home, const juce::StringArray& command, int timeoutSeconds);

// The "key: value" lines of a listing.
std::map<juce::String, juce::String> parseListing (const juce::String& listing);

// A folder of its own for each test, removed afterwards.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::String path (const juce::String& name) const { return file (name).getFullPathName(); }
    juce::StringArray fileNames() const;

private:
    juce::File folder;
};

struct WavContents
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    unsigned int bitsPerSample = 0;
    bool isFloat = false;
};

WavContents readWav (const juce::File& file);
void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

juce::Image readPng (const juce::File& file);

// A component state as --save-component-state writes it: the processor's own state, then the block
// that the framework's VST3 client appends.
struct ComponentState
{
    juce::MemoryBlock processorPart;
    juce::ValueTree privateData;
    bool wellFormed = false;
};

ComponentState splitComponentState (const juce::MemoryBlock& data);

// The state a newly made processor saves: no bands.
juce::MemoryBlock freshProcessorState();

juce::MemoryBlock loadBytes (const juce::File& file);
} // namespace host_test

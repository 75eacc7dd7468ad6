#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// What to feed the plug-in: a WAV file or a generated signal.
struct SignalSpec
{
    enum class Kind { none, wavFile, sine, noise, pink, silence };

    Kind kind = Kind::none;
    juce::File wavFile;
    double frequencyHz = 1000.0;
    double levelDb = -12.0;
    double seconds = 1.0;
    int channels = 2;
};

// Settings in force when a step runs; later options change them for later steps only.
struct StepSettings
{
    SignalSpec signal;
    std::optional<double> sampleRate;
    std::optional<int> inputChannels; // the input bus's width when it differs from the source's
    std::vector<int> blockSizes { 512 };
    double editorSeconds = 1.5;
    std::optional<juce::Point<int>> editorSize; // the plug-in's own size when not given
};

// Done when a render reaches this time of its source: raw component state handed to the
// plug-in, or the plug-in's bypass parameter switched.
struct TimedChange
{
    enum class Kind { componentState, bypass };

    Kind kind = Kind::componentState;
    double seconds = 0.0;
    juce::File file;
    bool bypassOn = false;
};

struct HostStep
{
    enum class Kind
    {
        list, loadState, saveState, loadComponentState, saveComponentState, loadPreset, savePreset, checkRestore,
        bypass, render, screenshot, spectrum,
        openEditor, closeEditor, keepOpen, click, rightClick, middleClick, doubleClick, drag, wheel, key
    };

    Kind kind = Kind::list;
    juce::String label; // the step as written, without its dashes: "click 400,200"
    StepSettings settings;
    juce::File file;
    bool bypassOn = false;
    std::vector<TimedChange> changes; // during a render, in the order given
    juce::Point<int> point, endPoint; // in the editor
    int wheelNotches = 0;             // up when positive
    double seconds = 0.0;             // how long the editor is kept open
    juce::String keys;

    // Steps done on the open editor's window through the X server; they open it when it is not open.
    bool isEditorInput() const;

    // Whether the step acts on the plug-in, so that the host tells what it heard from it meanwhile.
    bool reportsNotices() const;
};

// The parsed command line: a bundle and the steps to run on one instance of it, in order.
struct HostCommandLine
{
    juce::File bundle;
    std::vector<HostStep> steps;
    bool helpRequested = false;
    bool ownDisplay = false;

    bool needsWindow() const;

    // Throws UsageError.
    static HostCommandLine parse (const juce::StringArray& arguments);
    static juce::String usage();
};

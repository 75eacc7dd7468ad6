/*
 * Loads one plug-in instance from a VST3 or LV2 bundle and runs the parsed steps on it: listings,
 * renders, screenshots, state and preset files, bypass, and input to the editor. run opens the
 * editor first for input steps, and wraps the steps that report notices so that the plug-in's
 * state-change notices, and the key presses while an editor is open, are counted around them and
 * printed. Opening the editor starts realtime playback of the step's signal. A render stops that
 * playback, processes offline in blocks with its timed changes, and then restarts playback with
 * the settings it had. prepareFor sets the buses and re-applies the last bypass after every
 * prepare.
 */
#include "HostSession.h"

#include "EditorInput.h"
#include "HostError.h"
#include "OutputFile.h"
#include "PluginListing.h"
#include "PluginStateFiles.h"
#include "RestoreCheck.h"
#include "plugin/SpectrumText.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <sys/utsname.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>

namespace
{
// Long enough for the plug-in to see and answer what a step did, from its timers and the
// notices it queues for the message thread; short of how long a user waits between gestures.
constexpr double settleSeconds = 0.5;
// Used instead of settleSeconds when no editor is open; reportNotices chooses between the two.
constexpr double settleSecondsWithoutEditor = 0.05;

// Names the folder inside a VST3 bundle that holds this machine's binary: on an x86_64 machine
// this gives "x86_64-linux".
juce::String moduleArchitecture()
{
    utsname machine {};
    uname (&machine);
    return juce::String (machine.machine) + "-linux";
}

// Pools every sample of every channel into one RMS value. For example, a full-scale square wave
// gives 0 dBFS. An empty buffer divides by 1 rather than 0 and gives the -300 dB floor.
double rmsLevelDb (const juce::AudioBuffer<float>& audio)
{
    double sumOfSquares = 0.0;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            sumOfSquares += juce::square (static_cast<double> (audio.getSample (channel, i)));

    const auto count = juce::jmax (1, audio.getNumChannels() * audio.getNumSamples());
    return juce::Decibels::gainToDecibels (std::sqrt (sumOfSquares / count), -300.0);
}

// A TimedChange turned into a sample position, with its component state already read from its
// file, so no file is read while the render runs.
struct ScheduledChange
{
    int sample;
    TimedChange::Kind kind;
    juce::MemoryBlock state;
    bool bypassOn;
};

juce::String optionFor (const TimedChange& change)
{
    return change.kind == TimedChange::Kind::bypass ? "--bypass-at" : "--change-at";
}

// Read before the render starts; changes at the same time keep the order they were given in.
std::vector<ScheduledChange> scheduleChanges (const std::vector<TimedChange>& requested, const SourceAudio& source)
{
    std::vector<ScheduledChange> changes;
    const auto length = source.samples.getNumSamples();

    for (const auto& change : requested)
    {
        // For example, 0.25 s at 48000 Hz gives sample 12000. A change must land on a sample the
        // source has; the last one is length - 1.
        const auto sample = juce::roundToInt (change.seconds * source.sampleRate);

        if (sample >= length)
            throw HostError (optionFor (change) + " " + juce::String (change.seconds) + " s is past the end of the "
                             + juce::String (length / source.sampleRate) + " s source");

        // Only component-state changes carry data; a bypass change carries an empty block.
        const auto state = change.kind == TimedChange::Kind::componentState ? PluginStateFiles::readInputFile (change.file, "component state file")
                                                                            : juce::MemoryBlock();
        changes.push_back ({ sample, change.kind, state, change.bypassOn });
    }

    // Sorting lets processInBlocks walk the changes with a single iterator.
    std::stable_sort (changes.begin(), changes.end(), [] (const ScheduledChange& a, const ScheduledChange& b) { return a.sample < b.sample; });
    return changes;
}

// Each change is made between two blocks: the block it falls into is split there.
void processInBlocks (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& audio, const std::vector<int>& blockSizes,
                      const std::vector<ScheduledChange>& changes, const std::function<void (const ScheduledChange&)>& make)
{
    // Stays empty. It is cleared after each call, so nothing the plug-in leaves in it reaches the
    // next block.
    juce::MidiBuffer midi;
    // Cycles through blockSizes, so sizes { 512, 64 } give blocks of 512, 64, 512 and so on.
    // blockSizes must not be empty, since its size is the modulus.
    size_t next = 0;
    auto change = changes.begin();

    for (int position = 0; position < audio.getNumSamples();)
    {
        // The last block is cut to the samples left. With 1000 samples and { 512 }, the ends are
        // 512, then 512 + min (512, 488) = 1000.
        const auto end = position + std::min (blockSizes[next++ % blockSizes.size()], audio.getNumSamples() - position);

        do
        {
            // Makes every change due at or before the current position before the next piece is
            // processed, so a change at sample 0 is made before any audio.
            for (; change != changes.end() && change->sample <= position; ++change)
                make (*change);

            // For example, a block 0 to 512 with a change at 300 runs 0 to 300, makes the change,
            // then runs 300 to 512. A change exactly at end splits nothing and waits for the next
            // block.
            const auto stop = change != changes.end() && change->sample < end ? change->sample : end;
            // Refers to the source's channels from position onwards without copying, so the
            // plug-in processes the source buffer in place.
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), position, stop - position);
            plugin.processBlock (block, midi);
            midi.clear();
            position = stop;
        } while (position < end);
    }
}
} // namespace

HostSession::HostSession (const juce::File& bundleToLoad)
    : bundle (bundleToLoad),
      bundleFormat (BundleFormats::of (bundle)),
      format (BundleFormats::makeHosting (bundleFormat))
{
    // Called only for its checks: a VST3 bundle without this machine's binary fails here with its
    // own message, before the format tries to load it.
    if (bundleFormat == BundleFormat::vst3)
        findModuleBinary (bundle);

    juce::OwnedArray<juce::PluginDescription> descriptions;
    format->findAllTypesForFile (descriptions, bundle.getFullPathName());

    if (descriptions.isEmpty())
        throw HostError ("no " + format->getName() + " plug-in could be loaded from " + bundle.getFullPathName());

    juce::String error;
    // Only the first description found is instantiated. The rate and block size given here are
    // replaced by prepareFor before any processing.
    instance = format->createInstanceFromDescription (*descriptions[0], SignalSource::defaultSampleRate, 512, error);

    if (instance == nullptr)
        throw HostError ("cannot create the plug-in from " + bundle.getFullPathName() + ": " + error);

    instance->addListener (&stateChanges);
}

HostSession::~HostSession()
{
    // stateChanges is declared after instance and is destroyed first, so the listener is removed
    // here; this happens after the editor and playback have gone.
    editor.reset();
    stopPlayback();
    instance->removeListener (&stateChanges);
}

void HostSession::StateChangeCounter::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // Parameter changes and the other change details are not counted.
    if (details.nonParameterStateChanged)
        ++count;
}

// For a bundle /x/Foo.vst3 on x86_64, this looks for Contents/x86_64-linux/Foo.so. The format is
// checked again because the function is static and can be called without a session.
juce::File HostSession::findModuleBinary (const juce::File& bundle)
{
    const auto path = bundle.getFullPathName();

    if (BundleFormats::of (bundle) != BundleFormat::vst3)
        throw HostError ("not a VST3 bundle (a folder named *.vst3): " + path);

    const auto relativePath = "Contents/" + moduleArchitecture() + "/" + bundle.getFileNameWithoutExtension() + ".so";
    const auto binary = bundle.getChildFile (relativePath);

    if (! binary.existsAsFile())
        throw HostError ("not a VST3 bundle, it holds no " + relativePath + ": " + path);

    return binary;
}

void HostSession::run (const HostStep& step)
{
    // An input step on a closed editor first opens it with the step's settings, and that opening
    // is reported on its own "open-editor" line.
    if (step.isEditorInput() && editor == nullptr)
        reportNotices ("open-editor", [&] { openEditor (step.settings); });

    if (step.reportsNotices())
        reportNotices (step.label, [&] { perform (step); });
    else
        perform (step);
}

void HostSession::finish()
{
    if (editor != nullptr)
        reportNotices ("close-editor", [this] { closeEditor(); });
}

// editor is tested again after the action, because the action may have opened or closed it.
template <typename Action>
void HostSession::reportNotices (const juce::String& label, Action&& action)
{
    const auto countBefore = stateChanges.count.load();

    if (editor != nullptr)
        editor->keyboard().watchPluginWindows();

    action();
    // Lets queued notices and key events arrive before anything is counted.
    EditorWindow::runMessageLoopFor (editor != nullptr ? settleSeconds : settleSecondsWithoutEditor);

    const auto heard = stateChanges.count.load() - countBefore;
    // For example, "bypass on: 1 state change notice" for one notice, and "notices" for any other
    // count.
    std::cout << label << ": " << heard << " state change notice" << (heard == 1 ? "" : "s") << std::endl;

    if (editor != nullptr)
        reportKeys (label, editor->keyboard().takePresses());
}

void HostSession::reportKeys (const juce::String& label, const HostKeyboard::Presses& presses)
{
    std::cout << label << ": host window got " << presses.host << " key" << (presses.host == 1 ? "" : "s")
              << ", the plug-in " << presses.plugin << std::endl;
}

void HostSession::perform (const HostStep& step)
{
    using Kind = HostStep::Kind;

    switch (step.kind)
    {
        case Kind::list:               list(); break;
        case Kind::render:             render (step); break;
        case Kind::screenshot:         screenshot (step); break;
        case Kind::spectrum:           writeSpectrum (step); break;
        case Kind::bypass:             setBypass (step.bypassOn); break;
        case Kind::saveState:          PluginStateFiles::saveState (*instance, step.file); break;
        case Kind::loadState:          PluginStateFiles::loadState (*instance, step.file); break;
        case Kind::saveComponentState: PluginStateFiles::saveComponentState (*instance, step.file); break;
        case Kind::loadComponentState: PluginStateFiles::loadComponentState (*instance, step.file); break;
        case Kind::savePreset:         requireVST3 ("--save-preset"); PluginStateFiles::savePreset (*instance, step.file); break;
        case Kind::loadPreset:         requireVST3 ("--load-preset"); PluginStateFiles::loadPreset (*instance, step.file); break;
        case Kind::checkRestore:       checkRestore (step.file); break;
        case Kind::openEditor:         openEditor (step.settings); break;
        case Kind::closeEditor:        closeEditor(); break;
        case Kind::keepOpen:           keepOpen (step); break;
        case Kind::click:
        case Kind::rightClick:
        case Kind::middleClick:
        case Kind::doubleClick:
        case Kind::drag:
        case Kind::wheel:
        // editor is dereferenced without a check: run opens the editor first for steps whose
        // isEditorInput is true.
        case Kind::key:                EditorInput::give (step, *editor); break;
    }
}

void HostSession::list()
{
    // For VST3, the listing also reads the module's factory from the binary; LV2 is listed from
    // the instance alone.
    if (bundleFormat == BundleFormat::vst3)
        PluginListing::write (std::cout, ModuleFactory::read (findModuleBinary (bundle)), *instance);
    else
        PluginListing::write (std::cout, *instance);
}

void HostSession::render (const HostStep& step)
{
    // The source is made and the change files are read before playback stops, so a bad time or
    // file throws while playback still runs.
    auto source = SignalSource::make (step.settings.signal, step.settings.sampleRate);
    const auto changes = scheduleChanges (step.changes, source);

    // As a DAW bouncing offline: playback pauses and resumes afterwards, prepared anew.
    const auto wasPlaying = player != nullptr;
    stopPlayback();
    // startPlayback sets this back to false before it prepares again.
    instance->setNonRealtime (true);
    prepareFor (source, step.settings);
    // Measured before processing, because processing writes into this same buffer.
    const auto levelIn = rmsLevelDb (source.samples);
    processInBlocks (*instance, source.samples, step.settings.blockSizes, changes, [this] (const ScheduledChange& change)
    {
        if (change.kind == TimedChange::Kind::bypass)
            setBypass (change.bypassOn);
        else
            PluginStateFiles::setComponentState (*instance, change.state);
    });
    OutputFile::write (step.file, OutputFile::encodeFloatWav (source.samples, source.sampleRate));

    std::cout << "rendered " << step.file.getFullPathName() << ": " << source.samples.getNumChannels() << " channels at "
              << source.sampleRate << " Hz, " << source.samples.getNumSamples() << " samples, RMS "
              << juce::String (levelIn, 1) << " dBFS in, " << juce::String (rmsLevelDb (source.samples), 1) << " dBFS out" << std::endl;

    // Restarts with playbackSettings, the settings of the last playback, not this step's.
    if (wasPlaying)
        startPlayback (playbackSettings);
}

void HostSession::screenshot (const HostStep& step)
{
    // An editor opened only for this capture is closed again afterwards, leaving the session as it
    // was.
    const auto openForCapture = editor == nullptr;

    if (openForCapture)
        openEditor (step.settings);

    // After a fresh open this comes on top of openEditor's settle: with the defaults, 0.5 + 1.5 =
    // 2 s before the capture.
    EditorWindow::runMessageLoopFor (step.settings.editorSeconds);
    const auto image = editor->capture();

    if (openForCapture)
        closeEditor();

    OutputFile::write (step.file, OutputFile::encodePng (image));
    std::cout << "captured " << step.file.getFullPathName() << ": " << image.getWidth() << " x " << image.getHeight() << std::endl;
}

// The plug-in offers the text through an interface of its component, as it holds the open editor.
void HostSession::writeSpectrum (const HostStep& step)
{
    const auto openForReading = editor == nullptr;

    if (openForReading)
        openEditor (step.settings);

    EditorWindow::runMessageLoopFor (step.settings.editorSeconds);

    struct ComponentOfVst3 final : juce::ExtensionsVisitor
    {
        // Only a VST3 instance visits this, so for LV2 the component stays null and the step
        // throws.
        void visitVST3Client (const VST3Client& client) override { component = static_cast<Steinberg::FUnknown*> (client.getIComponentPtr()); }
        Steinberg::FUnknown* component = nullptr;
    } visitor;

    instance->getExtensions (visitor);
    auto* component = visitor.component;
    void* found = nullptr;

    // A successful queryInterface hands back a reference, which is released below.
    if (component == nullptr || component->queryInterface (spectrumTextIid, &found) != Steinberg::kResultOk || found == nullptr)
        throw HostError ("the plug-in offers no spectrum to read");

    auto* spectrumText = static_cast<SpectrumText*> (found);
    Steinberg::int32 length = 0;
    std::vector<char> text;

    // First asks for the length with no buffer, then writes into a buffer one byte longer. For a
    // length of 300, that is 301 bytes, of which the file gets 300.
    if (spectrumText->write (nullptr, 0, &length) == Steinberg::kResultOk)
    {
        text.resize (static_cast<size_t> (length) + 1);
        spectrumText->write (text.data(), static_cast<Steinberg::int32> (text.size()), &length);
    }

    spectrumText->release();

    if (openForReading)
        closeEditor();

    // Empty when the first call did not return kResultOk.
    if (text.empty())
        throw HostError ("the plug-in's editor shows no spectrum");

    OutputFile::write (step.file, juce::MemoryBlock (text.data(), static_cast<size_t> (length)));
    std::cout << "wrote the spectrum to " << step.file.getFullPathName() << std::endl;
}

void HostSession::openEditor (const StepSettings& settings)
{
    // An open editor is left as it is, and its playback is not restarted with these settings.
    if (editor != nullptr)
        return;

    startPlayback (settings);
    // Starts measuring before the window is built, so the reported share of a core includes the
    // editor's creation.
    editorLoad.emplace();
    editor = std::make_unique<EditorWindow> (*instance, settings.editorSize);

    // The window is mapped and the plug-in's view drawn before anything acts on it.
    EditorWindow::runMessageLoopFor (settleSeconds);
}

void HostSession::keepOpen (const HostStep& step)
{
    if (editor == nullptr)
        openEditor (step.settings);

    EditorWindow::runMessageLoopFor (step.seconds);
}

void HostSession::closeEditor()
{
    // Printed only when an editor was open. editorLoad stays set until the next open replaces it.
    if (editor != nullptr)
        std::cout << "editor open " << juce::String (editorLoad->elapsedSeconds(), 1) << " s: message thread "
                  << juce::String (100.0 * editorLoad->coreShare(), 1) << " % of a core" << std::endl;

    editor.reset();
    stopPlayback();
}

void HostSession::startPlayback (const StepSettings& settings)
{
    // With no signal the editor opens silent, and player stays null.
    if (settings.signal.kind == SignalSpec::Kind::none)
        return;

    auto source = SignalSource::make (settings.signal, settings.sampleRate);
    instance->setNonRealtime (false);
    prepareFor (source, settings);
    // The source moves into the player; playbackSettings lets a render restart the same playback.
    player = std::make_unique<RealtimePlayer> (*instance, std::move (source), settings.blockSizes);
    playbackSettings = settings;
}

void HostSession::stopPlayback()
{
    if (player == nullptr)
        return;

    // The player goes before resources are released, so no block is processed after the release.
    player.reset();
    instance->releaseResources();
}

void HostSession::prepareFor (const SourceAudio& source, const StepSettings& settings)
{
    const auto outputChannels = source.samples.getNumChannels();
    // For example, a stereo source with --input-channels 1 gives mono in and stereo out.
    const auto inputChannels = settings.inputChannels.value_or (outputChannels);

    // The buffer the plug-in processes holds the output's channels, which must cover the input's.
    if (inputChannels > outputChannels)
        throw HostError ("--input-channels " + juce::String (inputChannels) + " is more than the source's "
                         + juce::String (outputChannels) + " channels");
    auto layout = instance->getBusesLayout();

    if (! layout.inputBuses.isEmpty())
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (inputChannels);

    if (! layout.outputBuses.isEmpty())
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (outputChannels);

    // Resources are released and the layout set only when it differs, so an unchanged layout keeps
    // its buses.
    if (layout != instance->getBusesLayout())
    {
        instance->releaseResources();

        if (! instance->setBusesLayout (layout))
            throw HostError ("the plug-in refuses " + juce::String (inputChannels) + " channels in and "
                             + juce::String (outputChannels) + " out on its main buses");
    }

    const auto& blockSizes = settings.blockSizes;
    // Prepared for the largest size: { 512, 64 } gives 512. processInBlocks never passes a longer
    // block.
    instance->prepareToPlay (source.sampleRate, *std::max_element (blockSizes.begin(), blockSizes.end()));

    // JUCE's LV2 hosting makes a new instance on every prepare, whose ports take the old one's port
    // values: a bypass set since the last block has not reached its port yet, and would be lost.
    if (bypassOn.has_value())
        setBypass (*bypassOn);
}

void HostSession::setBypass (bool on)
{
    auto* bypass = instance->getBypassParameter();

    if (bypass == nullptr)
        throw HostError ("the plug-in has no bypass parameter");

    bypass->setValueNotifyingHost (on ? 1.0f : 0.0f);
    // Recorded only after the parameter was found and set, so prepareFor never re-applies a bypass
    // that failed.
    bypassOn = on;
}

// On an instance of its own, so that nothing the host tool set up for this one takes part.
void HostSession::checkRestore (const juce::File& file)
{
    // Checked before the file is read, so an LV2 bundle fails on the option rather than on the
    // file.
    requireVST3 ("--check-restore");
    RestoreCheck::run (findModuleBinary (bundle), PluginStateFiles::readInputFile (file, "component state file"), std::cout);
}

void HostSession::requireVST3 (const juce::String& option) const
{
    if (bundleFormat != BundleFormat::vst3)
        throw HostError (option + " works on VST3 bundles only");
}

#pragma once

#include "BundleFormat.h"
#include "EditorWindow.h"
#include "HostCommandLine.h"
#include "RealtimePlayer.h"
#include "SignalSource.h"
#include "ThreadLoad.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>

// One plug-in instance loaded from a bundle as a DAW loads it, and the steps run on it.
class HostSession
{
public:
    // Throws HostError when the path is no loadable VST3 or LV2 bundle.
    explicit HostSession (const juce::File& bundle);
    ~HostSession();

    void run (const HostStep& step);

    // Closes the editor if it is still open, as the last step.
    void finish();

    // The binary inside a VST3 bundle for this machine, as hosts look it up.
    static juce::File findModuleBinary (const juce::File& bundle);

private:
    // Counts the plug-in's requests to have its state saved, which JUCE's hosting passes on
    // from IComponentHandler2::setDirty.
    struct StateChangeCounter final : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;

        std::atomic<int> count { 0 };
    };

    void perform (const HostStep& step);
    template <typename Action>
    void reportNotices (const juce::String& label, Action&& action);
    static void reportKeys (const juce::String& label, const HostKeyboard::Presses&);

    void list();
    void render (const HostStep& step);
    void screenshot (const HostStep& step);
    void writeSpectrum (const HostStep& step);
    void setBypass (bool on);
    void checkRestore (const juce::File& file);
    void requireVST3 (const juce::String& option) const;

    void openEditor (const StepSettings& settings);
    void keepOpen (const HostStep& step);
    void closeEditor();

    void startPlayback (const StepSettings& settings);
    void stopPlayback();

    // Sets the buses to the source's channel count (the input to --input-channels when given)
    // and prepares for the rate and largest block.
    void prepareFor (const SourceAudio& source, const StepSettings& settings);

    juce::File bundle;
    BundleFormat bundleFormat;
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    StateChangeCounter stateChanges;
    std::optional<bool> bypassOn; // as last set, for a prepare that loses it

    // While the editor is open the source plays, as in a DAW, except while a render runs.
    std::unique_ptr<RealtimePlayer> player;
    StepSettings playbackSettings;
    std::unique_ptr<EditorWindow> editor;
    std::optional<ThreadLoad> editorLoad; // the message thread's, from the editor's opening

    JUCE_DECLARE_NON_COPYABLE (HostSession)
};

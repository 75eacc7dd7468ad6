#pragma once

#include "BandStore.h"
#include "ProjectState.h"
#include "SpectrumTextExtension.h"
#include "dsp/SpectrumAnalysis.h"
#include "dsp/CrossfadingChain.h"

#include <juce_audio_processors/juce_audio_processors.h>

class QavoProcessor : public juce::AudioProcessor
{
public:
    QavoProcessor();
    ~QavoProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    // The host's bypass: the equaliser glides out as for the BYPASS button, while the spectra
    // go on measuring the input and output.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    juce::VST3ClientExtensions* getVST3ClientExtensions() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // All the project saves, with the bands' history: what the editor shows and edits.
    ProjectState& getProject() noexcept;

    double getFilterSampleRate() const noexcept;

    // Message thread: what the open editor's plot shows of the spectra, offered to hosts as
    // SpectrumText from the editor's opening to its closing.
    void registerSpectrumText (const SpectrumTextSource&) noexcept;
    void unregisterSpectrumText (const SpectrumTextSource&) noexcept;

    // The spectra of the input and the output, analysed while an editor views them.
    SpectrumAnalysis& getSpectrumAnalysis() noexcept;

    // Whether the host's bypass was on for the latest block processed.
    bool isHostBypassed() const noexcept;

private:
    void process (juce::AudioBuffer<float>& buffer, bool hostBypassed) noexcept;
    void clearOutputsWithoutInput (juce::AudioBuffer<float>& buffer) const noexcept;
    void spreadMonoInput (juce::AudioBuffer<float>& buffer) const noexcept;
    void prepareFilters (double sampleRate);

    BandStore bandStore;
    ProjectState project { bandStore, steadyClock, [this] { updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true)); } };
    SpectrumAnalysis spectrumAnalysis;
    SpectrumTextExtension spectrumText;
    CrossfadingChain filters;

    // A tail that ends where the ringing lies this far below where it started is silence.
    static constexpr double tailDecibels = 90.0;
    std::atomic<double> tailSeconds { 0.0 };

    // Set on the audio thread, read by the editor's timer.
    std::atomic<bool> hostBypassedLatest { false };
    static_assert (std::atomic<bool>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QavoProcessor)
};

#pragma once

#include "dsp/AudioAnalyzer.h"
#include "dsp/ChainSettingsExchange.h"
#include "dsp/FilterChain.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <vector>

class QavoProcessor : public juce::AudioProcessor
{
public:
    struct EQBand
    {
        enum Type : juce::int32
        {
            Peak = 0,
            LowShelf = 1,
            HighShelf = 2,
            HighPass = 3,
            LowPass = 4
        };

        float frequencyHz = 1000.0f;
        float gainDb = 0.0f;
        float q = 1.0f;
        juce::int32 type = Peak;
        bool enabled = true;
    };

    QavoProcessor();
    ~QavoProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Message thread: designs the first eight bands and hands them to the audio thread.
    void setBands (const std::vector<EQBand>& newBands);

    // A copy of the list last given to setBands or restored from the host's state.
    std::vector<EQBand> getBands() const;

    // Rises whenever the kept list is replaced, by setBands or by a restored state.
    juce::uint32 getBandsRevision() const noexcept;

    double getFilterSampleRate() const noexcept;

    // The set a band's slot filters with at the given rate; null when the slot stays bypassed.
    static juce::dsp::IIR::Coefficients<float>::Ptr designBand (const EQBand& band, double sampleRate);

    AudioAnalyzer analyzer;
    std::atomic<bool> eqActive { false };

private:
    void installBands (const std::vector<EQBand>& bands, bool active);
    void designKeptBands();
    int getNumChainChannels() const;

    // Guards the message-side band state; the audio thread never takes it.
    juce::CriticalSection bandLock;
    std::vector<EQBand> keptBands;
    ChainSettings designedSettings;
    bool bandsInstalled = false;
    std::atomic<juce::uint32> bandsRevision { 0 };
    std::atomic<double> filterSampleRate { 44100.0 };

    ChainSettingsExchange settingsExchange;
    FilterChain filterChain;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QavoProcessor)
};

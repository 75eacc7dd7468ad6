#include "QavoProcessor.h"
#include "dsp/BandDesign.h"
#include "editor/QavoEditor.h"
#include "model/SavedState.h"

QavoProcessor::QavoProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    prepareFilters (bandStore.getSampleRate());
}

QavoProcessor::~QavoProcessor() = default;

const juce::String QavoProcessor::getName() const { return "Skarvel Qavo"; }

void QavoProcessor::prepareToPlay (double sampleRate, int)
{
    bandStore.setSampleRate (sampleRate);
    spectrumAnalysis.prepare (sampleRate, getTotalNumInputChannels());
    prepareFilters (sampleRate);
}

void QavoProcessor::releaseResources()
{
    filters.reset();
}

void QavoProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, false);
}

void QavoProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, true);
}

// The host's bypass and the BYPASS button are independent: either one out leaves the input dry.
void QavoProcessor::process (juce::AudioBuffer<float>& buffer, bool hostBypassed) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    hostBypassedLatest.store (hostBypassed, std::memory_order_relaxed);
    clearOutputsWithoutInput (buffer);
    spectrumAnalysis.writeInput (buffer);

    spreadMonoInput (buffer);

    const auto& request = bandStore.latestRequest();
    filters.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(),
                     request.cascade, request.engaged && ! hostBypassed);

    spectrumAnalysis.writeOutput (buffer);
}

// An output without an input holds whatever the host left in its buffer.
void QavoProcessor::clearOutputsWithoutInput (juce::AudioBuffer<float>& buffer) const noexcept
{
    for (auto channel = getTotalNumInputChannels(); channel < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

// A mono track on a stereo output is heard on every side, and then each band on its placement: the
// input is copied to every output before the filters, which run the first two side by side anyway.
void QavoProcessor::spreadMonoInput (juce::AudioBuffer<float>& buffer) const noexcept
{
    if (getTotalNumInputChannels() != 1)
        return;

    for (int channel = 1; channel < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++channel)
        buffer.copyFrom (channel, 0, buffer, 0, 0, buffer.getNumSamples());
}

// Whatever bands play, the host keeps what they ring with after the input stops.
double QavoProcessor::getTailLengthSeconds() const { return tailSeconds.load(); }
bool QavoProcessor::acceptsMidi() const { return false; }
bool QavoProcessor::producesMidi() const { return false; }
bool QavoProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* QavoProcessor::createEditor() { return new QavoEditor (*this); }
bool QavoProcessor::hasEditor() const { return true; }
juce::VST3ClientExtensions* QavoProcessor::getVST3ClientExtensions() { return &spectrumText; }
void QavoProcessor::registerSpectrumText (const SpectrumTextSource& source) noexcept { spectrumText.registerSource (source); }
void QavoProcessor::unregisterSpectrumText (const SpectrumTextSource& source) noexcept { spectrumText.unregisterSource (source); }

int QavoProcessor::getNumPrograms() { return 1; }
int QavoProcessor::getCurrentProgram() { return 0; }
void QavoProcessor::setCurrentProgram (int) {}

// Validators reject a program without a name, so the one program is called "Default".
const juce::String QavoProcessor::getProgramName (int index) { return index == 0 ? "Default" : juce::String(); }
void QavoProcessor::changeProgramName (int, const juce::String&) {}

void QavoProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    project.getState().writeTo (destData);
}

// A state that cannot be read changes nothing, as a host's own failed load leaves the project as it
// was: the bands go on playing rather than the mix dropping to dry unasked.
void QavoProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto state = SavedState::readFrom (data, sizeInBytes))
        project.restore (*state);
}

ProjectState& QavoProcessor::getProject() noexcept { return project; }

double QavoProcessor::getFilterSampleRate() const noexcept { return bandStore.getSampleRate(); }

SpectrumAnalysis& QavoProcessor::getSpectrumAnalysis() noexcept { return spectrumAnalysis; }
bool QavoProcessor::isHostBypassed() const noexcept { return hostBypassedLatest.load (std::memory_order_relaxed); }

void QavoProcessor::prepareFilters (double sampleRate)
{
    filters.prepare (juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels()), sampleRate);
    tailSeconds = longestRingSeconds (sampleRate, tailDecibels);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QavoProcessor();
}

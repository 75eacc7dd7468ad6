#include "QavoProcessor.h"
#include "QavoEditor.h"

QavoProcessor::QavoProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

QavoProcessor::~QavoProcessor() = default;

const juce::String QavoProcessor::getName() const { return "Skarvel Qavo"; }

void QavoProcessor::prepareToPlay (double sampleRate, int)
{
    filterSampleRate = sampleRate;
    analyzer.reset();
}

void QavoProcessor::releaseResources() {}

void QavoProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    analyzer.analyzeBlock (buffer);
}

double QavoProcessor::getTailLengthSeconds() const { return 0.0; }
bool QavoProcessor::acceptsMidi() const { return false; }
bool QavoProcessor::producesMidi() const { return false; }
bool QavoProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* QavoProcessor::createEditor() { return new QavoEditor (*this); }
bool QavoProcessor::hasEditor() const { return true; }

int QavoProcessor::getNumPrograms() { return 1; }
int QavoProcessor::getCurrentProgram() { return 0; }
void QavoProcessor::setCurrentProgram (int) {}

// Validators reject a program without a name, so the one program is called "Default".
const juce::String QavoProcessor::getProgramName (int index) { return index == 0 ? "Default" : juce::String(); }
void QavoProcessor::changeProgramName (int, const juce::String&) {}

void QavoProcessor::setBands (const std::vector<EQBand>& newBands)
{
    keptBands = newBands;
    eqActive = ! newBands.empty();
}

std::vector<QavoProcessor::EQBand> QavoProcessor::getBands() const { return keptBands; }

double QavoProcessor::getFilterSampleRate() const noexcept { return filterSampleRate; }

juce::dsp::IIR::Coefficients<float>::Ptr QavoProcessor::designBand (const EQBand& band, double sampleRate)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    const auto gain = juce::Decibels::decibelsToGain (band.gainDb);

    switch (band.type)
    {
        case EQBand::LowShelf:  return Coefficients::makeLowShelf (sampleRate, band.frequencyHz, band.q, gain);
        case EQBand::HighShelf: return Coefficients::makeHighShelf (sampleRate, band.frequencyHz, band.q, gain);
        case EQBand::HighPass:  return Coefficients::makeHighPass (sampleRate, band.frequencyHz, band.q);
        case EQBand::LowPass:   return Coefficients::makeLowPass (sampleRate, band.frequencyHz, band.q);
        default:                return Coefficients::makePeakFilter (sampleRate, band.frequencyHz, band.q, gain);
    }
}

void QavoProcessor::getStateInformation (juce::MemoryBlock&) {}
void QavoProcessor::setStateInformation (const void*, int) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QavoProcessor();
}

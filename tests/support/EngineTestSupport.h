#pragma once

#include "dsp/BandDesign.h"
#include "plugin/QavoProcessor.h"

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

// What the tests of the processor and its parts share: processors, bands and signals.
namespace engine_test
{
using Coefficients = juce::dsp::IIR::Coefficients<double>;

// As a host creates it.
std::unique_ptr<QavoProcessor> makeProcessor();

// One bus each way, as a host sets them; false when the processor declines them.
bool setBuses (QavoProcessor& processor, const juce::AudioChannelSet& input, const juce::AudioChannelSet& output);

// As JUCE's VST3 client calls the processor: through the bypassed processing while the host's
// bypass is on.
void process (QavoProcessor& processor, juce::AudioBuffer<float>& buffer, bool bypassedByHost = false);

Band peak (float frequencyHz, float gainDb, float q = 1.0f);

// The processor's project holds these bands, engaged while there are any, as edits leave them.
void setBands (QavoProcessor& processor, const std::vector<Band>& bands);
void setEngaged (QavoProcessor& processor, bool engaged);

// The heard bands designed for this rate, as the band store hands them over: a slot without
// a design is unused.
Cascade cascadeFor (const std::vector<Band>& bands, double sampleRate);

// Every slope a band of this shape can have: only 12 dB per octave, which means none, for a
// shape without slopes.
std::vector<juce::int32> slopesOf (juce::int32 shape);

// Any shape and placement, including unknown ones, over and beyond the editor's ranges; one in five disabled.
Band randomBand (std::mt19937& random);
std::vector<Band> randomBands (std::mt19937& random, int maxBands = 10);

void fillWithNoise (juce::AudioBuffer<float>& buffer, std::mt19937& random, float amplitude = 1.0f);
void fillWithSine (juce::AudioBuffer<float>& buffer, double frequencyHz, double sampleRate, int offset = 0);

// RMS of a buffer's channel after the first `skip` samples.
double rms (const juce::AudioBuffer<float>& buffer, int channel, int skip);

bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

// Noise falling 3 dB per octave at every rate from 10 Hz up, independent on each channel, scaled so
// that its peak lies at this level.
juce::AudioBuffer<float> pinkNoise (double sampleRate, double seconds, int channels, float peakDb, unsigned seed = 1);

// Sines on every channel, each at its own frequency and level.
struct Sine
{
    double frequencyHz;
    float levelDb;
};

juce::AudioBuffer<float> tones (const std::vector<Sine>& tonesToPlay, double sampleRate, double seconds, int channels);

// Plays the signal through the processor in blocks as a host does, waiting for the analysis to read
// each few blocks so that it misses none, however fast they come.
void playAnalysed (QavoProcessor& processor, const juce::AudioBuffer<float>& signal, bool bypassedByHost = false, int blockSize = 512);

// The published level at the grid's point nearest a frequency, in decibels relative to a full-scale sine.
float decibelsAt (const SpectrumAnalysis::Published& published, double frequencyHz);

// As a host reads SpectrumText through the plug-in's component: its text, or nothing when it declines.
std::optional<std::string> spectrumTextOf (QavoProcessor& processor);

// The sample rates a host may run the plug-in at.
inline const std::vector<double> hostRates { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
} // namespace engine_test

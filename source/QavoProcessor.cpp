/*
 * A stereo effect that sends each block to a spectrum analyzer and, while the EQ is active, runs
 * it through a chain of filter sections. Band lists come from the editor through setBands or from
 * saved state, and both go through installBands. Under bandLock, installBands stores the list,
 * designs one coefficient set per slot and publishes every slot through settingsExchange. Only
 * then does it set eqActive and raise the revision counter that getBandsRevision reports.
 * processBlock takes no lock: it reads eqActive and then acquires the published settings.
 * designBand clamps a band's fields and moves its frequency until the poles are stable, or returns
 * null.
 */
#include "QavoProcessor.h"
#include "QavoEditor.h"
#include "BandState.h"

QavoProcessor::QavoProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // The chain is sized for the wider of the input and output buses, so every channel that can
    // reach it has filter state.
    filterChain.prepare (getNumChainChannels());
}

QavoProcessor::~QavoProcessor() = default;

const juce::String QavoProcessor::getName() const { return "Skarvel Qavo"; }

void QavoProcessor::prepareToPlay (double sampleRate, int)
{
    // Stored before the redesign, since designKeptBands reads filterSampleRate for every slot.
    filterSampleRate = sampleRate;
    analyzer.reset();

    {
        const juce::ScopedLock lock (bandLock);
        // Coefficients depend on the rate, so the kept bands are redesigned for the new one;
        // before any bands are installed this publishes nothing.
        designKeptBands();
    }

    // Channel counts are read again here, as they may differ from those at construction.
    filterChain.prepare (getNumChainChannels());
}

void QavoProcessor::releaseResources()
{
    filterChain.reset();
}

void QavoProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // An output without an input holds whatever the host left in its buffer.
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    // The analyzer sees the block before any filtering, so the spectrum shows the input whether or
    // not the EQ is active.
    analyzer.analyzeBlock (buffer);

    // eqActive first: once it reads true, the sets published before it are visible too.
    const auto active = eqActive.load();
    const auto& settings = settingsExchange.acquire();

    // While inactive the block passes through unfiltered, though the settings are still acquired.
    if (active)
        filterChain.process (buffer, settings);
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
    // An empty list also turns the EQ off, so clearing every band leaves audio untouched.
    installBands (newBands, ! newBands.empty());
}

std::vector<QavoProcessor::EQBand> QavoProcessor::getBands() const
{
    const juce::ScopedLock lock (bandLock);
    // A copy taken under the lock, so a caller never sees a list halfway through an install.
    return keptBands;
}

juce::uint32 QavoProcessor::getBandsRevision() const noexcept { return bandsRevision.load(); }

double QavoProcessor::getFilterSampleRate() const noexcept { return filterSampleRate.load(); }

void QavoProcessor::installBands (const std::vector<EQBand>& bands, bool active)
{
    const juce::ScopedLock lock (bandLock);
    keptBands = bands;
    // From here on designKeptBands publishes; before the first install it returns at once.
    bandsInstalled = true;
    // Design and publish come before eqActive is set, so a block that reads true also finds the
    // new settings.
    designKeptBands();
    eqActive = active;
    // Raised last, so a reader that sees the new revision gets the new list from getBands.
    ++bandsRevision;
}

// Every slot is published at once, so no block runs with some slots updated and others not.
void QavoProcessor::designKeptBands()
{
    if (! bandsInstalled)
        return;

    // Bands beyond the slot count are ignored, and slots beyond the band count stay bypassed; with
    // 3 bands, slots 0 to 2 are designed.
    const auto numDesigned = juce::jmin (keptBands.size(), designedSettings.size());

    for (size_t slot = 0; slot < designedSettings.size(); ++slot)
    {
        auto& section = designedSettings[slot];
        // Every slot starts bypassed and is replaced only when its design succeeds, so a disabled
        // or unstable band never keeps earlier coefficients.
        section.bypassed = true;

        if (slot < numDesigned)
            if (const auto coefficients = designBand (keptBands[slot], filterSampleRate.load()))
                section = FilterSection::fromCoefficients (*coefficients);
    }

    settingsExchange.publish (designedSettings);
}

int QavoProcessor::getNumChainChannels() const
{
    return juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
}

namespace
{
// Outside the editor's ranges the makers' formulas go non-finite or put poles on
// the unit circle in single precision; these limits keep every design stable.
constexpr float minimumQ = 0.01f;
constexpr float maximumQ = 100.0f;
constexpr float minimumGainDb = -120.0f;
constexpr float maximumGainDb = 60.0f;
// At 48000 Hz the margin is 0.96 Hz, so frequencies are held between 0.96 and 23999.04 Hz.
constexpr double frequencyMargin = 2.0e-5; // of the sample rate, off 0 Hz and off half the rate
// Each retry moves the frequency 5% further from the edge it is near, for at most 200 retries.
constexpr float frequencyStep = 1.05f;
constexpr int maximumFrequencySteps = 200;

bool hasFiniteFields (const QavoProcessor::EQBand& band)
{
    return std::isfinite (band.frequencyHz) && std::isfinite (band.gainDb) && std::isfinite (band.q);
}

// For a denominator 1 + a1 z^-1 + a2 z^-2, both poles lie inside the unit circle exactly when |a2|
// < 1 and |a1| < 1 + a2.
bool hasPolesInsideUnitCircle (const juce::dsp::IIR::Coefficients<float>& coefficients)
{
    const auto* c = coefficients.getRawCoefficients();

    // All five stored coefficients must be finite; the last two are a1 and a2.
    for (size_t i = 0; i < 5; ++i)
        if (! std::isfinite (c[i]))
            return false;

    const auto a1 = c[3];
    const auto a2 = c[4];
    return std::abs (a2) < 1.0f && std::abs (a1) < 1.0f + a2;
}

juce::dsp::IIR::Coefficients<float>::Ptr makeCoefficients (juce::int32 type, double sampleRate, float frequency, float q, float gain)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    using Type = QavoProcessor::EQBand::Type;

    // Any type value not listed becomes a peak filter.
    switch (type)
    {
        case Type::LowShelf:  return Coefficients::makeLowShelf (sampleRate, frequency, q, gain);
        case Type::HighShelf: return Coefficients::makeHighShelf (sampleRate, frequency, q, gain);
        case Type::HighPass:  return Coefficients::makeHighPass (sampleRate, frequency, q);
        case Type::LowPass:   return Coefficients::makeLowPass (sampleRate, frequency, q);
        default:              return Coefficients::makePeakFilter (sampleRate, frequency, q, gain);
    }
}
} // namespace

juce::dsp::IIR::Coefficients<float>::Ptr QavoProcessor::designBand (const EQBand& band, double sampleRate)
{
    // A disabled band, a non-finite field or a rate that is not positive and finite designs
    // nothing, and its slot stays bypassed.
    if (! band.enabled || ! hasFiniteFields (band) || ! (sampleRate > 0.0 && std::isfinite (sampleRate)))
        return nullptr;

    const auto margin = static_cast<float> (sampleRate * frequencyMargin);
    const auto half = static_cast<float> (sampleRate * 0.5);
    auto frequency = juce::jlimit (margin, half - margin, band.frequencyHz);
    const auto q = juce::jlimit (minimumQ, maximumQ, band.q);
    // The floor passed is -121 dB, so a band clamped to -120 dB still yields a gain of 1e-6 rather
    // than zero.
    const auto gain = juce::Decibels::decibelsToGain (juce::jlimit (minimumGainDb, maximumGainDb, band.gainDb),
                                                      minimumGainDb - 1.0f);

    // Very near 0 Hz or half the rate, single precision can round a pole onto or past the
    // unit circle; such a band moves towards the middle of the range until it fits.
    for (int attempt = 0; attempt < maximumFrequencySteps; ++attempt)
    {
        auto coefficients = makeCoefficients (band.type, sampleRate, frequency, q, gain);

        if (hasPolesInsideUnitCircle (*coefficients))
            return coefficients;

        // Below a quarter of the rate the frequency grows by 5%; above it, the distance to half
        // the rate grows by 5%. At 48000 Hz, 23999.04 Hz becomes 23998.992 Hz.
        frequency = frequency < half * 0.5f ? frequency * frequencyStep : half - (half - frequency) * frequencyStep;
    }

    return nullptr;
}

void QavoProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (bandLock);
    // Saved under the lock, so a state never mixes two band lists.
    BandState { keptBands, eqActive.load() }.writeTo (destData);
}

void QavoProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Data that readFrom rejects leaves the current bands and activity as they are.
    if (const auto state = BandState::readFrom (data, sizeInBytes))
        installBands (state->bands, state->eqActive);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QavoProcessor();
}

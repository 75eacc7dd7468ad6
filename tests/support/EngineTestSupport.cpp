/*
 * Helpers shared by the engine tests. They create and drive a processor: set buses, run blocks
 * normally or host-bypassed, and commit bands and engagement through project edits. They also make
 * inputs (random bands, noise, sines, pink noise, summed tones), measure outputs (RMS, bitwise
 * equality, decibels at a spectrum point) and read the spectrum-text extension. playAnalysed feeds
 * a signal in blocks and waits for the spectrum analysis to catch up, so decibelsAt readings
 * afterwards cover the whole signal.
 */
#include "EngineTestSupport.h"
#include "plugin/SpectrumText.h"

#include <complex>
#include <cstring>

namespace engine_test
{
std::unique_ptr<QavoProcessor> makeProcessor()
{
    // If the created filter is not a QavoProcessor, dynamic_cast gives null and the caller
    // receives an empty pointer.
    return std::unique_ptr<QavoProcessor> (dynamic_cast<QavoProcessor*> (createPluginFilter()));
}

bool setBuses (QavoProcessor& processor, const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return processor.setBusesLayout (layout);
}

void process (QavoProcessor& processor, juce::AudioBuffer<float>& buffer, bool bypassedByHost)
{
    juce::MidiBuffer midi;

    if (bypassedByHost)
        processor.processBlockBypassed (buffer, midi);
    else
        processor.processBlock (buffer, midi);
}

Band peak (float frequencyHz, float gainDb, float q)
{
    return { frequencyHz, gainDb, q, Band::Bell, true };
}

void setBands (QavoProcessor& processor, const std::vector<Band>& bands)
{
    // The engaged flag follows the list: an empty list installs a disengaged state.
    processor.getProject().apply (BandEdit::replace ({ bands, ! bands.empty() }));
}

void setEngaged (QavoProcessor& processor, bool engaged)
{
    processor.getProject().apply (BandEdit::engage (engaged));
}

Cascade cascadeFor (const std::vector<Band>& bands, double sampleRate)
{
    Cascade cascade;

    // Only the first cascade.size() bands are used. A band whose design comes back empty leaves
    // its slot default-constructed.
    for (size_t slot = 0; slot < juce::jmin (bands.size(), cascade.size()); ++slot)
        if (const auto design = designBand (bands[slot], sampleRate); ! design.empty())
            cascade[slot] = FilterSlot::fromDesign (bands[slot], design);

    return cascade;
}

std::vector<juce::int32> slopesOf (juce::int32 shape)
{
    // Shapes with a slope are tried at every slope BandRange lists. Other shapes only at 12.
    if (BandShape::of (shape).hasSlope)
        return { BandRange::slopesDbPerOctave.begin(), BandRange::slopesDbPerOctave.end() };

    return { 12 };
}

Band randomBand (std::mt19937& random)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::uniform_int_distribution<int> shape (-1, 7);
    // Beyond 12 to 48 as well, which a cut is held to.
    std::uniform_int_distribution<int> slopeSteps (0, 5);
    std::uniform_int_distribution<int> placement (-1, 5);
    // Frequency is log-uniform from 20 Hz (u = 0) to 20 kHz (u = 1). Gain is uniform from -18 to
    // +18 dB, Q log-uniform from 0.1 to 10, 80% of bands are enabled, and slope is 0 to 60 in
    // steps of 12.
    return { 20.0f * std::pow (1000.0f, unit (random)), -18.0f + 36.0f * unit (random),
             0.1f * std::pow (100.0f, unit (random)), shape (random), unit (random) < 0.8f, 12 * slopeSteps (random), placement (random) };
}

std::vector<Band> randomBands (std::mt19937& random, int maxBands)
{
    // The count is drawn from 0 to maxBands inclusive, so empty sets occur.
    std::vector<Band> bands (static_cast<size_t> (std::uniform_int_distribution<int> (0, maxBands) (random)));

    for (auto& band : bands)
        band = randomBand (random);

    return bands;
}

void fillWithNoise (juce::AudioBuffer<float>& buffer, std::mt19937& random, float amplitude)
{
    std::uniform_real_distribution<float> sample (-amplitude, amplitude);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, sample (random));
}

void fillWithSine (juce::AudioBuffer<float>& buffer, double frequencyHz, double sampleRate, int offset)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequencyHz * (i + offset) / sampleRate)));
}

double rms (const juce::AudioBuffer<float>& buffer, int channel, int skip)
{
    double sum = 0.0;

    for (int i = skip; i < buffer.getNumSamples(); ++i)
        sum += juce::square (static_cast<double> (buffer.getSample (channel, i)));

    // The first skip samples, for example a filter's settling, are left out and the mean is taken
    // over the rest.
    return std::sqrt (sum / (buffer.getNumSamples() - skip));
}

bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                         sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;

    return true;
}

void playAnalysed (QavoProcessor& processor, const juce::AudioBuffer<float>& signal, bool bypassedByHost, int blockSize)
{
    // The analysis is awaited after blocks 7, 15, 23 and so on. Each wait gives up after 10
    // seconds without failing.
    constexpr int blocksBetweenWaits = 8;
    const auto waitForTheAnalysis = [&processor]
    {
        const auto giveUp = juce::Time::getMillisecondCounter() + 10000;

        while (! processor.getSpectrumAnalysis().hasCaughtUp() && juce::Time::getMillisecondCounter() < giveUp)
            juce::Thread::sleep (1);
    };

    juce::AudioBuffer<float> buffer (signal.getNumChannels(), blockSize);

    for (int start = 0, block = 0; start < signal.getNumSamples(); start += blockSize, ++block)
    {
        const auto length = juce::jmin (blockSize, signal.getNumSamples() - start);
        // The last block may be shorter: 1000 samples at 512 play as 512 and then 488. Keeping the
        // allocation avoids reallocating.
        buffer.setSize (signal.getNumChannels(), length, false, false, true);

        for (int channel = 0; channel < signal.getNumChannels(); ++channel)
            buffer.copyFrom (channel, 0, signal, channel, start, length);

        process (processor, buffer, bypassedByHost);

        if (block % blocksBetweenWaits == blocksBetweenWaits - 1)
            waitForTheAnalysis();
    }

    // Waits once more so the analysis also covers the final partial run of blocks.
    waitForTheAnalysis();
}

float decibelsAt (const SpectrumAnalysis::Published& published, double frequencyHz)
{
    const auto point = static_cast<size_t> (juce::roundToInt (SpectrumGrid::pointOf (static_cast<float> (frequencyHz))));
    // The frequency maps to the nearest grid point. Halving 20·log10 gives 10·log10, the level of
    // a value stored as power, and -200 dB is the floor for zero.
    return juce::Decibels::gainToDecibels (published[point].load(), -200.0f) / 2.0f;
}

// Shaped in one long transform with random phases, so its slope holds from the lowest bins to the highest.
juce::AudioBuffer<float> pinkNoise (double sampleRate, double seconds, int channels, float peakDb, unsigned seed)
{
    const auto length = juce::roundToInt (sampleRate * seconds);
    // The smallest power of two that holds the signal: 48000 samples gives log2 ≈ 15.55, so order
    // is 16 and size is 65536.
    const auto order = juce::roundToInt (std::ceil (std::log2 (length)));
    const auto size = static_cast<size_t> (1) << order;
    juce::dsp::FFT fft (order);
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> phase (0.0, juce::MathConstants<double>::twoPi);
    juce::AudioBuffer<float> noise (channels, length);
    std::vector<std::complex<float>> bins (size), samples (size);

    for (int channel = 0; channel < channels; ++channel)
    {
        std::fill (bins.begin(), bins.end(), std::complex<float>());

        for (size_t k = 1; k < size / 2; ++k)
        {
            const auto frequencyHz = static_cast<double> (k) * sampleRate / static_cast<double> (size);
            // A magnitude of 1/sqrt(f) makes power fall as 1/f. DC, bins below 10 Hz and the
            // Nyquist bin stay zero.
            const auto magnitude = frequencyHz < 10.0 ? 0.0 : 1.0 / std::sqrt (frequencyHz);
            bins[k] = std::polar (static_cast<float> (magnitude), static_cast<float> (phase (random)));
            // Mirroring each bin as its conjugate makes the inverse transform real-valued.
            bins[size - k] = std::conj (bins[k]);
        }

        fft.perform (bins.data(), samples.data(), true);

        for (int i = 0; i < length; ++i)
            noise.setSample (channel, i, samples[static_cast<size_t> (i)].real());
    }

    // Scales all channels together so that the largest absolute sample on any channel sits at
    // peakDb.
    noise.applyGain (juce::Decibels::decibelsToGain (peakDb) / noise.getMagnitude (0, length));
    return noise;
}

juce::AudioBuffer<float> tones (const std::vector<Sine>& tonesToPlay, double sampleRate, double seconds, int channels)
{
    juce::AudioBuffer<float> buffer (channels, juce::roundToInt (sampleRate * seconds));
    buffer.clear();

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            for (const auto& tone : tonesToPlay)
                buffer.addSample (channel, i, static_cast<float> (juce::Decibels::decibelsToGain (static_cast<double> (tone.levelDb))
                                                                  * std::sin (juce::MathConstants<double>::twoPi * tone.frequencyHz * i / sampleRate)));

    return buffer;
}

std::optional<std::string> spectrumTextOf (QavoProcessor& processor)
{
    void* found = nullptr;

    if (processor.getVST3ClientExtensions()->queryIAudioProcessor (spectrumTextIid, &found) != Steinberg::kResultOk || found == nullptr)
        return std::nullopt;

    auto* spectrumText = static_cast<SpectrumText*> (found);
    Steinberg::int32 length = 0;

    // The first call, with no buffer, only reports the text length. The second writes into length
    // + 1 bytes, leaving room for a terminator, which the resize then drops.
    if (spectrumText->write (nullptr, 0, &length) != Steinberg::kResultOk)
        return std::nullopt;

    std::string text (static_cast<size_t> (length) + 1, '\0');
    spectrumText->write (text.data(), length + 1, &length);
    text.resize (static_cast<size_t> (length));
    return text;
}
} // namespace engine_test

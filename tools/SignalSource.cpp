/*
 * Turns a SignalSpec into SourceAudio, either by reading a WAV file or by synthesising a sine,
 * white noise, pink noise or silence. The rate comes from the request when one is given, otherwise
 * from the file or the default. Every channel is filled on its own. The noise channels draw in
 * turn from one Random with a fixed seed, so the output repeats from run to run while the channels
 * differ from each other.
 */
#include "SignalSource.h"

#include "HostError.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

namespace
{
SourceAudio readWavFile (const juce::File& file, std::optional<double> requestedRate)
{
    const auto path = file.getFullPathName();

    if (! file.exists())
        throw HostError ("no such input file: " + path);

    if (file.isDirectory())
        throw HostError ("the input is a folder, not a WAV file: " + path);

    auto stream = file.createInputStream();

    if (stream == nullptr)
        throw HostError ("cannot read the input file: " + path);

    juce::WavAudioFormat wav;
    // The reader is given the stream's ownership, with deletion on failure requested, so the
    // stream is released from the unique_ptr first.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr || reader->numChannels == 0)
        throw HostError ("not a WAV file: " + path);

    // AudioBuffer counts samples in int, so a longer file cannot be held.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        throw HostError ("the input file is too long: " + path);

    SourceAudio source;
    // A requested rate only relabels the samples. Nothing is resampled, so a 44100 Hz file played
    // at 48000 Hz runs faster.
    source.sampleRate = requestedRate.value_or (reader->sampleRate);
    source.samples.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));

    // The two true flags fill the buffer's first two channels from the reader's left and right
    // channels.
    if (! reader->read (&source.samples, 0, source.samples.getNumSamples(), 0, true, true))
        throw HostError ("cannot read the samples of " + path);

    return source;
}

void fillSine (float* samples, int length, double amplitude, double phaseStep)
{
    // phaseStep is in radians per sample. For example, 1000 Hz at 48000 Hz gives 2π/48, about
    // 0.131.
    for (int i = 0; i < length; ++i)
        samples[i] = static_cast<float> (amplitude * std::sin (phaseStep * i));
}

void fillWhiteNoise (float* samples, int length, double amplitude, juce::Random& random)
{
    for (int i = 0; i < length; ++i)
        samples[i] = static_cast<float> (amplitude * (2.0 * random.nextDouble() - 1.0));
}

// Paul Kellett's three-pole approximation of a -3 dB/octave slope, scaled to the peak level afterwards.
void fillPinkNoise (float* samples, int length, double amplitude, juce::Random& random)
{
    // The filter state starts at zero on each call, so each channel's filter starts fresh.
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, peak = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const auto white = 2.0 * random.nextDouble() - 1.0;
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        const auto pink = b0 + b1 + b2 + white * 0.1848;
        samples[i] = static_cast<float> (pink);
        peak = std::max (peak, std::abs (pink));
    }

    // Scales the loudest sample to the requested amplitude. For example, a peak of 1.7 at -6 dB
    // (gain about 0.501) gives a factor of about 0.295. A peak of zero leaves silence.
    juce::FloatVectorOperations::multiply (samples, peak > 0.0 ? static_cast<float> (amplitude / peak) : 0.0f, length);
}

SourceAudio generate (const SignalSpec& request, std::optional<double> requestedRate)
{
    SourceAudio source;
    source.sampleRate = requestedRate.value_or (SignalSource::defaultSampleRate);

    // Only the sine has a frequency to check against Nyquist. For example, at 48000 Hz a 24000 Hz
    // sine is refused.
    if (request.kind == SignalSpec::Kind::sine && request.frequencyHz >= source.sampleRate / 2.0)
        throw HostError ("the sine's frequency must lie below half the sample rate");

    // For example, 2.5 seconds at 48000 Hz gives 120000 samples.
    const auto length = juce::roundToInt (request.seconds * source.sampleRate);
    // Levels at or below -300 dB give a gain of 0.
    const auto amplitude = juce::Decibels::decibelsToGain (request.levelDb, -300.0);
    // Seed 1 makes every run's noise the same. One generator serves all channels, so each channel
    // gets different noise.
    juce::Random random (1);

    source.samples.setSize (request.channels, length);
    // Cleared so that silence, and any kind not filled below, is all zeros.
    source.samples.clear();

    for (int channel = 0; channel < request.channels; ++channel)
    {
        auto* samples = source.samples.getWritePointer (channel);

        switch (request.kind)
        {
            case SignalSpec::Kind::sine:  fillSine (samples, length, amplitude, juce::MathConstants<double>::twoPi * request.frequencyHz / source.sampleRate); break;
            case SignalSpec::Kind::noise: fillWhiteNoise (samples, length, amplitude, random); break;
            case SignalSpec::Kind::pink:  fillPinkNoise (samples, length, amplitude, random); break;
            // make never sends none or wavFile here, so these cases only keep the switch complete.
            case SignalSpec::Kind::none:
            case SignalSpec::Kind::wavFile:
            case SignalSpec::Kind::silence: break;
        }
    }

    return source;
}
} // namespace

SourceAudio SignalSource::make (const SignalSpec& request, std::optional<double> requestedRate)
{
    switch (request.kind)
    {
        case SignalSpec::Kind::none:    throw HostError ("no source: give --input FILE.wav or --signal sine|noise|pink|silence before this step");
        case SignalSpec::Kind::wavFile: return readWavFile (request.wavFile, requestedRate);
        case SignalSpec::Kind::sine:
        case SignalSpec::Kind::noise:
        case SignalSpec::Kind::pink:
        case SignalSpec::Kind::silence: return generate (request, requestedRate);
    }

    // Reached only for a kind outside the enum's cases, and gives an empty buffer at the default
    // rate.
    return {};
}

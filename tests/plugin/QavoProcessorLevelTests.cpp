#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <complex>
#include <functional>

using namespace engine_test;

// Through the project and the store, as the editor and the host change things: whatever switches
// a band back in, the output rises no more than 1 dB above the larger of the levels it settles at
// with the band and without it. A sharp band near the tone, at 1 kHz and in the bass.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr float toneAmplitude = 0.1f; // -20 dBFS

struct Player
{
    Player()
    {
        processor->prepareToPlay (rate, blockSize);
    }

    // Plays the tone on, and returns the largest sample heard.
    float play (double seconds)
    {
        auto peak = 0.0f;

        for (int played = 0; played < juce::roundToInt (seconds * rate); played += blockSize)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);

            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = toneAmplitude * static_cast<float> (std::sin (phase));
                buffer.setSample (0, i, sample);
                buffer.setSample (1, i, sample);
                phase += juce::MathConstants<double>::twoPi * toneHz / rate;
            }

            process (*processor, buffer, hostBypassed);
            peak = juce::jmax (peak, buffer.getMagnitude (0, 0, blockSize));
        }

        return peak;
    }

    std::unique_ptr<QavoProcessor> processor = makeProcessor();
    ProjectState& project = processor->getProject();
    double toneHz = 1000.0, phase = 0.0;
    bool hostBypassed = false;
};

struct SwitchBack
{
    const char* name;
    std::function<void (Player&)> out, in;
};

const SwitchBack switchBacks[] = {
    { "switched off and on from its menu", [] (Player& p) { p.project.apply (BandEdit::switchOn (0, false)); },
      [] (Player& p) { p.project.apply (BandEdit::switchOn (0, true)); } },
    { "removed, then UNDO", [] (Player& p) { p.project.apply (BandEdit::remove (0)); }, [] (Player& p) { p.project.undo(); } },
    { "CLEAR, then UNDO", [] (Player& p) { p.project.apply (BandEdit::clear()); }, [] (Player& p) { p.project.undo(); } },
    { "BYPASS pressed twice", [] (Player& p) { p.project.apply (BandEdit::engage (false)); },
      [] (Player& p) { p.project.apply (BandEdit::engage (true)); } },
    { "the host's bypass on and off", [] (Player& p) { p.hostBypassed = true; }, [] (Player& p) { p.hostBypassed = false; } },
};

struct SharpBand
{
    Band band;
    double toneHz;
};

const SharpBand sharpBands[] = {
    { peak (1100.0f, 18.0f, 10.0f), 1000.0 },
    { peak (120.0f, 18.0f, 10.0f), 100.0 },
    { peak (60.0f, 18.0f, 6.0f), 50.0 },
    { peak (45.0f, 18.0f, 10.0f), 40.0 },
};

double gainAt (const Band& band, double frequencyHz)
{
    return magnitudeOf (designBand (band, rate), frequencyHz, rate);
}

double ringSeconds (const Band& band)
{
    return ringTimeConstant (designBand (band, rate)) / rate;
}
} // namespace

TEST (ProcessorAudio, ABandSwitchedBackInRisesNoMoreThan1DbAboveTheSettledLevels)
{
    for (const auto& sharp : sharpBands)
    {
        for (const auto& switchBack : switchBacks)
        {
            for (const auto outSeconds : { 0.002, 0.3 })
            {
                SCOPED_TRACE (juce::String (switchBack.name) + " " + juce::String (outSeconds * 1000.0) + " ms apart, a bell at "
                              + juce::String (sharp.band.frequencyHz) + " Hz under " + juce::String (sharp.toneHz) + " Hz");
                Player player;
                player.toneHz = sharp.toneHz;
                setBands (*player.processor, { sharp.band });
                const auto settling = 12.0 * ringSeconds (sharp.band) + 0.1;
                player.play (settling);

                switchBack.out (player);
                auto peak = player.play (outSeconds);
                switchBack.in (player);
                peak = juce::jmax (peak, player.play (2.0 * settling + 2.0));

                const auto settled = toneAmplitude * juce::jmax (1.0, gainAt (sharp.band, sharp.toneHz));
                EXPECT_LE (juce::Decibels::gainToDecibels (peak / settled), 1.0);
            }
        }
    }
}

namespace
{
// Every Q the test rings at, each cut also at every slope.
std::vector<std::pair<float, juce::int32>> ringingCorners (int shape)
{
    std::vector<std::pair<float, juce::int32>> corners;

    for (const auto q : { 0.1f, 0.71f, 10.0f })
        for (const auto slope : slopesOf (shape))
            corners.push_back ({ q, slope });

    return corners;
}
} // namespace

namespace
{
// How long what the bands ring with, once a 20 Hz tone they have settled on stops, stays above 90 dB
// below the output's peak, and the tail the host is told.
std::pair<double, double> ringingAndTail (const std::vector<Band>& bands, double sampleRate)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (sampleRate, 4096);
    setBands (*processor, bands);
    const auto tail = processor->getTailLengthSeconds();

    const auto playing = juce::roundToInt (3.0 * sampleRate);
    juce::AudioBuffer<float> buffer (1, playing + juce::roundToInt ((tail + 1.0) * sampleRate));
    buffer.clear();
    juce::AudioBuffer<float> tone (buffer.getArrayOfWritePointers(), 1, playing);
    fillWithSine (tone, 20.0, sampleRate);

    for (int start = 0; start < buffer.getNumSamples(); start += 4096)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 1, start, juce::jmin (4096, buffer.getNumSamples() - start));
        process (*processor, block);
    }

    const auto floor = buffer.getMagnitude (0, 0, buffer.getNumSamples()) * juce::Decibels::decibelsToGain (-90.0f);
    auto lastAbove = playing;

    for (int i = playing; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (0, i)) > floor)
            lastAbove = i;

    return { (lastAbove - playing) / sampleRate, tail };
}
} // namespace

// What a band rings with once its input stops lies 90 dB below its peak within the tail the host
// is told, for the longest-ringing bands the range allows, at every rate.
TEST (ProcessorAudio, TheTailCoversWhatTheBandsRingWith)
{
    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        auto longest = 0.0;

        for (int shape = Band::Bell; shape <= Band::HighCut; ++shape)
        {
            for (const auto gain : { -18.0f, 18.0f })
            {
                for (const auto& [q, slope] : ringingCorners (shape))
                {
                    SCOPED_TRACE ("shape " + juce::String (shape) + " of " + juce::String (slope) + " dB/oct, " + juce::String (gain) + " dB, Q "
                                  + juce::String (q) + " at " + juce::String (sampleRate) + " Hz");
                    const auto [rang, tail] = ringingAndTail ({ Band { 20.0f, gain, q, shape, true, slope } }, sampleRate);
                    longest = juce::jmax (longest, rang);
                    EXPECT_LE (rang, tail);
                }
            }
        }

        std::cout << "at " << sampleRate << " Hz the tail is " << makeProcessor()->getTailLengthSeconds() << " s; the longest ringing lasted "
                  << longest << " s" << std::endl;
    }
}

// Bands in a row ring longer than each alone: the slowest band the range allows in two slots, and in all eight.
TEST (ProcessorAudio, TheTailCoversTheSlowestBandInEverySlot)
{
    for (const auto sampleRate : { 44100.0, 192000.0 })
    {
        for (const auto copies : { size_t { 2 }, size_t { 8 } })
        {
            const auto [rang, tail] = ringingAndTail (std::vector<Band> (copies, Band { 20.0f, 0.0f, 10.0f, Band::LowCut, true, 48 }), sampleRate);
            EXPECT_LE (rang, tail) << copies << " cuts at " << sampleRate << " Hz";
            std::cout << copies << " cuts at " << sampleRate << " Hz rang " << rang << " s of the " << tail << " s told" << std::endl;
        }
    }
}

namespace
{
// A full-scale sine through a processor given only this band, against the sine, once settled.
double renderedGainDb (const Band& band, double sampleRate, double toneHz)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (sampleRate, 512);
    setBands (*processor, { band });

    const auto length = juce::roundToInt (0.4 * sampleRate);
    juce::AudioBuffer<float> buffer (2, length);
    fillWithSine (buffer, toneHz, sampleRate);

    for (int start = 0; start < length; start += 512)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, juce::jmin (512, length - start));
        process (*processor, block);
    }

    return juce::Decibels::gainToDecibels (rms (buffer, 0, length / 2) * std::sqrt (2.0), -400.0);
}
} // namespace

// A cut at 1 kHz and Q 0.71 at every slope and rate: 3 dB down at its frequency, then down by its
// slope an octave past it (within 1.5 dB) and twice that two octaves past (within 3 dB).
TEST (ProcessorAudio, EachSlopeCutsAsSteeplyAsItSaysAtEveryRate)
{
    constexpr double cornerHz = 1000.0;
    std::cout << "cut        slope   rate      at 1 kHz   1 octave   2 octaves (dB)" << std::endl;

    for (const auto shape : { Band::LowCut, Band::HighCut })
    {
        for (const auto slope : slopesOf (shape))
        {
            for (const auto sampleRate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
            {
                const Band cut { static_cast<float> (cornerHz), 0.0f, 0.71f, shape, true, slope };
                const auto past = [shape] (int octaves) { return cornerHz * std::pow (2.0, shape == Band::LowCut ? -octaves : octaves); };
                const auto atCorner = renderedGainDb (cut, sampleRate, cornerHz);
                const auto oneOctave = renderedGainDb (cut, sampleRate, past (1));
                const auto twoOctaves = renderedGainDb (cut, sampleRate, past (2));
                const auto name = juce::String (BandShape::of (shape).name) + " of " + juce::String (slope) + " dB/oct at " + juce::String (sampleRate) + " Hz";

                EXPECT_NEAR (atCorner, -3.0, 0.1) << name;
                EXPECT_NEAR (oneOctave, -slope, 1.5) << name;
                EXPECT_NEAR (twoOctaves, -2.0 * slope, 3.0) << name;

                std::cout << juce::String (BandShape::of (shape).name).paddedRight (' ', 11) << juce::String (slope).paddedLeft (' ', 5)
                          << juce::String (sampleRate, 0).paddedLeft (' ', 8) << juce::String (atCorner, 2).paddedLeft (' ', 12)
                          << juce::String (oneOctave, 2).paddedLeft (' ', 11) << juce::String (twoOctaves, 2).paddedLeft (' ', 12) << std::endl;
            }
        }
    }
}

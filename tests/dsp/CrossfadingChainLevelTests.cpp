#include "dsp/CrossfadingChain.h"
#include "model/BandShape.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <complex>

using namespace engine_test;

// Memories shaped by one design are wrong for a design far from it: a new filter started from them
// can ring far above anything it or the old one would settle at. Whatever a slot is given next,
// the output never rises more than 1 dB above the larger of its settled levels before and after.
namespace
{
struct Transition
{
    juce::String name;
    std::vector<Band> from, to;
    bool activeBefore = true, activeAfter = true;
};

std::vector<Transition> transitions()
{
    const auto band = [] (int shape, float frequency, float gain = 6.0f, float q = 0.71f, juce::int32 slope = 12)
    {
        return Band { frequency, gain, q, shape, true, slope };
    };

    std::vector<Transition> list {
        { "low cut 30 Hz to a +6 dB bell at 1 kHz", { band (Band::HighPass, 30.0f) }, { band (Band::Peak, 1000.0f, 6.0f, 1.0f) } },
        { "a +6 dB bell at 1 kHz to a low cut at 30 Hz", { band (Band::Peak, 1000.0f, 6.0f, 1.0f) }, { band (Band::HighPass, 30.0f) } },
        { "low shelf +6 dB at 100 Hz to a bell", { band (Band::LowShelf, 100.0f) }, { band (Band::Peak, 1000.0f, 6.0f, 1.0f) } },
        { "a bell to a low shelf +6 dB at 100 Hz", { band (Band::Peak, 1000.0f, 6.0f, 1.0f) }, { band (Band::LowShelf, 100.0f) } },
        { "a +6 dB bell at 1 kHz to a high shelf +6 dB at 2 Hz", { band (Band::Peak, 1000.0f, 6.0f, 1.0f) }, { band (Band::HighShelf, 2.0f) } },
        { "a sharp bell at 20 Hz to one at 15 kHz", { band (Band::Peak, 20.0f, 18.0f, 10.0f) }, { band (Band::Peak, 15000.0f, 18.0f, 10.0f) } },
        { "a sharp +18 dB bell on the tone moved half an octave", { band (Band::Peak, 1000.0f, 18.0f, 10.0f) }, { band (Band::Peak, 1414.0f, 18.0f, 10.0f) } },
        { "a bell's gain from +18 to -18 dB", { band (Band::Peak, 1000.0f, 18.0f, 4.0f) }, { band (Band::Peak, 1000.0f, -18.0f, 4.0f) } },
        { "a band switched off", { band (Band::HighShelf, 20.0f) }, { Band { 20.0f, 6.0f, 0.71f, Band::HighShelf, false } } },
        { "a band switched on", { Band { 20.0f, 6.0f, 0.71f, Band::HighShelf, false } }, { band (Band::HighShelf, 20.0f) } },
        { "the first band removed, the second moving into its slot", { band (Band::HighPass, 20.0f), band (Band::Peak, 1000.0f, 12.0f, 4.0f) },
          { band (Band::Peak, 1000.0f, 12.0f, 4.0f) } },
        { "two bands swap slots", { band (Band::LowShelf, 20.0f), band (Band::Peak, 1000.0f, 12.0f, 4.0f) },
          { band (Band::Peak, 1000.0f, 12.0f, 4.0f), band (Band::LowShelf, 20.0f) } },
        { "a restored state", { band (Band::HighPass, 25.0f), band (Band::Peak, 900.0f, -6.0f, 2.0f), band (Band::HighShelf, 8000.0f, 3.0f) },
          { band (Band::LowShelf, 20.0f, -6.0f), band (Band::Peak, 1100.0f, 9.0f, 6.0f), band (Band::LowPass, 15000.0f) } },
        { "the equaliser switched out", { band (Band::Peak, 1000.0f, 12.0f, 4.0f) }, { band (Band::Peak, 1000.0f, 12.0f, 4.0f) }, true, false },
        { "the equaliser switched in", { band (Band::Peak, 1000.0f, 12.0f, 4.0f) }, { band (Band::Peak, 1000.0f, 12.0f, 4.0f) }, false, true },
    };

    // A resonant band started from rest near the tone beats against it as it settles.
    for (const auto frequency : { 700.0f, 850.0f, 930.0f, 970.0f, 1000.0f, 1030.0f, 1080.0f, 1180.0f, 1400.0f })
        for (const auto q : { 2.0f, 4.0f, 10.0f })
            for (const auto gain : { -18.0f, 18.0f })
                list.push_back ({ "a low cut to a bell of Q " + juce::String (q) + " and " + juce::String (gain) + " dB at " + juce::String (frequency) + " Hz",
                                  { band (Band::HighPass, 20.0f) }, { band (Band::Peak, frequency, gain, q) } });

    for (const auto frequency : { 20.0f, 1000.0f, 15000.0f })
        for (const auto& from : bandShapes)
            for (const auto& to : bandShapes)
                if (from.shape != to.shape)
                    list.push_back ({ juce::String (from.name) + " to " + to.name + " at " + juce::String (frequency) + " Hz",
                                      { band (from.shape, frequency) }, { band (to.shape, frequency) } });

    // A steeper or gentler cut takes more or fewer sections, each started from rest, with the tone
    // at its frequency or where it passes.
    for (const auto shape : { Band::HighPass, Band::LowPass })
        for (const auto frequency : { shape == Band::HighPass ? 20.0f : 15000.0f, 1000.0f })
            for (const auto from : slopesOf (shape))
                for (const auto to : slopesOf (shape))
                    if (from != to)
                        list.push_back ({ juce::String (BandShape::of (shape).name) + " at " + juce::String (frequency) + " Hz from " + juce::String (from)
                                              + " to " + juce::String (to) + " dB/oct",
                                          { band (shape, frequency, 0.0f, 0.71f, from) }, { band (shape, frequency, 0.0f, 0.71f, to) } });

    return list;
}
} // namespace

namespace
{
double peakOf (const juce::AudioBuffer<float>& buffer, int start, int end)
{
    return static_cast<double> (buffer.getMagnitude (0, start, end - start));
}

// A 1 kHz sine at -6 dBFS through the chain, the transition's first sound up to `change` and its
// second from there on, in blocks of one size.
juce::AudioBuffer<float> renderAcross (const Transition& t, double rate, int blockSize, int change, int length)
{
    juce::AudioBuffer<float> buffer (1, length);

    for (int i = 0; i < length; ++i)
        buffer.setSample (0, i, static_cast<float> (0.5 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate)));

    CrossfadingChain chain;
    chain.prepare (1, rate);
    const auto before = cascadeFor (t.from, rate), after = cascadeFor (t.to, rate);

    for (int start = 0; start < length; start += blockSize)
    {
        auto* samples = buffer.getWritePointer (0) + start;
        const auto changed = start >= change;
        chain.process (&samples, 1, juce::jmin (blockSize, length - start), changed ? after : before,
                       changed ? t.activeAfter : t.activeBefore);
    }

    return buffer;
}
} // namespace

TEST (CrossfadingChain, NoChangeRisesMoreThan1DbAboveTheSettledLevels)
{
    auto worst = -100.0;
    juce::String worstCase;

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto blockSize : { 64, 512 })
        {
            const auto change = (static_cast<int> (0.5 * rate) / blockSize) * blockSize;
            const auto length = change + static_cast<int> (0.5 * rate);
            const auto window = static_cast<int> (0.1 * rate);

            for (const auto& t : transitions())
            {
                const auto across = renderAcross (t, rate, blockSize, change, length);
                const Transition steady { t.name, t.to, t.to, t.activeAfter, t.activeAfter };
                const auto settledAfter = peakOf (renderAcross (steady, rate, blockSize, change, length), length - window, length);
                const auto settledBefore = peakOf (across, change - window, change);
                const auto overshootDb = juce::Decibels::gainToDecibels (peakOf (across, change, length) / juce::jmax (settledBefore, settledAfter));
                if (overshootDb > worst)
                {
                    worst = overshootDb;
                    worstCase = t.name + " at " + juce::String (rate) + " Hz in blocks of " + juce::String (blockSize);
                }

                EXPECT_LE (overshootDb, 1.0) << t.name << " at " << rate << " Hz in blocks of " << blockSize;
            }
        }
    }

    std::cout << "the largest rise above the settled levels: " << juce::String (worst, 2) << " dB, " << worstCase << std::endl;
}

// The same over the whole band range, every shape, frequency, gain and Q, at every rate from 44.1
// to 192 kHz, with a sine anywhere within an octave of the band and within the audible range: a
// slot started from rest (switched in, switched on, added, given another shape) rings in as it
// settles, however slowly a sharp band in the bass does, and a small step that keeps its memories
// stays as smooth.
namespace
{
constexpr double toneAmplitude = 0.5;

double magnitudeAt (const Cascade& cascade, bool engaged, double frequencyHz, double rate)
{
    auto magnitude = 1.0;

    if (engaged)
    {
        const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequencyHz / rate);

        for (const auto& slot : cascade)
        {
            if (slot.unused)
                continue;

            for (size_t i = 0; i < slot.numSections; ++i)
            {
                const auto& t = slot.sections[i];
                magnitude *= std::abs ((t[0] + t[1] * z + t[2] * z * z) / (1.0 + t[3] * z + t[4] * z * z));
            }
        }
    }

    return magnitude;
}

double slowestRing (const Cascade& cascade)
{
    auto slowest = 0.0;

    for (const auto& slot : cascade)
        if (! slot.unused)
            slowest = juce::jmax (slowest, slot.ringTimeConstant());

    return slowest;
}

// The tone's peak after the change against the larger of the levels the two sounds settle at, in dB.
// The first sound plays until it has settled; the second until the fade is over and it has settled.
double riseAcross (const Transition& t, double rate, double toneHz, int blockSize)
{
    const auto before = cascadeFor (t.from, rate), after = cascadeFor (t.to, rate);
    const auto settling = [rate] (const Cascade& cascade) { return juce::roundToInt (12.0 * slowestRing (cascade) + 0.02 * rate); };
    const auto change = (settling (before) / blockSize + 1) * blockSize;
    const auto length = change + CrossfadingChain::settlingFadeLength (after, true, rate) + settling (after);

    CrossfadingChain chain;
    chain.prepare (1, rate);
    std::vector<float> block (static_cast<size_t> (blockSize));
    auto* samples = block.data();
    const auto turn = std::polar (1.0, juce::MathConstants<double>::twoPi * toneHz / rate);
    std::complex<double> phase { 0.0, toneAmplitude };
    auto peakAfter = 0.0;

    for (int start = 0; start < length; start += blockSize)
    {
        for (auto& sample : block)
        {
            sample = static_cast<float> (phase.imag());
            phase *= turn;
        }

        const auto changed = start >= change;
        chain.process (&samples, 1, blockSize, changed ? after : before, changed ? t.activeAfter : t.activeBefore);

        if (changed)
            for (const auto sample : block)
                peakAfter = juce::jmax (peakAfter, std::abs (static_cast<double> (sample)));
    }

    const auto settled = toneAmplitude * juce::jmax (magnitudeAt (before, t.activeBefore, toneHz, rate),
                                                     magnitudeAt (after, t.activeAfter, toneHz, rate));
    return juce::Decibels::gainToDecibels (peakAfter / settled);
}

struct DomainCase
{
    Transition transition;
    double rate, toneHz;
    int blockSize;
};

juce::int32 anotherSlope (juce::int32 slope, std::mt19937& random)
{
    const auto& slopes = BandRange::slopesDbPerOctave;
    const auto index = std::find (slopes.begin(), slopes.end(), slope) - slopes.begin();
    return slopes[static_cast<size_t> (index + std::uniform_int_distribution<std::ptrdiff_t> (1, 3) (random)) % slopes.size()];
}

// Bands drawn over the whole range, a third of them at its sharpest, loudest and lowest corners,
// where ringing lasts longest.
Band bandFrom (std::mt19937& random)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto corner = [&] (float lowest, float highest, float drawn) { return unit (random) < 0.33f ? (unit (random) < 0.5f ? lowest : highest) : drawn; };
    const auto frequency = unit (random) < 0.33f ? 20.0f * std::pow (4.0f, unit (random)) : 20.0f * std::pow (1000.0f, unit (random));
    return { frequency, corner (-18.0f, 18.0f, -18.0f + 36.0f * unit (random)), corner (0.1f, 10.0f, 0.1f * std::pow (100.0f, unit (random))),
             std::uniform_int_distribution<int> (Band::Peak, Band::LowPass) (random), true, BandRange::slopesDbPerOctave[std::uniform_int_distribution<size_t> (0, 3) (random)] };
}

// A step a drag or a wheel turn makes: within what keeps the slot's memories.
Band smallStepFrom (Band band, std::mt19937& random)
{
    std::uniform_real_distribution<float> step (-1.0f, 1.0f);
    band.frequencyHz = juce::jlimit (20.0f, 20000.0f, band.frequencyHz * std::pow (2.0f, 0.5f * step (random)));
    band.q = juce::jlimit (0.1f, 10.0f, band.q * std::pow (2.0f, 0.5f * step (random)));
    band.gainDb = juce::jlimit (-18.0f, 18.0f, band.gainDb + 6.0f * step (random));
    return band;
}

std::vector<DomainCase> domainCases()
{
    const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const int blockSizes[] = { 16, 64, 480, 4096 };
    std::mt19937 random (2212);
    std::vector<DomainCase> cases;

    // What users met: a sharp bass bell switched in by the host's bypass, one switched on again.
    cases.push_back ({ { "a +18 dB bell at 60 Hz, Q 6, switched in", { peak (60.0f, 18.0f, 6.0f) }, { peak (60.0f, 18.0f, 6.0f) }, false, true }, 48000.0, 50.0, 512 });
    cases.push_back ({ { "a +18 dB bell at 45 Hz, Q 10, switched in", { peak (45.0f, 18.0f, 10.0f) }, { peak (45.0f, 18.0f, 10.0f) }, false, true }, 48000.0, 40.0, 512 });
    cases.push_back ({ { "a +18 dB bell at 1100 Hz, Q 10, switched on", { Band { 1100.0f, 18.0f, 10.0f, Band::Peak, false } }, { peak (1100.0f, 18.0f, 10.0f) } }, 48000.0, 1000.0, 512 });

    // The sharpest bands in the bass switched in, the tone swept across them in steps of a sixth of
    // an octave.
    for (int shape = Band::Peak; shape <= Band::LowPass; ++shape)
        for (const auto slope : slopesOf (shape))
            for (const auto frequency : { 20.0f, 41.0f, 80.0f })
                for (const auto gain : { -18.0f, 18.0f })
                    for (int step = -6; step <= 6; ++step)
                    {
                        const Band band { frequency, gain, 10.0f, shape, true, slope };
                        cases.push_back ({ { "switched in: shape " + juce::String (shape) + " of " + juce::String (slope) + " dB/oct, " + juce::String (frequency)
                                                 + " Hz, " + juce::String (gain) + " dB, Q 10",
                                             { band }, { band }, false, true },
                                           48000.0, juce::jmax (20.0, frequency * std::pow (2.0, step / 6.0)), 64 });
                    }

    for (size_t i = 0; i < 3000; ++i)
    {
        const auto rate = rates[i % std::size (rates)];
        const auto band = bandFrom (random);
        auto off = band;
        off.enabled = false;
        auto otherShape = band;
        otherShape.shape = (band.shape + std::uniform_int_distribution<int> (1, 4) (random)) % 5;
        auto otherSlope = band;
        otherSlope.slopeDbPerOctave = anotherSlope (band.slopeDbPerOctave, random);
        const auto tone = juce::jlimit (20.0, 0.45 * rate, static_cast<double> (band.frequencyHz) * std::pow (2.0, std::uniform_real_distribution<double> (-1.0, 1.0) (random)));
        const auto blockSize = blockSizes[std::uniform_int_distribution<size_t> (0, std::size (blockSizes) - 1) (random)];

        const Transition kinds[] = {
            { "switched in", { band }, { band }, false, true },
            { "switched on", { off }, { band } },
            { "added to an empty list", {}, { band } },
            { "given another shape", { otherShape }, { band } },
            { "given another slope", { otherSlope }, { band } },
            { "a small step", { smallStepFrom (band, random) }, { band } },
            { "switched out", { band }, { band }, true, false },
        };

        const auto& kind = kinds[i / std::size (rates) % std::size (kinds)];
        auto transition = kind;
        transition.name = kind.name + ": shape " + juce::String (band.shape) + " of " + juce::String (band.slopeDbPerOctave) + " dB/oct, "
                        + juce::String (band.frequencyHz, 1) + " Hz, "
                        + juce::String (band.gainDb, 1) + " dB, Q " + juce::String (band.q, 2);
        cases.push_back ({ transition, rate, tone, blockSize });
    }

    return cases;
}
} // namespace

TEST (CrossfadingChain, NoChangeOverTheWholeBandRangeRisesMoreThan1DbAboveTheSettledLevels)
{
    auto worst = -100.0;
    juce::String worstCase;

    for (const auto& c : domainCases())
    {
        const auto rise = riseAcross (c.transition, c.rate, c.toneHz, c.blockSize);
        const auto description = c.transition.name + " under " + juce::String (c.toneHz, 1) + " Hz at " + juce::String (c.rate)
                               + " Hz in blocks of " + juce::String (c.blockSize);

        if (rise > worst)
        {
            worst = rise;
            worstCase = description;
        }

        EXPECT_LE (rise, 1.0) << description;
    }

    std::cout << "the largest rise above the settled levels over the band range: " << juce::String (worst, 2) << " dB, " << worstCase << std::endl;
}

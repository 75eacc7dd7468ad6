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
// A later request, some time after the transition's own.
struct LaterRequest
{
    double afterSeconds;
    std::vector<Band> bands;
    bool engaged = true;
};

struct Transition
{
    juce::String name;
    std::vector<Band> from, to;
    bool engagedBefore = true, engagedAfter = true;
    std::vector<LaterRequest> later {};
    // The right channel's tone against the left's, in level and phase.
    std::complex<double> right { 1.0, 0.0 };
};

Band placed (Band band, juce::int32 placement)
{
    band.placement = placement;
    return band;
}

// Neither channel silent, nor the mid or the side.
constexpr std::complex<double> offCentre { -0.3, 0.5 };

std::vector<Transition> transitions()
{
    const auto band = [] (int shape, float frequency, float gain = 6.0f, float q = 0.71f, juce::int32 slope = 12)
    {
        return Band { frequency, gain, q, shape, true, slope };
    };

    std::vector<Transition> list {
        { "low cut 30 Hz to a +6 dB bell at 1 kHz", { band (Band::LowCut, 30.0f) }, { band (Band::Bell, 1000.0f, 6.0f, 1.0f) } },
        { "a +6 dB bell at 1 kHz to a low cut at 30 Hz", { band (Band::Bell, 1000.0f, 6.0f, 1.0f) }, { band (Band::LowCut, 30.0f) } },
        { "low shelf +6 dB at 100 Hz to a bell", { band (Band::LowShelf, 100.0f) }, { band (Band::Bell, 1000.0f, 6.0f, 1.0f) } },
        { "a bell to a low shelf +6 dB at 100 Hz", { band (Band::Bell, 1000.0f, 6.0f, 1.0f) }, { band (Band::LowShelf, 100.0f) } },
        { "a +6 dB bell at 1 kHz to a high shelf +6 dB at 2 Hz", { band (Band::Bell, 1000.0f, 6.0f, 1.0f) }, { band (Band::HighShelf, 2.0f) } },
        { "a sharp bell at 20 Hz to one at 15 kHz", { band (Band::Bell, 20.0f, 18.0f, 10.0f) }, { band (Band::Bell, 15000.0f, 18.0f, 10.0f) } },
        { "a sharp +18 dB bell on the tone moved half an octave", { band (Band::Bell, 1000.0f, 18.0f, 10.0f) }, { band (Band::Bell, 1414.0f, 18.0f, 10.0f) } },
        { "a bell's gain from +18 to -18 dB", { band (Band::Bell, 1000.0f, 18.0f, 4.0f) }, { band (Band::Bell, 1000.0f, -18.0f, 4.0f) } },
        { "a band switched off", { band (Band::HighShelf, 20.0f) }, { Band { 20.0f, 6.0f, 0.71f, Band::HighShelf, false } } },
        { "a band switched on", { Band { 20.0f, 6.0f, 0.71f, Band::HighShelf, false } }, { band (Band::HighShelf, 20.0f) } },
        { "the first band removed, the second moving into its slot", { band (Band::LowCut, 20.0f), band (Band::Bell, 1000.0f, 12.0f, 4.0f) },
          { band (Band::Bell, 1000.0f, 12.0f, 4.0f) } },
        { "two bands swap slots", { band (Band::LowShelf, 20.0f), band (Band::Bell, 1000.0f, 12.0f, 4.0f) },
          { band (Band::Bell, 1000.0f, 12.0f, 4.0f), band (Band::LowShelf, 20.0f) } },
        { "a restored state", { band (Band::LowCut, 25.0f), band (Band::Bell, 900.0f, -6.0f, 2.0f), band (Band::HighShelf, 8000.0f, 3.0f) },
          { band (Band::LowShelf, 20.0f, -6.0f), band (Band::Bell, 1100.0f, 9.0f, 6.0f), band (Band::HighCut, 15000.0f) } },
        { "the equaliser disengaged", { band (Band::Bell, 1000.0f, 12.0f, 4.0f) }, { band (Band::Bell, 1000.0f, 12.0f, 4.0f) }, true, false },
        { "the equaliser engaged", { band (Band::Bell, 1000.0f, 12.0f, 4.0f) }, { band (Band::Bell, 1000.0f, 12.0f, 4.0f) }, false, true },
    };

    // A resonant band started from rest near the tone beats against it as it settles.
    for (const auto frequency : { 700.0f, 850.0f, 930.0f, 970.0f, 1000.0f, 1030.0f, 1080.0f, 1180.0f, 1400.0f })
        for (const auto q : { 2.0f, 4.0f, 10.0f })
            for (const auto gain : { -18.0f, 18.0f })
                list.push_back ({ "a low cut to a bell of Q " + juce::String (q) + " and " + juce::String (gain) + " dB at " + juce::String (frequency) + " Hz",
                                  { band (Band::LowCut, 20.0f) }, { band (Band::Bell, frequency, gain, q) } });

    for (const auto frequency : { 20.0f, 1000.0f, 15000.0f })
        for (const auto& from : bandShapes)
            for (const auto& to : bandShapes)
                if (from.shape != to.shape)
                    list.push_back ({ juce::String (from.name) + " to " + to.name + " at " + juce::String (frequency) + " Hz",
                                      { band (from.shape, frequency) }, { band (to.shape, frequency) } });

    // A steeper or gentler cut takes more or fewer sections, each started from rest, with the tone
    // at its frequency or where it passes.
    for (const auto shape : { Band::LowCut, Band::HighCut })
        for (const auto frequency : { shape == Band::LowCut ? 20.0f : 15000.0f, 1000.0f })
            for (const auto from : slopesOf (shape))
                for (const auto to : slopesOf (shape))
                    if (from != to)
                        list.push_back ({ juce::String (BandShape::of (shape).name) + " at " + juce::String (frequency) + " Hz from " + juce::String (from)
                                              + " to " + juce::String (to) + " dB/oct",
                                          { band (shape, frequency, 0.0f, 0.71f, from) }, { band (shape, frequency, 0.0f, 0.71f, to) } });

    return list;
}

// Each placement to each other, of bands that ring near the tone or cut it, on a tone off the centre.
std::vector<Transition> placementTransitions()
{
    const Band ringing[] = { peak (1000.0f, 18.0f, 10.0f), peak (1100.0f, -18.0f, 10.0f), { 1000.0f, 18.0f, 10.0f, Band::LowShelf, true },
                             { 900.0f, 18.0f, 10.0f, Band::HighShelf, true }, { 1000.0f, 0.0f, 10.0f, Band::LowCut, true, 48 },
                             { 1200.0f, 0.0f, 10.0f, Band::HighCut, true, 24 } };
    std::vector<Transition> list;

    for (const auto& band : ringing)
        for (const auto& from : bandPlacements)
            for (const auto& to : bandPlacements)
                if (from.placement != to.placement)
                    list.push_back ({ juce::String (BandShape::of (band.shape).name) + " at " + juce::String (band.frequencyHz) + " Hz from " + from.name + " to " + to.name,
                                      { placed (band, from.placement) }, { placed (band, to.placement) }, true, true, {}, offCentre });

    return list;
}
} // namespace

namespace
{
double peakOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    return static_cast<double> (buffer.getMagnitude (channel, start, end - start));
}

// A 1 kHz sine at -6 dBFS on the left, and the transition's on the right, through the chain, the
// transition's first sound up to `change` and its second from there on, in blocks of one size.
juce::AudioBuffer<float> renderAcross (const Transition& t, double rate, int blockSize, int change, int length)
{
    juce::AudioBuffer<float> buffer (2, length);

    for (int i = 0; i < length; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * 1000.0 * i / rate;
        buffer.setSample (0, i, static_cast<float> (0.5 * std::sin (phase)));
        buffer.setSample (1, i, static_cast<float> (0.5 * std::abs (t.right) * std::sin (phase + std::arg (t.right))));
    }

    CrossfadingChain chain;
    chain.prepare (2, rate);
    const auto before = cascadeFor (t.from, rate), after = cascadeFor (t.to, rate);

    for (int start = 0; start < length; start += blockSize)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, length - start));
        const auto changed = start >= change;
        chain.process (block.getArrayOfWritePointers(), 2, block.getNumSamples(), changed ? after : before, changed ? t.engagedAfter : t.engagedBefore);
    }

    return buffer;
}

// The largest rise of either channel over the transitions, each at three rates and two block sizes.
void expectNoRiseAbove1Db (const std::vector<Transition>& list, const char* what)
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

            for (const auto& t : list)
            {
                const auto across = renderAcross (t, rate, blockSize, change, length);
                const Transition steady { t.name, t.to, t.to, t.engagedAfter, t.engagedAfter, {}, t.right };
                const auto settled = renderAcross (steady, rate, blockSize, change, length);
                auto overshootDb = -100.0;

                for (int channel = 0; channel < 2; ++channel)
                {
                    const auto settledAfter = peakOf (settled, channel, length - window, length);
                    const auto settledBefore = peakOf (across, channel, change - window, change);
                    overshootDb = juce::jmax (overshootDb, juce::Decibels::gainToDecibels (peakOf (across, channel, change, length) / juce::jmax (settledBefore, settledAfter)));
                }

                if (overshootDb > worst)
                {
                    worst = overshootDb;
                    worstCase = t.name + " at " + juce::String (rate) + " Hz in blocks of " + juce::String (blockSize);
                }

                EXPECT_LE (overshootDb, 1.0) << t.name << " at " << rate << " Hz in blocks of " << blockSize;
            }
        }
    }

    std::cout << "the largest rise above the settled levels" << what << ": " << juce::String (worst, 2) << " dB, " << worstCase << std::endl;
}
} // namespace

TEST (CrossfadingChain, NoChangeRisesMoreThan1DbAboveTheSettledLevels)
{
    expectNoRiseAbove1Db (transitions(), "");
}

TEST (CrossfadingChain, NoPlacementChangeRisesMoreThan1DbAboveTheSettledLevels)
{
    expectNoRiseAbove1Db (placementTransitions(), " of a placement change");
}

// The same over the whole band range, every shape, frequency, gain and Q, at every rate from 44.1
// to 192 kHz, with a sine anywhere within an octave of the band and within the audible range: a
// slot started from rest (engaged, switched on, added, given another shape) rings in as it
// settles, however slowly a sharp band in the bass does, and a small step that keeps its memories
// stays as smooth.
namespace
{
constexpr double toneAmplitude = 0.5;

// The levels of a unit tone on the left and `right` on the right once through the bands, each on its placement.
std::array<double, 2> levelsAt (const Cascade& cascade, bool engaged, double frequencyHz, double rate, std::complex<double> right)
{
    std::complex<double> l { 1.0, 0.0 }, r = right;

    for (const auto& slot : cascade)
    {
        if (slot.unused || ! engaged)
            continue;

        const auto response = slot.responseAt (frequencyHz, rate);
        const auto mid = (l + r) / 2.0, side = (l - r) / 2.0;

        switch (slot.placement)
        {
            case Band::Left:  l *= response; break;
            case Band::Right: r *= response; break;
            case Band::Mid:   l = mid * response + side; r = mid * response - side; break;
            case Band::Side:  l = mid + side * response; r = mid - side * response; break;
            default:          l *= response; r *= response; break;
        }
    }

    return { std::abs (l), std::abs (r) };
}

// The bands ring one after another, so the chain takes as long as its bands together.
double chainRing (const Cascade& cascade)
{
    auto sum = 0.0;

    for (const auto& slot : cascade)
        if (! slot.unused)
            sum += slot.ringTimeConstant();

    return sum;
}

struct Sound
{
    Cascade cascade;
    bool engaged;
    int from;
};

struct Across
{
    double riseDb;
    // The first sample from which the output is the dry input to the end, after the last request,
    // in seconds after it; -1 if it never is.
    double drySeconds;
};

// The tone's peak after the change against the larger of the levels the sounds asked for settle at,
// in dB. The first sound plays until it has settled; the last until every glide is over and it has settled.
Across across (const Transition& t, double rate, double toneHz, int blockSize)
{
    const std::array<double, 2> inputLevels { 1.0, std::abs (t.right) };

    // What a sound rang with from rest has to fall below its level at the tone, however deep, on either channel.
    const auto settling = [&] (const Cascade& cascade)
    {
        const auto levels = levelsAt (cascade, true, toneHz, rate, t.right);
        const auto gain = juce::jmin (levels[0] / inputLevels[0], levels[1] / inputLevels[1]);
        const auto depth = -std::log (juce::jmax (gain, 1.0e-7));
        return juce::roundToInt ((12.0 + depth) * chainRing (cascade) + 0.02 * rate);
    };
    const auto first = cascadeFor (t.from, rate);
    const auto change = (settling (first) / blockSize + 1) * blockSize;
    std::vector<Sound> sounds { { first, t.engagedBefore, 0 }, { cascadeFor (t.to, rate), t.engagedAfter, change } };

    for (const auto& request : t.later)
        sounds.push_back ({ cascadeFor (request.bands, rate), request.engaged, change + juce::roundToInt (request.afterSeconds * rate / blockSize) * blockSize });

    CrossfadingChain chain;
    chain.prepare (2, rate);
    juce::AudioBuffer<float> block (2, blockSize), input (2, blockSize);
    const auto turn = std::polar (1.0, juce::MathConstants<double>::twoPi * toneHz / rate);
    std::complex<double> phase { 0.0, toneAmplitude };
    std::array<double, 2> peakAfter {};
    auto lastWet = -1;
    const auto lastRequest = sounds.back().from;
    auto settledFor = 0;

    for (int start = 0; start < lastRequest || chain.isFading() || settledFor < settling (sounds.back().cascade); start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            input.setSample (0, i, static_cast<float> (phase.imag()));
            input.setSample (1, i, static_cast<float> ((t.right * phase).imag()));
            phase *= turn;
        }

        block.makeCopyOf (input, true);
        const auto& sound = *std::find_if (sounds.rbegin(), sounds.rend(), [start] (const Sound& s) { return s.from <= start; });
        chain.process (block.getArrayOfWritePointers(), 2, blockSize, sound.cascade, sound.engaged);

        for (int channel = 0; start >= change && channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                peakAfter[static_cast<size_t> (channel)] = juce::jmax (peakAfter[static_cast<size_t> (channel)], std::abs (static_cast<double> (block.getSample (channel, i))));

                if (std::memcmp (block.getReadPointer (channel, i), input.getReadPointer (channel, i), sizeof (float)) != 0)
                    lastWet = juce::jmax (lastWet, start + i);
            }

        settledFor = start >= lastRequest && ! chain.isFading() ? settledFor + blockSize : 0;
    }

    // Far down a stop band the settled level lies below what rounding leaves anyway; nothing below
    // -120 dBFS is heard.
    auto riseDb = -200.0;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        auto settled = juce::Decibels::decibelsToGain (-120.0, -200.0);

        for (const auto& sound : sounds)
            settled = juce::jmax (settled, toneAmplitude * levelsAt (sound.cascade, sound.engaged, toneHz, rate, t.right)[channel]);

        riseDb = juce::jmax (riseDb, juce::Decibels::gainToDecibels (peakAfter[channel] / settled));
    }

    return { riseDb, (lastWet + 1 - lastRequest) / rate };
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
             std::uniform_int_distribution<int> (Band::Bell, Band::HighCut) (random), true, BandRange::slopesDbPerOctave[std::uniform_int_distribution<size_t> (0, 3) (random)] };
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

juce::String describe (const Band& band)
{
    const auto* placement = BandPlacement::find (band.placement);
    return "shape " + juce::String (band.shape) + " of " + juce::String (band.slopeDbPerOctave) + " dB/oct, " + juce::String (band.frequencyHz, 1) + " Hz, "
         + juce::String (band.gainDb, 1) + " dB, Q " + juce::String (band.q, 2) + (band.enabled ? "" : ", off")
         + (placement == nullptr || band.placement == Band::Stereo ? juce::String() : ", " + juce::String (placement->name).toLowerCase());
}

juce::String describe (const std::vector<Band>& bands)
{
    juce::StringArray each;

    for (const auto& band : bands)
        each.add ("(" + describe (band) + ")");

    return bands.empty() ? "no band" : each.joinIntoString (", ");
}

// None to two bands that ring long: sharp, in the bass.
std::vector<Band> sharpBassBands (std::mt19937& random)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::vector<Band> bands (std::uniform_int_distribution<size_t> (0, 2) (random));

    for (auto& band : bands)
        band = { 20.0f * std::pow (8.0f, unit (random)), unit (random) < 0.5f ? 18.0f : -18.0f + 36.0f * unit (random), unit (random) < 0.5f ? 10.0f : 1.0f + 9.0f * unit (random),
                 std::uniform_int_distribution<int> (Band::Bell, Band::HighCut) (random), true, BandRange::slopesDbPerOctave[std::uniform_int_distribution<size_t> (0, 3) (random)] };

    return bands;
}

std::vector<Band> between (std::vector<Band> before, const std::vector<Band>& middle, const std::vector<Band>& after)
{
    before.insert (before.end(), middle.begin(), middle.end());
    before.insert (before.end(), after.begin(), after.end());
    return before;
}

std::vector<DomainCase> domainCases()
{
    const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const int blockSizes[] = { 16, 64, 480, 4096 };
    std::mt19937 random (2212);
    std::vector<DomainCase> cases;

    // What users met: a sharp bass bell engaged again as the host's bypass ended, one switched on again.
    cases.push_back ({ { "a +18 dB bell at 60 Hz, Q 6, engaged", { peak (60.0f, 18.0f, 6.0f) }, { peak (60.0f, 18.0f, 6.0f) }, false, true }, 48000.0, 50.0, 512 });
    cases.push_back ({ { "a +18 dB bell at 45 Hz, Q 10, engaged", { peak (45.0f, 18.0f, 10.0f) }, { peak (45.0f, 18.0f, 10.0f) }, false, true }, 48000.0, 40.0, 512 });
    cases.push_back ({ { "a +18 dB bell at 1100 Hz, Q 10, switched on", { Band { 1100.0f, 18.0f, 10.0f, Band::Bell, false } }, { peak (1100.0f, 18.0f, 10.0f) } }, 48000.0, 1000.0, 512 });

    // The sharpest bands in the bass engaged, the tone swept across them in steps of a sixth of
    // an octave.
    for (int shape = Band::Bell; shape <= Band::HighCut; ++shape)
        for (const auto slope : slopesOf (shape))
            for (const auto frequency : { 20.0f, 41.0f, 80.0f })
                for (const auto gain : { -18.0f, 18.0f })
                    for (int step = -6; step <= 6; ++step)
                    {
                        const Band band { frequency, gain, 10.0f, shape, true, slope };
                        cases.push_back ({ { "engaged: shape " + juce::String (shape) + " of " + juce::String (slope) + " dB/oct, " + juce::String (frequency)
                                                 + " Hz, " + juce::String (gain) + " dB, Q 10",
                                             { band }, { band }, false, true },
                                           48000.0, juce::jmax (20.0, frequency * std::pow (2.0, step / 6.0)), 64 });
                    }

    // A far change carries the sharp shelves after it, which raise what it rings with where it rings
    // while the tone lies in their dip.
    const Band shelves[] = { { 37.5f, 18.0f, 10.0f, Band::LowShelf, true }, { 42.3f, 15.5f, 9.2f, Band::LowShelf, true },
                             { 46.6f, 18.0f, 2.93f, Band::LowShelf, true } };
    auto lowered = shelves[0];
    lowered.gainDb = 10.0f;
    const Band steepCutBefore { 83.6f, 0.0f, 6.78f, Band::LowCut, true, 48 };
    cases.push_back ({ { "a sharp shelf lowered far before two more", { steepCutBefore, shelves[0], shelves[1], shelves[2] }, { steepCutBefore, lowered, shelves[1], shelves[2] } },
                       44100.0, 69.8, 480 });

    // What users met: a change that reaches a sharp band after it, and a sharp band's own change undone mid-way.
    for (const auto rate : rates)
    {
        const auto lowCut = Band { 100.0f, 0.0f, 0.71f, Band::LowCut, true, 12 };
        auto lowCutOff = lowCut;
        lowCutOff.enabled = false;
        const auto sharpShelf = Band { 40.0f, 18.0f, 10.0f, Band::LowShelf, true, 12 };
        cases.push_back ({ { "a low cut before a sharp shelf switched off", { lowCut, sharpShelf }, { lowCutOff, sharpShelf } }, rate, 44.0, 512 });
        cases.push_back ({ { "a low cut before a sharp bell switched off", { lowCut, peak (40.0f, 18.0f, 10.0f) }, { lowCutOff, peak (40.0f, 18.0f, 10.0f) } }, rate, 44.0, 512 });

        const auto broadCut = Band { 52.5f, 0.0f, 0.3f, Band::LowCut, true, 24 };
        const auto shelf = Band { 38.8f, 18.0f, 10.0f, Band::LowShelf, true, 12 };
        cases.push_back ({ { "a treble bell raised before a steep cut and a sharp shelf", { peak (5000.0f, 3.0f), broadCut, shelf }, { peak (5000.0f, 4.0f), broadCut, shelf } }, rate, 47.0, 512 });
        cases.push_back ({ { "a treble bell raised before a sharp shelf and a steep cut", { peak (5000.0f, 3.0f), shelf, broadCut }, { peak (5000.0f, 4.0f), shelf, broadCut } }, rate, 47.0, 512 });

        const auto steepCut = [] (float frequency) { return Band { frequency, 0.0f, 10.0f, Band::LowCut, true, 48 }; };
        cases.push_back ({ { "a steep sharp cut moved a little, a tone in its stop band", { steepCut (200.0f) }, { steepCut (210.0f) } }, rate, 50.0, 512 });

        cases.push_back ({ { "a sharp bell in the bass added and switched off at once", {}, { peak (20.0f, 18.0f, 10.0f) }, true, true,
                             { { 0.1, { Band { 20.0f, 18.0f, 10.0f, Band::Bell, false } } } } }, rate, 20.0, 512 });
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
            { "engaged", { band }, { band }, false, true },
            { "switched on", { off }, { band } },
            { "added to an empty list", {}, { band } },
            { "given another shape", { otherShape }, { band } },
            { "given another slope", { otherSlope }, { band } },
            { "a small step", { smallStepFrom (band, random) }, { band } },
            { "disengaged", { band }, { band }, true, false },
        };

        const auto& kind = kinds[i / std::size (rates) % std::size (kinds)];
        auto transition = kind;
        transition.name = kind.name + ": " + describe (band);
        cases.push_back ({ transition, rate, tone, blockSize });

        // The same among sharp bands in the bass, before and after the one that changes, the tone near
        // one of them; and with a second request while the first glides.
        auto inChain = transition;
        const auto before = sharpBassBands (random), after = sharpBassBands (random);
        inChain.from = between (before, kind.from, after);
        inChain.to = between (before, kind.to, after);
        inChain.name = transition.name + ", after " + describe (before) + " and before " + describe (after);
        const auto nearBand = std::uniform_int_distribution<size_t> (0, before.size() + after.size()) (random);
        const auto& toneBand = nearBand < before.size() ? before[nearBand] : nearBand < before.size() + after.size() ? after[nearBand - before.size()] : band;
        const auto chainTone = juce::jlimit (20.0, 0.45 * rate, static_cast<double> (toneBand.frequencyHz) * std::pow (2.0, std::uniform_real_distribution<double> (-0.5, 0.5) (random)));

        if (i % 3 == 1)
        {
            const auto delay = std::pow (std::uniform_real_distribution<double> (0.0, 1.0) (random), 2.0) * 0.5;
            const std::vector<Band> thirds[] = { inChain.from, between (before, { bandFrom (random) }, after), between (before, {}, after) };
            inChain.later.push_back ({ delay, thirds[i % std::size (thirds)] });
            inChain.name += ", then " + juce::String (delay, 3) + " s later " + describe (inChain.later.back().bands);
        }

        cases.push_back ({ inChain, rate, chainTone, blockSize });
    }

    // The equaliser disengaged and engaged again quickly, over sharp bands.
    for (size_t i = 0; i < 120; ++i)
    {
        const auto bands = between (sharpBassBands (random), { bandFrom (random) }, sharpBassBands (random));
        Transition toggles { "disengaged and engaged again " + describe (bands), bands, bands, true, false };
        auto engaged = false;

        for (auto at = 0.0; at < 0.02; at += std::uniform_real_distribution<double> (0.0005, 0.004) (random))
            toggles.later.push_back ({ at + 0.001, bands, engaged = ! engaged });

        cases.push_back ({ toggles, rates[i % std::size (rates)], static_cast<double> (bands.front().frequencyHz), 16 });
    }

    return cases;
}

// Each placement to each other, of every shape at its sharpest, alone and among sharp bands in the
// bass placed anywhere, at every rate, on a tone off the centre whose left and right differ.
std::vector<DomainCase> placementCases()
{
    const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const int blockSizes[] = { 16, 64, 480, 4096 };
    std::mt19937 random (3141);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    std::vector<DomainCase> cases;

    const auto placedAnywhere = [&random] (std::vector<Band> bands)
    {
        for (auto& band : bands)
            band.placement = bandPlacements[std::uniform_int_distribution<size_t> (0, bandPlacements.size() - 1) (random)].placement;

        return bands;
    };

    for (const auto rate : rates)
    {
        for (int shape = Band::Bell; shape <= Band::HighCut; ++shape)
        {
            for (const auto& from : bandPlacements)
            {
                for (const auto& to : bandPlacements)
                {
                    if (from.placement == to.placement)
                        continue;

                    auto band = bandFrom (random);
                    band.shape = shape;
                    band.q = 10.0f;
                    band.gainDb = unit (random) < 0.5 ? -18.0f : 18.0f;
                    const auto right = std::polar (0.25 + 0.75 * unit (random), juce::MathConstants<double>::twoPi * unit (random));
                    const auto tone = juce::jlimit (20.0, 0.45 * rate, static_cast<double> (band.frequencyHz) * std::pow (2.0, 2.0 * unit (random) - 1.0));
                    const auto blockSize = blockSizes[std::uniform_int_distribution<size_t> (0, std::size (blockSizes) - 1) (random)];
                    const Transition alone { juce::String ("placed ") + from.name + ", then " + to.name + ": " + describe (band),
                                             { placed (band, from.placement) }, { placed (band, to.placement) }, true, true, {}, right };
                    cases.push_back ({ alone, rate, tone, blockSize });

                    const auto before = placedAnywhere (sharpBassBands (random)), after = placedAnywhere (sharpBassBands (random));
                    auto inChain = alone;
                    inChain.from = between (before, alone.from, after);
                    inChain.to = between (before, alone.to, after);
                    inChain.name = alone.name + ", after " + describe (before) + " and before " + describe (after);
                    const auto& near = before.empty() ? band : before.front();
                    cases.push_back ({ inChain, rate, juce::jlimit (20.0, 0.45 * rate, static_cast<double> (near.frequencyHz) * std::pow (2.0, unit (random) - 0.5)), blockSize });
                }
            }
        }
    }

    return cases;
}

// Bypass reaches the dry signal within 50 ms of the last request, whatever rings.
void expectNoRiseOverTheRangeAbove1Db (const std::vector<DomainCase>& cases, const char* what)
{
    auto worst = -100.0, slowestToDry = 0.0;
    juce::String worstCase;

    for (const auto& c : cases)
    {
        const auto result = across (c.transition, c.rate, c.toneHz, c.blockSize);
        const auto description = c.transition.name + " under " + juce::String (c.toneHz, 1) + " Hz at " + juce::String (c.rate)
                               + " Hz in blocks of " + juce::String (c.blockSize);

        if (result.riseDb > worst)
        {
            worst = result.riseDb;
            worstCase = description;
        }

        EXPECT_LE (result.riseDb, 1.0) << description;

        const auto endsOut = c.transition.later.empty() ? ! c.transition.engagedAfter : ! c.transition.later.back().engaged;

        if (endsOut)
        {
            slowestToDry = juce::jmax (slowestToDry, result.drySeconds);
            EXPECT_LE (result.drySeconds, 0.05) << description;
        }
    }

    std::cout << "the largest rise above the settled levels" << what << " over the band range: " << juce::String (worst, 2) << " dB, " << worstCase
              << "; switched out, dry after " << juce::String (slowestToDry * 1000.0, 1) << " ms at most" << std::endl;
}
} // namespace

TEST (CrossfadingChain, NoChangeOverTheWholeBandRangeRisesMoreThan1DbAboveTheSettledLevels)
{
    expectNoRiseOverTheRangeAbove1Db (domainCases(), "");
}

TEST (CrossfadingChain, NoPlacementChangeOverTheWholeBandRangeRisesMoreThan1DbAboveTheSettledLevels)
{
    expectNoRiseOverTheRangeAbove1Db (placementCases(), " of a placement change");
}

namespace
{
// A -12 dBFS tone through the chain, each list of bands asked for from its time on.
juce::AudioBuffer<float> renderRequests (const std::vector<std::pair<double, std::vector<Band>>>& requests, double rate, double toneHz, double seconds)
{
    constexpr int blockSize = 256;
    juce::AudioBuffer<float> buffer (1, juce::roundToInt (seconds * rate));
    fillWithSine (buffer, toneHz, rate);
    buffer.applyGain (juce::Decibels::decibelsToGain (-12.0f));

    CrossfadingChain chain;
    chain.prepare (1, rate);
    std::vector<Cascade> cascades;

    for (const auto& request : requests)
        cascades.push_back (cascadeFor (request.second, rate));

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        size_t current = 0;

        for (size_t i = 0; i < requests.size(); ++i)
            if (requests[i].first * rate <= start)
                current = i;

        auto* samples = buffer.getWritePointer (0) + start;
        chain.process (&samples, 1, juce::jmin (blockSize, buffer.getNumSamples() - start), cascades[current], true);
    }

    return buffer;
}

double levelDbAround (const juce::AudioBuffer<float>& buffer, double seconds, double rate)
{
    return juce::Decibels::gainToDecibels (buffer.getMagnitude (0, juce::roundToInt (seconds * rate), juce::roundToInt (0.005 * rate)));
}
} // namespace

// A change is heard within a short glide whatever rings before or after it, and a sharp band's
// change taken back before it was heard is never heard.
TEST (CrossfadingChain, ChangesAreHeardAtOnceWhateverElseRings)
{
    const Band sharpCut { 20.0f, 0.0f, 10.0f, Band::LowCut, true, 48 };
    const auto sharpBell = peak (20.0f, 18.0f, 10.0f);

    for (const auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        for (const auto& slow : { sharpCut, sharpBell })
        {
            for (const auto slowFirst : { true, false })
            {
                const auto chainWith = [&] (float gain) { return slowFirst ? std::vector<Band> { slow, peak (5000.0f, gain) } : std::vector<Band> { peak (5000.0f, gain), slow }; };
                const auto output = renderRequests ({ { 0.0, chainWith (0.0f) }, { 1.0, chainWith (12.0f) } }, rate, 5000.0, 1.2);
                const auto settled = -12.0 + juce::Decibels::gainToDecibels (std::abs (cascadeFor (chainWith (12.0f), rate)[slowFirst ? 1 : 0].responseAt (5000.0, rate)));
                EXPECT_NEAR (levelDbAround (output, 1.05, rate), settled, 0.5) << describe (slow) << (slowFirst ? " first" : " last") << " at " << rate << " Hz";
            }

            auto off = slow;
            off.enabled = false;
            const auto output = renderRequests ({ { 0.0, {} }, { 1.0, { slow } }, { 1.1, { off } } }, rate, 20.0, 8.0);
            EXPECT_LE (juce::Decibels::gainToDecibels (output.getMagnitude (0, 0, output.getNumSamples())), -12.0 + 0.01)
                << describe (slow) << " added and switched off at " << rate << " Hz";
        }
    }
}

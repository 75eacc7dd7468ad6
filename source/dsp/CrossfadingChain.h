#pragma once

#include "FilterChain.h"
#include "StageLineUp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>
#include <vector>

// The slots run as FilterChain runs them, but each band glides to a new design on its own instead
// of stepping, with the bands after it that the change would set ringing (see SlotGlide), and the
// equaliser engaged or disengaged glides between the filtered and the dry signal. A band that did not
// change keeps its memories, also when it moves to another slot because a band before it was added or
// removed. The chain runs while the equaliser is disengaged too, so that it is settled when engaged again.
class CrossfadingChain
{
public:
    // The shortest glide, the same at every rate. Under a 100 Hz sine, 5 ms leaves at least 50 dB
    // less above 2 kHz than an instant switch (3 ms: 38 dB).
    static constexpr double fadeSeconds = 0.005;

    // Engaged or disengaged, the equaliser glides between two settled sounds, so it needs no longer
    // than a click-free fade, and it reaches the dry signal well within 50 ms.
    static constexpr double engageFadeSeconds = 0.02;

    // A small move keeps the band's memories and glides over as many of its design's time
    // constants (its sections' together) as keep the ringing of what the memories held within 1 dB.
    static constexpr double settlingTimeConstants = 5.0;

    // A design started from rest warms up unheard over this many time constants, and one more for
    // each neper that a tone may lie below its input in the old and the new response: in a deep
    // stop band the settled level is tiny, and what the start from rest rings with must fall below it.
    // The bands it carries add one more for each neper they raise that ringing by where it rings.
    static constexpr double warmUpTimeConstants = 8.0;

    // A change that would set a band after it ringing by more than this share of a tone carries that
    // band along, so that it settles on its new input unheard (see SlotGlide).
    static constexpr double reachingChange = 0.05;

    static int fadeLengthAt (double sampleRate) noexcept;

    CrossfadingChain();

    // Not on the audio thread: sizes the chain and the dry copy for this many channels, glides for
    // this rate; clears the memories and ends any glide.
    void prepare (int numChannels, double sampleRate);

    // Clears the memories and ends any glide. Until a block has been heard again, a change takes
    // over at once: there is no sound yet to glide from.
    void reset() noexcept;

    // Filters the block in place, taking up the requested cascade at its start: a band that stays
    // goes on, a band that changes glides to its new design, one removed glides out and one added
    // glides in. A band gliding between two designs takes a request for either at once (it turns
    // back or goes on); a request that would give it a third waits for the glide's end, the latest
    // counting. Channels beyond the prepared count pass unfiltered.
    void process (float* const* channels, int numChannels, int numSamples,
                  const Cascade& requested, bool requestedEngaged) noexcept;

    bool isFading() const noexcept;

    // Not on the audio thread: the samples a steady chain playing one cascade takes to take up
    // another, warm-ups included.
    static int longestChange (const Cascade& playing, const Cascade& requested, double sampleRate);

private:
    // The dry signal is kept a piece of at most this many samples at a time.
    static constexpr int dryCapacity = 1024;

    // Tones a sixth of an octave apart from 20 Hz to just below half the rate, where the stages'
    // responses are compared when a change begins.
    static constexpr size_t maxToneFrequencies = 80;

    struct ToneGrid
    {
        std::array<double, maxToneFrequencies> frequencies {};
        // e^(-j omega) at each, where the stages' responses are read.
        std::array<std::complex<double>, maxToneFrequencies> points {};
        size_t size = 0;
    };

    // Where a design rings, how wide, how loud, and over how many samples it settles after a small move.
    struct Resonance
    {
        double frequencyHz = 0.0, bandwidthHz = 0.0, gainAtResonance = 0.0, ringLength = 0.0;
    };

    // A stage's playing and requested designs at one tone: their gains, and how much the change
    // alters the tone, as a share of the larger.
    struct ToneResponse
    {
        double playingGain = 1.0, targetGain = 1.0, change = 0.0;
    };

    void measureResponses (size_t first) noexcept;
    void measureAcrossTones (size_t stage) noexcept;
    Resonance resonanceOf (const FilterSlot& design) const noexcept;
    double depthInNepers (size_t stage, bool stays) noexcept;
    size_t lastReached (const ChainStages& next, size_t index) noexcept;
    bool stirs (size_t stage, size_t laterStage, bool laterTarget) noexcept;

    void startAfresh (const Cascade& requested, bool requestedEngaged) noexcept;
    void takeUp (const Cascade& requested) noexcept;
    void begin (size_t first, size_t last, const std::array<FilterSlot, maxStages>& targets) noexcept;
    double warmUpOf (size_t first, size_t last, const std::array<FilterSlot, maxStages>& targets) noexcept;
    void startGlide (SlotGlide&, int length) noexcept;
    void glideTowardsEngaged (bool engaged) noexcept;
    int samplesUntilAWarmUpEnds() const noexcept;
    void advanceGlides (int numSamples) noexcept;
    void dropSilentStages() noexcept;
    void mixWithDry (float* const* channels, int numChannels, int numSamples) noexcept;

    FilterChain chain;
    ChainStages stages;

    ToneGrid toneGrid;
    std::array<std::array<ToneResponse, maxToneFrequencies>, maxStages> toneResponses;
    std::array<std::pair<Resonance, Resonance>, maxStages> resonances;
    // The last request lined up with the stages, kept here rather than on the audio thread's stack,
    // and whether each stage's responses across the tones are worked out yet while it is planned.
    StageLineUp lineUp;
    std::array<bool, maxStages> measured {};

    // The way from dry (disengaged, its start) to filtered (engaged, its end).
    GlideProgress engageGlide;
    bool heardSinceReset = false;

    double sampleRate = 44100.0;
    juce::AudioBuffer<float> dry;
    std::vector<float*> piece;
    int preparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE (CrossfadingChain)
};

#pragma once

#include "FilterChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The slots run as FilterChain runs them, but a new cascade, or the equaliser engaged or
// disengaged, glides in over a fade instead of stepping. The main chain plays the latest cascade, cleared
// whenever the equaliser comes back in and, slot by slot, whenever a slot starts from rest. During
// a fade a ghost chain, started from a copy of the main chain's memories, goes on playing the old
// cascade (or the dry signal stands in for the old sound), and the output moves from the old sound
// to the new one.
class CrossfadingChain
{
public:
    // The same time at every rate. Under a 100 Hz sine, 5 ms leaves at least 50 dB less above
    // 2 kHz than an instant switch (3 ms: 38 dB), and a drag's moves, one per mouse event, come
    // further apart than that, so they do not wait for each other unless a band needs longer to
    // settle.
    static constexpr double fadeSeconds = 0.005;

    // A new design rings in as it settles, and beats against what plays near its frequency: from
    // rest most of all, but also from memories left by a design close to it. The new sound comes in
    // over as many of the slowest settling slot's time constants (its sections' together) as keep
    // that beat within 1 dB of the settled levels, and over at least ten short fades where a slot
    // starts from rest: a sharp +18 dB bell at 20 Hz takes 3.5 s, a 48 dB/oct cut there at Q 10 4.9 s.
    static constexpr int restartFadeFactor = 10;
    static constexpr double settlingTimeConstants = 5.0;
    // From rest a design rings against what plays, which a steep cut, before or after, may let
    // through at a level far below that ringing: such a slot comes in over more time constants.
    static constexpr double restartSettlingTimeConstants = 8.0;

    static int fadeLengthAt (double sampleRate) noexcept;

    // The fade over which these slots' sections ring in at this rate, from rest or from the
    // memories of a close design; unused slots take no part.
    static int settlingFadeLength (const Cascade& settling, bool fromRest, double sampleRate) noexcept;

    CrossfadingChain();

    // Not on the audio thread: sizes both chains and the old sound for this many channels, fades
    // for this rate; clears the memories and ends any fade.
    void prepare (int numChannels, double sampleRate);

    // Clears the memories and ends any fade. Until a block has been heard again, a change takes
    // over at once: there is no sound yet to glide from.
    void reset() noexcept;

    // Filters the block in place. The requested cascade and flag are taken up at the start of a block
    // while no fade runs; a request that arrives during a fade waits for its end, and only the
    // latest one counts. Channels beyond the prepared count pass unfiltered.
    void process (float* const* channels, int numChannels, int numSamples,
                  const Cascade& requested, bool requestedEngaged) noexcept;

    bool isFading() const noexcept;

private:
    // The old sound is rendered a piece of at most this many samples at a time.
    static constexpr int oldSoundCapacity = 1024;

    void takeUp (const Cascade& requested, bool requestedEngaged) noexcept;
    Cascade slotsStartingFromRest (const Cascade& requested, bool engages) const noexcept;
    Cascade slotsChangingInPlace (const Cascade& requested, const Cascade& restarted) const noexcept;
    void startFade (int length) noexcept;
    void renderOldSound (const float* const* channels, int numChannels, int numSamples) noexcept;
    void glideToNewSound (float* const* channels, int numChannels, int numSamples) noexcept;

    FilterChain mainChain, ghostChain;
    Cascade playing, ghostCascade;
    bool playingEngaged = false;
    bool oldSoundFiltered = false;
    bool heardSinceReset = false;

    double sampleRate = 44100.0;
    int fadeLength = 0, fadePosition = 0;
    juce::AudioBuffer<float> oldSound;
    std::vector<float*> piece;
    int preparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE (CrossfadingChain)
};

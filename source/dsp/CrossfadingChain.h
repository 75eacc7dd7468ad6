#pragma once

#include "FilterChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The eight slots run as FilterChain runs them, but a new cascade, or the equaliser switched in or
// out, glides in over a fade instead of stepping. The main chain plays the latest cascade, cleared
// whenever the equaliser comes back in and, slot by slot, whenever a band moves too far for the
// memories it left. During a fade a ghost chain, started from a copy of the main chain's memories,
// goes on playing the old cascade (or the dry signal stands in for the old sound), and the output moves
// from the old sound to the new one.
class CrossfadingChain
{
public:
    // The same time at every rate. Under a 100 Hz sine, 5 ms leaves at least 50 dB less above
    // 2 kHz than an instant switch (3 ms: 38 dB), and a drag's steps, one per mouse event, come
    // further apart than that, so they never wait for each other.
    static constexpr double fadeSeconds = 0.005;

    static int fadeLengthAt (double sampleRate) noexcept;

    // A slot started from rest rings in as its new design settles, and beats against what plays
    // near its frequency. A fade ten times as long keeps that below the settled levels: under a
    // 1 kHz sine, a sharp +18 dB bell started from rest beside it rises up to 3.2 dB above them
    // with the short fade, 0.1 dB with the long one.
    static constexpr int restartFadeFactor = 10;
    static constexpr double restartFadeSeconds = restartFadeFactor * fadeSeconds;

    CrossfadingChain();

    // Not on the audio thread: sizes both chains and the old sound for this many channels and a
    // fade of this many samples (none for 0) or, when a slot restarts, ten times as many; clears
    // the memories and ends any fade.
    void prepare (int numChannels, int fadeLength);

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
    int fadeLength() const noexcept;
    void takeUp (const Cascade& requested, bool requestedEngaged) noexcept;
    bool anySlotMovesFar (const Cascade& requested) const noexcept;
    void startFade (const std::vector<float>& gains) noexcept;
    void restartSlotsThatMoveFar (const Cascade& requested) noexcept;
    void renderOldSound (const float* const* channels, int numChannels, int numSamples) noexcept;
    void glideToNewSound (float* const* channels, int numChannels, int numSamples) noexcept;

    FilterChain mainChain, ghostChain;
    Cascade playing, ghostCascade;
    bool playingEngaged = false;
    bool oldSoundFiltered = false;
    bool heardSinceReset = false;

    // The new sound's share at each sample of a fade, short or long.
    std::vector<float> fadeGains, restartFadeGains;
    const std::vector<float>* runningFade = &fadeGains;
    int fadePosition = 0;
    juce::AudioBuffer<float> oldSound;
    int preparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE (CrossfadingChain)
};

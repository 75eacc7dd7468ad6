#include "CrossfadingChain.h"
#include "model/BandDesign.h"

namespace
{
bool sameSection (const FilterSection& a, const FilterSection& b) noexcept
{
    return a.bypassed == b.bypassed
        && std::equal (a.terms.begin(), a.terms.end(), b.terms.begin(),
                       [] (double x, double y) { return juce::exactlyEqual (x, y); });
}

bool sameCascade (const Cascade& a, const Cascade& b) noexcept
{
    return std::equal (a.begin(), a.end(), b.begin(), sameSection);
}
} // namespace

int CrossfadingChain::fadeLengthAt (double sampleRate) noexcept
{
    return juce::roundToInt (fadeSeconds * sampleRate);
}

CrossfadingChain::CrossfadingChain()
{
    prepare (2, 0);
}

// The new sound's share rises along the integral of a Hann window: its first and second
// derivatives start and end at zero, so the glide adds no corner of its own. Measured against a
// raised cosine of the same length, it leaves 7 to 16 dB less above 2 kHz after a jump.
void CrossfadingChain::prepare (int numChannels, int fadeLength)
{
    const auto makeGains = [] (int length)
    {
        std::vector<float> gains (static_cast<size_t> (juce::jmax (0, length)));

        for (size_t i = 0; i < gains.size(); ++i)
        {
            const auto t = static_cast<double> (i + 1) / static_cast<double> (gains.size() + 1);
            gains[i] = static_cast<float> (t - std::sin (juce::MathConstants<double>::twoPi * t) / juce::MathConstants<double>::twoPi);
        }

        return gains;
    };

    preparedChannels = juce::jmax (0, numChannels);
    mainChain.prepare (preparedChannels);
    ghostChain.prepare (preparedChannels);
    fadeGains = makeGains (fadeLength);
    restartFadeGains = makeGains (fadeLength * restartFadeFactor);
    oldSound.setSize (preparedChannels, static_cast<int> (restartFadeGains.size()));
    runningFade = &fadeGains;
    reset();
}

void CrossfadingChain::reset() noexcept
{
    mainChain.reset();
    fadePosition = fadeLength();
    heardSinceReset = false;
}

bool CrossfadingChain::isFading() const noexcept { return fadePosition < fadeLength(); }

int CrossfadingChain::fadeLength() const noexcept { return static_cast<int> (runningFade->size()); }

void CrossfadingChain::process (float* const* channels, int numChannels, int numSamples,
                                const Cascade& requested, bool requestedEngaged) noexcept
{
    if (! isFading())
        takeUp (requested, requestedEngaged);

    const auto fadingChannels = juce::jmin (numChannels, preparedChannels);
    const auto fadingSamples = juce::jmin (numSamples, fadeLength() - fadePosition);

    if (fadingSamples > 0)
        renderOldSound (channels, fadingChannels, fadingSamples);

    if (playingEngaged)
        mainChain.process (channels, numChannels, numSamples, playing);

    if (fadingSamples > 0)
        glideToNewSound (channels, fadingChannels, fadingSamples);

    heardSinceReset = heardSinceReset || numSamples > 0;
}

// A change of cascade while the equaliser is out is not heard, so it needs no fade. Coming back in, the
// chain starts from silence rather than from what it held when it went out, which a resonant band
// would ring out of; the fade from the dry signal covers the restart.
void CrossfadingChain::takeUp (const Cascade& requested, bool requestedEngaged) noexcept
{
    const auto cascadeChanges = ! sameCascade (requested, playing);
    const auto switchesIn = requestedEngaged && ! playingEngaged;
    const auto soundChanges = requestedEngaged != playingEngaged || (requestedEngaged && cascadeChanges);

    // Coming back in, or with a slot started from rest, the new sound rings in over the long fade.
    if (soundChanges && heardSinceReset)
        startFade (switchesIn || (cascadeChanges && anySlotMovesFar (requested)) ? restartFadeGains : fadeGains);

    if (switchesIn)
        mainChain.reset();

    if (cascadeChanges)
    {
        restartSlotsThatMoveFar (requested);
        playing = requested;
    }

    playingEngaged = requestedEngaged;
}

bool CrossfadingChain::anySlotMovesFar (const Cascade& requested) const noexcept
{
    for (size_t slot = 0; slot < requested.size(); ++slot)
        if (! requested[slot].bypassed && ! keepsMemoriesAcross (playing[slot].band, requested[slot].band))
            return true;

    return false;
}

// The ghost has taken over the old memories; a slot whose band changed too far for them starts the
// new design from rest, which the fade covers.
void CrossfadingChain::restartSlotsThatMoveFar (const Cascade& requested) noexcept
{
    for (size_t slot = 0; slot < requested.size(); ++slot)
        if (! keepsMemoriesAcross (playing[slot].band, requested[slot].band))
            mainChain.restartSlot (slot);
}

// Whatever the main chain does next, the ghost goes on exactly where it was.
void CrossfadingChain::startFade (const std::vector<float>& gains) noexcept
{
    runningFade = &gains;
    oldSoundFiltered = playingEngaged;

    if (oldSoundFiltered)
    {
        ghostChain.copyMemoriesFrom (mainChain);
        ghostCascade = playing;
    }

    fadePosition = 0;
}

void CrossfadingChain::renderOldSound (const float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int channel = 0; channel < numChannels; ++channel)
        oldSound.copyFrom (channel, 0, channels[channel], numSamples);

    if (oldSoundFiltered)
        ghostChain.process (oldSound.getArrayOfWritePointers(), numChannels, numSamples, ghostCascade);
}

void CrossfadingChain::glideToNewSound (float* const* channels, int numChannels, int numSamples) noexcept
{
    const auto* gains = runningFade->data() + fadePosition;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* old = oldSound.getReadPointer (channel);
        auto* output = channels[channel];

        for (int i = 0; i < numSamples; ++i)
            output[i] = old[i] + gains[i] * (output[i] - old[i]);
    }

    fadePosition += numSamples;
}

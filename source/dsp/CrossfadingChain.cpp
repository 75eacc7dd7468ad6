#include "CrossfadingChain.h"
#include "model/BandDesign.h"

namespace
{
bool sameSlot (const FilterSlot& a, const FilterSlot& b) noexcept
{
    const auto sameTerms = [] (const FilterSlot::Terms& x, const FilterSlot::Terms& y)
    { return std::equal (x.begin(), x.end(), y.begin(), [] (double p, double q) { return juce::exactlyEqual (p, q); }); };

    return a.unused == b.unused && a.numSections == b.numSections
        && std::equal (a.sections.begin(), a.sections.begin() + static_cast<std::ptrdiff_t> (a.numSections), b.sections.begin(), sameTerms);
}

bool sameCascade (const Cascade& a, const Cascade& b) noexcept
{
    return std::equal (a.begin(), a.end(), b.begin(), sameSlot);
}

// The new sound's share at each sample of a fade rises along the integral of a Hann window: its
// first and second derivatives start and end at zero, so the glide adds no corner of its own.
// Measured against a raised cosine of the same length, it leaves 7 to 16 dB less above 2 kHz after
// a jump.
float newSoundShare (int position, int length) noexcept
{
    const auto t = static_cast<double> (position + 1) / static_cast<double> (length + 1);
    return static_cast<float> (t - std::sin (juce::MathConstants<double>::twoPi * t) / juce::MathConstants<double>::twoPi);
}
} // namespace

int CrossfadingChain::fadeLengthAt (double sampleRate) noexcept
{
    return juce::roundToInt (fadeSeconds * sampleRate);
}

int CrossfadingChain::settlingFadeLength (const Cascade& settling, bool fromRest, double sampleRate) noexcept
{
    auto longest = 0.0;

    for (const auto& slot : settling)
        if (! slot.unused)
            longest = juce::jmax (longest, slot.ringTimeConstant() * (fromRest ? restartSettlingTimeConstants : settlingTimeConstants));

    return juce::jmax ((fromRest ? restartFadeFactor : 1) * fadeLengthAt (sampleRate), static_cast<int> (std::ceil (longest)));
}

CrossfadingChain::CrossfadingChain()
{
    prepare (2, sampleRate);
}

void CrossfadingChain::prepare (int numChannels, double newSampleRate)
{
    preparedChannels = juce::jmax (0, numChannels);
    sampleRate = newSampleRate;
    mainChain.prepare (preparedChannels);
    ghostChain.prepare (preparedChannels);
    oldSound.setSize (preparedChannels, oldSoundCapacity);
    piece.assign (static_cast<size_t> (preparedChannels), nullptr);
    reset();
}

void CrossfadingChain::reset() noexcept
{
    mainChain.reset();
    fadePosition = fadeLength = 0;
    heardSinceReset = false;
}

bool CrossfadingChain::isFading() const noexcept { return fadePosition < fadeLength; }

void CrossfadingChain::process (float* const* channels, int numChannels, int numSamples,
                                const Cascade& requested, bool requestedEngaged) noexcept
{
    if (! isFading())
        takeUp (requested, requestedEngaged);

    // Channels beyond the prepared ones pass untouched.
    const auto filteredChannels = juce::jmin (numChannels, preparedChannels);
    const auto fadingSamples = juce::jmin (numSamples, fadeLength - fadePosition);

    for (int start = 0; start < numSamples;)
    {
        const auto fading = start < fadingSamples;
        const auto length = fading ? juce::jmin (oldSoundCapacity, fadingSamples - start) : numSamples - start;

        for (int channel = 0; channel < filteredChannels; ++channel)
            piece[static_cast<size_t> (channel)] = channels[channel] + start;

        if (fading)
            renderOldSound (piece.data(), filteredChannels, length);

        if (playingEngaged)
            mainChain.process (piece.data(), filteredChannels, length, playing);

        if (fading)
            glideToNewSound (piece.data(), filteredChannels, length);

        start += length;
    }

    heardSinceReset = heardSinceReset || numSamples > 0;
}

// A change of cascade while the equaliser is out is not heard, so it needs no fade. Coming back in, the
// chain starts from silence rather than from what it held when it went out, which a resonant band
// would ring out of; the fade from the dry signal covers the restart.
void CrossfadingChain::takeUp (const Cascade& requested, bool requestedEngaged) noexcept
{
    const auto cascadeChanges = ! sameCascade (requested, playing);

    // Most blocks ask for what already plays: they pay for no more than the comparison.
    if (! cascadeChanges && requestedEngaged == playingEngaged)
        return;

    const auto engages = requestedEngaged && ! playingEngaged;
    const auto soundChanges = requestedEngaged != playingEngaged || (requestedEngaged && cascadeChanges);
    const auto restarted = slotsStartingFromRest (requested, engages);
    const auto anyRestarts = std::any_of (restarted.begin(), restarted.end(), [] (const auto& s) { return ! s.unused; });

    if (soundChanges && heardSinceReset)
        startFade (juce::jmax (settlingFadeLength (restarted, anyRestarts, sampleRate),
                               settlingFadeLength (slotsChangingInPlace (requested, restarted), false, sampleRate)));

    if (engages)
        mainChain.reset();

    if (cascadeChanges)
    {
        for (size_t slot = 0; slot < requested.size(); ++slot)
            if (! restarted[slot].unused)
                mainChain.restartSlot (slot);

        playing = requested;
    }

    playingEngaged = requestedEngaged;
}

// The requested slots that have no memories that suit them: every slot coming back in,
// a slot that was out of the chain (its memories cleared, whatever band it last held), and one
// whose band moves too far for the memories it left. The rest are marked unused.
Cascade CrossfadingChain::slotsStartingFromRest (const Cascade& requested, bool engages) const noexcept
{
    auto restarted = requested;

    for (size_t slot = 0; slot < requested.size(); ++slot)
        restarted[slot].unused = requested[slot].unused
                                || ! (engages || playing[slot].unused || ! keepsMemoriesAcross (playing[slot].band, requested[slot].band));

    return restarted;
}

// The requested slots that go on from the memories of the slot's last design, changed; the rest
// are marked unused.
Cascade CrossfadingChain::slotsChangingInPlace (const Cascade& requested, const Cascade& restarted) const noexcept
{
    auto changing = requested;

    for (size_t slot = 0; slot < requested.size(); ++slot)
        changing[slot].unused = requested[slot].unused || ! restarted[slot].unused || sameSlot (requested[slot], playing[slot]);

    return changing;
}

// Whatever the main chain does next, the ghost goes on exactly where it was.
void CrossfadingChain::startFade (int length) noexcept
{
    fadeLength = length;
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
    for (int i = 0; i < numSamples; ++i)
    {
        const auto share = newSoundShare (fadePosition + i, fadeLength);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto old = oldSound.getSample (channel, i);
            channels[channel][i] = old + share * (channels[channel][i] - old);
        }
    }

    fadePosition += numSamples;
}

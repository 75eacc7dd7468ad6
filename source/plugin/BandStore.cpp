#include "BandStore.h"
#include "model/BandDesign.h"

void BandStore::setBands (const std::vector<Band>& newBands)
{
    install (newBands, ! newBands.empty());
}

std::vector<Band> BandStore::getBands() const
{
    const juce::ScopedLock scopedLock (lock);
    return bands;
}

juce::uint32 BandStore::getRevision() const noexcept { return revision.load(); }

void BandStore::setSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;
    const juce::ScopedLock scopedLock (lock);
    designAndPublish();
}

double BandStore::getSampleRate() const noexcept { return sampleRate.load(); }

bool BandStore::isActive() const noexcept { return active.load(); }

void BandStore::setActive (bool shouldBeActive) noexcept { active = shouldBeActive; }

BandState BandStore::getState() const
{
    const juce::ScopedLock scopedLock (lock);
    return { bands, active.load() };
}

void BandStore::restore (const BandState& state)
{
    install (state.bands, state.eqActive);
}

BandStore::Request BandStore::latestRequest() noexcept
{
    // The flag first: once it reads true, the sets published before it are visible too.
    const auto engaged = active.load();
    return { exchange.acquire(), engaged };
}

void BandStore::install (const std::vector<Band>& newBands, bool shouldBeActive)
{
    const juce::ScopedLock scopedLock (lock);
    bands = newBands;
    installed = true;
    designAndPublish();
    active = shouldBeActive;
    ++revision;
}

// Every slot is published at once, so no block runs with some slots updated and others not.
void BandStore::designAndPublish()
{
    if (! installed)
        return;

    const auto numDesigned = juce::jmin (bands.size(), designed.size());

    for (size_t slot = 0; slot < designed.size(); ++slot)
    {
        auto& section = designed[slot];
        section.bypassed = true;

        if (slot < numDesigned)
            if (const auto coefficients = designBand (bands[slot], sampleRate.load()))
                section = FilterSection::fromDesign (bands[slot], *coefficients);
    }

    exchange.publish (designed);
}

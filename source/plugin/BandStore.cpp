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
    design();
    publish();
}

double BandStore::getSampleRate() const noexcept { return sampleRate.load(); }

bool BandStore::isActive() const noexcept { return active.load(); }

void BandStore::setActive (bool shouldBeActive)
{
    const juce::ScopedLock scopedLock (lock);
    active = shouldBeActive;
    publish();
}

BandState BandStore::getState() const
{
    const juce::ScopedLock scopedLock (lock);
    return { bands, active.load() };
}

void BandStore::restore (const BandState& state)
{
    install (state.bands, state.eqActive);
}

const ChainRequest& BandStore::latestRequest() noexcept { return exchange.acquire(); }

void BandStore::install (const std::vector<Band>& newBands, bool shouldBeActive)
{
    const juce::ScopedLock scopedLock (lock);
    bands = newBands;
    installed = true;
    active = shouldBeActive;
    design();
    publish();
    ++revision;
}

// Until a list is installed, every slot stays out of the chain.
void BandStore::design()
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
}

// Every slot is published at once, with the flag, so no block runs with some of them updated and
// others not.
void BandStore::publish()
{
    exchange.publish ({ designed, active.load() });
}

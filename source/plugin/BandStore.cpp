#include "BandStore.h"
#include "dsp/BandDesign.h"

void BandStore::install (const BandState& state)
{
    const juce::ScopedLock scopedLock (lock);
    installed = state;
    design();
    publish();
}

BandState BandStore::installedState() const
{
    const juce::ScopedLock scopedLock (lock);
    return installed;
}

void BandStore::setSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;
    const juce::ScopedLock scopedLock (lock);
    design();
    publish();
}

double BandStore::getSampleRate() const noexcept { return sampleRate.load(); }

const CascadeRequest& BandStore::latestRequest() noexcept { return exchange.acquire(); }

// Until a state is installed there are no bands, so every slot stays out of the chain.
void BandStore::design()
{
    const auto& bands = installed.bands;
    const auto numDesigned = juce::jmin (bands.size(), cascade.size());

    for (size_t slot = 0; slot < cascade.size(); ++slot)
    {
        auto& filterSlot = cascade[slot];
        filterSlot.unused = true;

        if (slot < numDesigned)
            if (const auto sections = designBand (bands[slot], sampleRate.load()); ! sections.empty())
                filterSlot = FilterSlot::fromDesign (bands[slot], sections);
    }
}

// The whole cascade is published at once, with the flag, so no block runs with some slots updated
// and others not.
void BandStore::publish()
{
    exchange.publish ({ cascade, installed.engaged });
}

#include "BandStore.h"
#include "dsp/CascadeDesign.h"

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

Cascade BandStore::installedCascade() const
{
    const juce::ScopedLock scopedLock (lock);
    return cascade;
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
    cascade = designCascade (installed.bands, sampleRate.load());
}

// The whole cascade is published at once, with the flag, so no block runs with some slots updated
// and others not.
void BandStore::publish()
{
    exchange.publish ({ cascade, installed.engaged });
}

#pragma once

#include "dsp/CascadeExchange.h"
#include "model/BandState.h"

#include <atomic>

// The cascade of the state last installed, designed for the current rate and handed whole, with
// the engaged flag, to the audio thread.
class BandStore
{
public:
    // Message side.
    void install (const BandState& state);

    // Designs the installed bands anew for this rate.
    void setSampleRate (double newSampleRate);
    double getSampleRate() const noexcept;

    // Audio thread: the latest cascade with the engaged flag that goes with it, valid until the
    // next call.
    const CascadeRequest& latestRequest() noexcept;

private:
    void design();
    void publish();

    // Guards the message-side state, since a host may prepare from another thread; the audio
    // thread never takes it.
    juce::CriticalSection lock;
    BandState installed;
    Cascade cascade;
    std::atomic<double> sampleRate { 44100.0 };

    CascadeExchange exchange;
};

#pragma once

#include "dsp/CascadeExchange.h"
#include "model/BandState.h"

#include <atomic>

// The cascade of the state last installed, designed for the current rate and handed whole, with
// the engaged flag, to the audio thread.
class BandStore
{
public:
    // Any thread but the audio thread.
    void install (const BandState& state);

    // Any thread but the audio thread: the state last installed, which is what is heard, and its design.
    BandState installedState() const;
    Cascade installedCascade() const;

    // Designs the installed bands anew for this rate.
    void setSampleRate (double newSampleRate);
    double getSampleRate() const noexcept;

    // Audio thread: the latest cascade with the engaged flag that goes with it, valid until the
    // next call.
    const CascadeRequest& latestRequest() noexcept;

private:
    void design();
    void publish();

    // Guards the installed state and its cascade, since a host may restore, prepare and save from
    // threads of its own; the audio thread never takes it.
    mutable juce::CriticalSection lock;
    BandState installed;
    Cascade cascade;
    std::atomic<double> sampleRate { 44100.0 };

    CascadeExchange exchange;
};

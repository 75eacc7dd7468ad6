#pragma once

#include "dsp/ChainSettingsExchange.h"
#include "model/BandState.h"

#include <atomic>
#include <vector>

// The band list as the user left it, kept on the message side, and its first eight bands
// designed for the current rate and handed whole to the audio thread.
class BandStore
{
public:
    // Message side. A non-empty list engages the equaliser, an empty one disengages it.
    void setBands (const std::vector<Band>& newBands);
    std::vector<Band> getBands() const;

    // Rises whenever the kept list is replaced, by setBands or by a restored state.
    juce::uint32 getRevision() const noexcept;

    // Designs the kept bands anew for this rate.
    void setSampleRate (double newSampleRate);
    double getSampleRate() const noexcept;

    bool isActive() const noexcept;
    void setActive (bool shouldBeActive);

    BandState getState() const;
    void restore (const BandState& state);

    // Audio thread: the latest designed slots with the engaged flag that goes with them, valid
    // until the next call.
    const ChainRequest& latestRequest() noexcept;

private:
    void install (const std::vector<Band>& newBands, bool shouldBeActive);
    void design();
    void publish();

    // Guards the message-side state; the audio thread never takes it.
    juce::CriticalSection lock;
    std::vector<Band> bands;
    ChainSettings designed;
    bool installed = false;
    std::atomic<juce::uint32> revision { 0 };
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<bool> active { false };

    ChainSettingsExchange exchange;
};

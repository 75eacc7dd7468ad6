#pragma once

#include "FilterSection.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// Hands whole sets of eight slots from the message thread to the audio thread
// without locks. The audio thread only swaps pointers; every set is created and
// deleted on the publishing side, once the audio thread has handed it back.
class ChainSettingsExchange
{
public:
    ChainSettingsExchange();
    ~ChainSettingsExchange();

    // Publishing side; callers publish from one thread at a time.
    void publish (const ChainSettings& settings);

    // Audio thread: the latest published settings, valid until the next call.
    const ChainSettings& acquire() noexcept;

private:
    void deleteRetired();

    static constexpr int retiredCapacity = 8;

    std::atomic<ChainSettings*> pending { nullptr };
    ChainSettings* current;
    juce::AbstractFifo retiredFifo { retiredCapacity };
    std::array<ChainSettings*, retiredCapacity> retired {};

    JUCE_DECLARE_NON_COPYABLE (ChainSettingsExchange)
};

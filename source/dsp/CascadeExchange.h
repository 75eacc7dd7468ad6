#pragma once

#include "FilterSlot.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// What the audio thread is asked to play: the eight slots and whether the equaliser is engaged.
// They travel together, so that no block hears a cascade with a flag meant for another.
struct CascadeRequest
{
    Cascade cascade;
    bool engaged = false;
};

// Hands whole requests from the message thread to the audio thread without locks. The audio
// thread only swaps pointers; every request is created and deleted on the publishing side, once
// the audio thread has handed it back.
class CascadeExchange
{
public:
    CascadeExchange();
    ~CascadeExchange();

    // Publishing side; callers publish from one thread at a time.
    void publish (const CascadeRequest& request);

    // Audio thread: the latest published request, valid until the next call.
    const CascadeRequest& acquire() noexcept;

private:
    void deleteRetired();

    static constexpr int retiredCapacity = 8;

    std::atomic<CascadeRequest*> pending { nullptr };
    CascadeRequest* current;
    juce::AbstractFifo retiredFifo { retiredCapacity };
    std::array<CascadeRequest*, retiredCapacity> retired {};

    JUCE_DECLARE_NON_COPYABLE (CascadeExchange)
};

#pragma once

#include "model/DisplayChoices.h"

#include <juce_events/juce_events.h>

// The plot's choices as the processor keeps them for its editors and the saved state: chosen in an
// editor on the message thread, restored or saved by the host from any thread. Editors hear of each
// change on the message thread. Not the audio thread's: it takes a lock.
class DisplaySettings : public juce::ChangeBroadcaster
{
public:
    DisplayChoices get() const;

    // False when nothing changed: then nobody is told.
    bool set (const DisplayChoices&);

private:
    juce::CriticalSection lock;
    DisplayChoices choices;
};

/*
 * Keeps the display choices under a lock; set compares and replaces them inside it, and broadcasts
 * only after releasing it.
 */
#include "DisplaySettings.h"

DisplayChoices DisplaySettings::get() const
{
    const juce::ScopedLock scopedLock (lock);
    return choices;
}

bool DisplaySettings::set (const DisplayChoices& next)
{
    {
        const juce::ScopedLock scopedLock (lock);

        if (next == choices)
            return false;

        choices = next;
    }

    sendChangeMessage();
    return true;
}

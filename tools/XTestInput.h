#pragma once

#include "XDisplayConnection.h"

#include <juce_graphics/juce_graphics.h>

// Input made by the X server itself (its XTEST extension), as from a real mouse and keyboard: the
// pointer's events reach whichever window lies under it, the plug-in's own included, and keys go
// to whichever window holds the input focus.
class XTestInput
{
public:
    // X's button numbers; the wheel turns by pressing and releasing its own buttons.
    enum Button : unsigned int
    {
        left = 1,
        middle = 2,
        right = 3,
        wheelUp = 4,
        wheelDown = 5
    };

    // Pointer positions are taken within the given window. Throws HostError when the server lacks XTEST.
    explicit XTestInput (void* nativeWindowHandle);

    void moveTo (juce::Point<int> position);
    void press (Button);
    void release (Button);

    // Presses the keys of a chord such as "Return" or "ctrl+shift+s" in order and releases them in
    // reverse. Throws HostError for a name X does not know.
    void typeChord (const juce::String& chord);

private:
    unsigned int keyCodeOf (const juce::String& name) const;
    void send();

    XDisplayConnection display;
    ::Window window;
};

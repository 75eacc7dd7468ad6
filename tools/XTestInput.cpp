/*
 * Sends synthetic pointer and key events through XTEST over a connection of its own. Positions are
 * given in the target window's coordinates and translated to the root window. Each public call
 * ends with send, so its events have reached the server when it returns.
 */
#include "XTestInput.h"

#include "HostError.h"

#include <X11/extensions/XTest.h>

#include <map>
#include <vector>

XTestInput::XTestInput (void* nativeWindowHandle)
    : window (XDisplayConnection::windowOf (nativeWindowHandle))
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // Checked once here so that the later calls can assume the extension is present.
    if (! XTestQueryExtension (display.get(), &eventBase, &errorBase, &major, &minor))
        throw HostError ("the X server has no XTEST extension, so no input can be sent to the editor");
}

void XTestInput::moveTo (juce::Point<int> position)
{
    int screenX = 0, screenY = 0;
    ::Window child = 0;
    // Fake motion takes screen coordinates. For example, a window at (100, 50) and a position of
    // (10, 20) give (110, 70).
    XTranslateCoordinates (display.get(), window, DefaultRootWindow (display.get()), position.x, position.y, &screenX, &screenY, &child);
    XTestFakeMotionEvent (display.get(), DefaultScreen (display.get()), screenX, screenY, CurrentTime);
    send();
}

void XTestInput::press (Button button)
{
    // CurrentTime sends the event with no delay.
    XTestFakeButtonEvent (display.get(), button, True, CurrentTime);
    send();
}

void XTestInput::release (Button button)
{
    XTestFakeButtonEvent (display.get(), button, False, CurrentTime);
    send();
}

void XTestInput::typeChord (const juce::String& chord)
{
    std::vector<unsigned int> keys;

    // Every name is resolved before any key goes down. For example, "ctrl+shift+s" gives
    // Control_L, Shift_L and s, and a bad name throws without leaving any key held.
    for (const auto& name : juce::StringArray::fromTokens (chord, "+", {}))
        keys.push_back (keyCodeOf (name));

    for (auto key : keys)
        XTestFakeKeyEvent (display.get(), key, True, CurrentTime);

    // Releasing in reverse lets go of the modifiers last, as a person would.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        XTestFakeKeyEvent (display.get(), *key, False, CurrentTime);

    send();
}

unsigned int XTestInput::keyCodeOf (const juce::String& name) const
{
    // Only the modifier lookup ignores case. Other names go to X as given, and X key names are
    // case sensitive.
    static const std::map<juce::String, juce::String> modifiers { { "ctrl", "Control_L" }, { "shift", "Shift_L" }, { "alt", "Alt_L" } };
    const auto modifier = modifiers.find (name.toLowerCase());
    const auto keySymbol = XStringToKeysym ((modifier != modifiers.end() ? modifier->second : name).toRawUTF8());
    // An unknown name and a key symbol with no key on the keyboard both come out as 0.
    const KeyCode keyCode = keySymbol == NoSymbol ? KeyCode {} : XKeysymToKeycode (display.get(), keySymbol);

    if (keyCode == 0)
        throw HostError ("no key is named '" + name + "' (X key names such as Return, space, Tab, a or F1, and ctrl, shift or alt)");

    return keyCode;
}

// Each event reaches the server before the caller lets the plug-in look for it.
void XTestInput::send()
{
    XSync (display.get(), False);
}

/*
 * Turns one parsed editor step into real X server input on an open editor window. A key step types
 * its chord into whatever window holds the focus. Every other step first moves the pointer to the
 * step's point, which is checked against the editor's bounds, and then clicks, drags or turns the
 * wheel there. A new XTestInput is made for each step, on the window's native handle. Most
 * presses, releases and moves are followed by a short run of the message loop, so the plug-in
 * handles each event before the next arrives.
 */
#include "EditorInput.h"

#include "HostError.h"
#include "XTestInput.h"

#include <cstdlib>

namespace
{
// Between the events of one gesture, so that the plug-in takes each as it comes.
constexpr double inputGapSeconds = 0.03;
// The drag path is cut into this many moves, with integer steps from + (to - from) * move / 8.
// From (0,0) to (100,0), the first move lands at 12 and the eighth lands exactly at 100.
constexpr int dragMoves = 8;

void pause()
{
    EditorWindow::runMessageLoopFor (inputGapSeconds);
}

void moveTo (XTestInput& input, juce::Point<int> point)
{
    input.moveTo (point);
    pause();
}

// There is a pause after the release as well, so the two clicks of a double-click reach the
// plug-in one after the other.
void click (XTestInput& input, XTestInput::Button button)
{
    input.press (button);
    pause();
    input.release (button);
    pause();
}

// The end may lie outside the editor: the window under the press keeps the pointer until the release.
void drag (XTestInput& input, juce::Point<int> from, juce::Point<int> to)
{
    input.press (XTestInput::left);
    pause();

    for (int move = 1; move <= dragMoves; ++move)
        moveTo (input, from + (to - from) * move / dragMoves);

    input.release (XTestInput::left);
}

// One quick run of notches, as a flick of the wheel sends them.
void turnWheel (XTestInput& input, int notches)
{
    // A positive count turns the wheel up and a negative one turns it down. A count of 0 would
    // send nothing, because the loop below never runs.
    const auto button = notches > 0 ? XTestInput::wheelUp : XTestInput::wheelDown;

    for (int notch = 0; notch < std::abs (notches); ++notch)
    {
        input.press (button);
        input.release (button);
    }
}

// Left clicks, double-clicks and drags all fall to the default left button.
XTestInput::Button buttonFor (HostStep::Kind kind)
{
    switch (kind)
    {
        case HostStep::Kind::rightClick:  return XTestInput::right;
        case HostStep::Kind::middleClick: return XTestInput::middle;
        default:                          return XTestInput::left;
    }
}

// The point is returned unchanged: the editor's (0, 0) is the window's top-left corner, so editor
// coordinates need no translation.
juce::Point<int> pointInEditor (const HostStep& step, const EditorWindow& window)
{
    const auto bounds = window.getLocalBounds();

    if (! bounds.contains (step.point))
        throw HostError (step.label + ": " + juce::String (step.point.x) + "," + juce::String (step.point.y) + " lies outside the "
                         + juce::String (bounds.getWidth()) + " x " + juce::String (bounds.getHeight()) + " editor");

    return step.point;
}
} // namespace

void EditorInput::give (const HostStep& step, const EditorWindow& window)
{
    using Kind = HostStep::Kind;
    XTestInput input (window.getNativeHandle());

    // A key step needs no point, so the pointer is left where it is.
    if (step.kind == Kind::key)
    {
        input.typeChord (step.keys);
        return;
    }

    moveTo (input, pointInEditor (step, window));

    // Only a double-click counts two. Wheel and drag steps ignore the count.
    const auto clicks = step.kind == Kind::doubleClick ? 2 : 1;

    if (step.kind == Kind::wheel)
        turnWheel (input, step.wheelNotches);
    else if (step.kind == Kind::drag)
        drag (input, step.point, step.endPoint);
    else
        for (int i = 0; i < clicks; ++i)
            click (input, buttonFor (step.kind));
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the keyboard with the host. Nothing in the editor reads keys, but on Linux the framework's
// window takes the X input focus on every press, so the host's shortcuts (its transport, its save)
// would stop after any click in the editor. Right after each press this hands the focus back to the
// window that held it before the pointer came in, unless a part of the editor that does read keys
// (an open menu, a text box) has borrowed the keyboard. Elsewhere the host's own windowing already
// keeps its keys, and this does nothing.
class HostKeyboardFocus : private juce::MouseListener
{
public:
    explicit HostKeyboardFocus (juce::Component& editor);
    ~HostKeyboardFocus() override;

    // From a borrow until its matching giveBack, presses leave the keyboard with the editor, so the
    // part that borrowed it takes the keys typed; the last giveBack hands it back to the host.
    void borrow() noexcept;
    void giveBack();

    bool isBorrowed() const noexcept { return borrowers > 0; }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    void rememberHolder();
    void handBack();

    juce::Component& editor;
    int borrowers = 0;
    unsigned long holder = 0; // the X window that held the focus, 0 while none is known

    JUCE_DECLARE_NON_COPYABLE (HostKeyboardFocus)
};

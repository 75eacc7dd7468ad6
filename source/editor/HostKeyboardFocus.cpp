// The X window system's own headers come with the framework's only where it uses them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "HostKeyboardFocus.h"

HostKeyboardFocus::HostKeyboardFocus (juce::Component& editorToWatch) : editor (editorToWatch)
{
    rememberHolder();
    editor.addMouseListener (this, true);
}

HostKeyboardFocus::~HostKeyboardFocus()
{
    editor.removeMouseListener (this);
}

void HostKeyboardFocus::borrow() noexcept
{
    ++borrowers;
}

void HostKeyboardFocus::giveBack()
{
    jassert (borrowers > 0);

    if (borrowers > 0 && --borrowers == 0)
        handBack();
}

// The pointer comes in before any press, while the focus is still wherever the host put it.
void HostKeyboardFocus::mouseEnter (const juce::MouseEvent&)
{
    if (! isBorrowed())
        rememberHolder();
}

// Runs after the press reached the editor, and so after its window took the focus.
void HostKeyboardFocus::mouseDown (const juce::MouseEvent&)
{
    if (! isBorrowed())
        handBack();
}

#if JUCE_LINUX || JUCE_BSD

namespace
{
::Display* display()
{
    return juce::XWindowSystem::getInstance()->getDisplay();
}

::Window windowOf (const juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr ? reinterpret_cast<::Window> (peer->getNativeHandle()) : 0;
}

::Window rootWindow()
{
    return juce::X11Symbols::getInstance()->xDefaultRootWindow (display());
}

::Window currentFocus()
{
    ::Window focused = 0;
    int revertTo = 0;
    juce::X11Symbols::getInstance()->xGetInputFocus (display(), &focused, &revertTo);
    return focused;
}

::Window parentOf (::Window window)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;

    if (juce::X11Symbols::getInstance()->xQueryTree (display(), window, &root, &parent, &children, &numChildren) == 0)
        return 0;

    if (children != nullptr)
        juce::X11Symbols::getInstance()->xFree (children);

    return parent == root ? 0 : parent;
}

bool isWithin (::Window window, ::Window ancestor)
{
    for (; window != 0; window = parentOf (window))
        if (window == ancestor)
            return true;

    return false;
}

// The window the host made around the editor, for when the one that held the focus has gone.
::Window topLevelAround (::Window window)
{
    for (auto parent = parentOf (window); parent != 0; parent = parentOf (window))
        window = parent;

    return window;
}

// The editor's window or a window of this plug-in's own, such as an open menu, or nowhere: the
// focus is left where the user put it anywhere else.
bool isOursOrNowhere (::Window focused)
{
    if (focused == None || focused == PointerRoot || focused == rootWindow())
        return true;

    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (isWithin (focused, reinterpret_cast<::Window> (juce::ComponentPeer::getPeer (i)->getNativeHandle())))
            return true;

    return false;
}

bool isViewable (::Window window)
{
    if (window == PointerRoot)
        return true;

    XWindowAttributes attributes {};
    return juce::X11Symbols::getInstance()->xGetWindowAttributes (display(), window, &attributes) != 0
        && attributes.map_state == IsViewable;
}
} // namespace

void HostKeyboardFocus::rememberHolder()
{
    if (display() == nullptr)
        return;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto focused = currentFocus();
    const auto own = windowOf (editor);

    // The root is where the focus falls when a window of ours that held it closes.
    if (focused != None && focused != rootWindow() && (own == 0 || focused == PointerRoot || ! isWithin (focused, own)))
        holder = focused;
}

void HostKeyboardFocus::handBack()
{
    const auto own = windowOf (editor);

    if (display() == nullptr || own == 0)
        return;

    juce::XWindowSystemUtilities::ScopedXLock lock;

    if (! isOursOrNowhere (currentFocus()))
        return;

    const auto target = holder != 0 && isViewable (holder) ? holder : topLevelAround (own);

    if (target == own)
        return;

    juce::X11Symbols::getInstance()->xSetInputFocus (display(), target, target == PointerRoot ? RevertToPointerRoot : RevertToParent, CurrentTime);
    juce::X11Symbols::getInstance()->xFlush (display());
}

#else

void HostKeyboardFocus::rememberHolder() {}
void HostKeyboardFocus::handBack() {}

#endif

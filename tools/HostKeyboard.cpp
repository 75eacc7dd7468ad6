#include "HostKeyboard.h"

#include "EditorWindow.h"
#include "HostError.h"
#include "XDisplayConnection.h"

#include <X11/Xatom.h>
#include <unistd.h>

namespace
{
constexpr double mapTimeoutSeconds = 5.0;
constexpr double mapPollSeconds = 0.01;

// The host hands the plug-in a window of its own inside the top-level one (the window the host-side
// editor embeds the view in); what lies inside that window is the plug-in's.
constexpr int pluginDepth = 1;
} // namespace

HostKeyboard::HostKeyboard (void* topLevelHandle)
    : display (std::make_unique<XDisplayConnection>()),
      topLevel (XDisplayConnection::windowOf (topLevelHandle))
{
    waitUntilViewable();

    // Outside the visible area, so it never lies under the pointer and the keys are reported to it
    // rather than to a window the pointer is in.
    XSetWindowAttributes attributes {};
    attributes.event_mask = KeyPressMask;
    focusWindow = XCreateWindow (display->get(), topLevel, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attributes);
    XSelectInput (display->get(), topLevel, KeyPressMask);
    XMapWindow (display->get(), focusWindow);
    XSetInputFocus (display->get(), focusWindow, RevertToParent, CurrentTime);
    XSync (display->get(), False);
}

HostKeyboard::~HostKeyboard()
{
    XDestroyWindow (display->get(), focusWindow);
    XSync (display->get(), False);
}

void HostKeyboard::waitUntilViewable() const
{
    for (double waited = 0.0;; waited += mapPollSeconds)
    {
        if (isViewable (topLevel))
            return;

        if (waited > mapTimeoutSeconds)
            throw HostError ("the editor's window did not appear on the X server");

        EditorWindow::runMessageLoopFor (mapPollSeconds);
    }
}

void HostKeyboard::watchPluginWindows()
{
    watchBelow (topLevel, 0);
    watchMenus();
    XSync (display->get(), False);
}

// A menu the plug-in opens is a window of its own on the screen, which takes the keys while it is open.
void HostKeyboard::watchMenus()
{
    for (const auto window : childrenOf (DefaultRootWindow (display->get())))
    {
        if (window == topLevel || ! isViewable (window) || processOf (window) != static_cast<unsigned long> (getpid()))
            continue;

        XSelectInput (display->get(), window, KeyPressMask);
        pluginWindows.insert (window);
    }
}

std::vector<unsigned long> HostKeyboard::childrenOf (unsigned long window) const
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;

    if (XQueryTree (display->get(), window, &root, &parent, &children, &numChildren) == 0)
        return {};

    std::vector<unsigned long> found (children, children + numChildren);

    if (children != nullptr)
        XFree (children);

    return found;
}

bool HostKeyboard::isViewable (unsigned long window) const
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display->get(), window, &attributes) != 0 && attributes.map_state == IsViewable;
}

unsigned long HostKeyboard::processOf (unsigned long window) const
{
    const auto property = XInternAtom (display->get(), "_NET_WM_PID", True);
    Atom type = None;
    int format = 0;
    unsigned long numItems = 0, bytesLeft = 0;
    unsigned char* data = nullptr;
    unsigned long process = 0;

    if (property != None
        && XGetWindowProperty (display->get(), window, property, 0, 1, False, XA_CARDINAL, &type, &format, &numItems, &bytesLeft, &data) == Success
        && data != nullptr && format == 32 && numItems == 1)
        process = *reinterpret_cast<unsigned long*> (data);

    if (data != nullptr)
        XFree (data);

    return process;
}

void HostKeyboard::watchBelow (unsigned long window, int depth)
{
    for (const auto child : childrenOf (window))
    {
        if (child == focusWindow)
            continue;

        XSelectInput (display->get(), child, KeyPressMask);

        if (depth >= pluginDepth)
            pluginWindows.insert (child);

        watchBelow (child, depth + 1);
    }
}

HostKeyboard::Presses HostKeyboard::takePresses()
{
    Presses presses;

    while (XPending (display->get()) > 0)
    {
        XEvent event {};
        XNextEvent (display->get(), &event);

        if (event.type != KeyPress)
            continue;

        if (pluginWindows.count (event.xkey.window) > 0)
            ++presses.plugin;
        else
            ++presses.host;
    }

    return presses;
}

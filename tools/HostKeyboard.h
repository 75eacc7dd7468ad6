#pragma once

#include <memory>
#include <set>
#include <vector>

class XDisplayConnection;

// The keyboard of the host's window around an editor, held as toolkits hold it: a small window of
// its own inside the top-level window takes the X input focus, so the keys typed reach the host's
// shortcuts wherever the pointer is, until something else takes the focus. It counts the key
// presses that reach it, and those that reach the plug-in's windows inside instead.
class HostKeyboard
{
public:
    struct Presses
    {
        int host = 0;
        int plugin = 0;
    };

    // Takes the focus once the top-level window can hold it. Throws HostError when it cannot.
    explicit HostKeyboard (void* topLevelHandle);
    ~HostKeyboard();

    // Counts the keys that reach any window the plug-in has made by now: inside the top-level one, and
    // its menus.
    void watchPluginWindows();

    // The presses counted since the last call.
    Presses takePresses();

private:
    void waitUntilViewable() const;
    void watchBelow (unsigned long window, int depth);
    void watchMenus();
    std::vector<unsigned long> childrenOf (unsigned long window) const;
    bool isViewable (unsigned long window) const;
    unsigned long processOf (unsigned long window) const;

    // Kept apart from the header, as X's own headers clash with the framework's.
    std::unique_ptr<XDisplayConnection> display;
    unsigned long topLevel;
    unsigned long focusWindow = 0;
    std::set<unsigned long> pluginWindows;

    HostKeyboard (const HostKeyboard&) = delete;
    HostKeyboard& operator= (const HostKeyboard&) = delete;
};

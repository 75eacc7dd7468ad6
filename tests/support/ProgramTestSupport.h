#pragma once

#include "support/HostTestSupport.h"

// Before X11's headers, whose macros clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <sys/types.h>

#include <chrono>
#include <map>
#include <thread>

// Programs that run beside a test: a JACK server of their own and the windows they open.
namespace host_test
{
using Environment = std::map<juce::String, juce::String>;

// A program run with settings of its own in its environment and its output kept in a file, stopped
// when the test ends.
class RunningProgram
{
public:
    RunningProgram (const juce::StringArray& command, const Environment& environment, const juce::File& log);
    ~RunningProgram();

    // The exit status once the program has ended by itself within the time, or -1.
    int waitForExit (double seconds);

    // The exit status of the program stopped with this signal (128 + the signal if it did not
    // handle it), or -1 if it had already been stopped.
    int stop (int signalNumber);

private:
    pid_t pid = -1;
};

template <typename Condition>
bool becomesTrueWithin (double seconds, Condition&& condition)
{
    for (const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0; juce::Time::getMillisecondCounterHiRes() < end;)
    {
        if (condition())
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }

    return false;
}

// A JACK server on the dummy backend under a name of its own, so that tests run side by side never meet.
class DummyJackServer
{
public:
    explicit DummyJackServer (const ScratchFolder& scratch);
    ~DummyJackServer();

    Environment clientEnvironment() const;

    // jack_lsp -p: each port's name, then its properties ("input", "output", "physical" ...).
    std::map<juce::String, juce::String> ports() const;

private:
    const juce::String name;
    RunningProgram server;
};

// An X server of its own, so that no window of a test run beside covers or shares a title with
// the one looked for.
class PrivateDisplay
{
public:
    explicit PrivateDisplay (const ScratchFolder& scratch);
    ~PrivateDisplay();

    // ":N" once the server takes clients, empty if it has not within the time.
    juce::String waitForName (double seconds) const;

    // How many clients have connected since the server started.
    int clientsConnected() const;

private:
    const juce::File log;
    RunningProgram server;
};

int countPorts (const std::map<juce::String, juce::String>& ports, const juce::String& client, const juce::String& direction);

// The top-level window with this title, found by walking the window tree.
::Window findWindow (Display* display, ::Window parent, const char* title);
} // namespace host_test

#include "model/SavedState.h"
#include "support/EngineTestSupport.h"
#include "support/HostTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace host_test;

namespace
{
using Environment = std::map<juce::String, juce::String>;

// A program run with settings of its own in its environment and its output kept in a file, stopped
// when the test ends.
class RunningProgram
{
public:
    RunningProgram (const juce::StringArray& command, const Environment& environment, const juce::File& log)
    {
        // Everything is made before the fork: the child of a threaded process may not allocate.
        std::vector<std::string> words;
        std::vector<std::string> settings;

        for (const auto& word : command)
            words.push_back (word.toStdString());

        for (const auto& [name, value] : environment)
            settings.push_back ((name + "=" + value).toStdString());

        for (auto** setting = environ; *setting != nullptr; ++setting)
            if (environment.count (juce::String (*setting).upToFirstOccurrenceOf ("=", false, false)) == 0)
                settings.emplace_back (*setting);

        const auto arguments = pointersTo (words);
        const auto environmentPointers = pointersTo (settings);
        const auto output = open (log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

        pid = fork();

        if (pid == 0)
        {
            dup2 (output, STDOUT_FILENO);
            dup2 (output, STDERR_FILENO);
            execvpe (arguments[0], arguments.data(), environmentPointers.data());
            _exit (127);
        }

        close (output);
    }

    ~RunningProgram() { stop (SIGKILL); }

    // The exit status once the program has ended by itself within the time, or -1.
    int waitForExit (double seconds)
    {
        for (const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0; juce::Time::getMillisecondCounterHiRes() < end;)
        {
            if (int status = 0; pid > 0 && waitpid (pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }

        return -1;
    }

    void stop (int signalNumber)
    {
        if (pid <= 0)
            return;

        kill (pid, signalNumber);
        waitpid (pid, nullptr, 0);
        pid = -1;
    }

private:
    static std::vector<char*> pointersTo (std::vector<std::string>& words)
    {
        std::vector<char*> pointers;

        for (auto& word : words)
            pointers.push_back (word.data());

        pointers.push_back (nullptr);
        return pointers;
    }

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
    explicit DummyJackServer (const ScratchFolder& scratch)
        : name ("qavo-test-" + juce::Uuid().toDashedString()),
          server ({ "jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256" }, clientEnvironment(), scratch.file ("jackd.log"))
    {
    }

    ~DummyJackServer() { server.stop (SIGTERM); }

    Environment clientEnvironment() const
    {
        return { { "JACK_DEFAULT_SERVER", name }, { "JACK_NO_START_SERVER", "1" }, { "JACK_NO_AUDIO_RESERVATION", "1" } };
    }

    // jack_lsp -p: each port's name, then its properties ("input", "output", "physical" ...).
    std::map<juce::String, juce::String> ports() const
    {
        juce::StringArray command { "env" };

        for (const auto& [variable, value] : clientEnvironment())
            command.add (variable + "=" + value);

        command.addArray ({ "jack_lsp", "-p" });
        const auto listing = runCommand (command, 10);
        std::map<juce::String, juce::String> result;

        if (listing.exitCode != 0)
            return result;

        juce::String port;

        for (const auto& line : juce::StringArray::fromLines (listing.output))
        {
            if (! line.startsWithChar ('\t') && line.isNotEmpty())
                port = line;
            else if (line.trim().startsWith ("properties:"))
                result[port] = line.fromFirstOccurrenceOf ("properties:", false, false).trim();
        }

        return result;
    }

private:
    const juce::String name;
    RunningProgram server;
};

int countPorts (const std::map<juce::String, juce::String>& ports, const juce::String& client, const juce::String& direction)
{
    auto count = 0;

    for (const auto& [port, properties] : ports)
        count += port.startsWith (client + ":") && properties.contains (direction) ? 1 : 0;

    return count;
}

// The standalone program's settings, where it keeps its audio device and its state between starts.
juce::PropertiesFile settingsIn (const juce::File& home)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Qavo";
    options.filenameSuffix = ".settings";
    return juce::PropertiesFile (home.getChildFile (".config/Qavo.settings"), options);
}

juce::MemoryBlock stateWithBell (float gainDb)
{
    juce::MemoryBlock state;
    SavedState { { { engine_test::peak (1000.0f, gainDb, 1.0f) }, true } }.writeTo (state);
    return state;
}

// The top-level window with this title, found by walking the window tree.
::Window findWindow (Display* display, ::Window parent, const char* title)
{
    // JUCE names its windows in UTF-8, which XFetchName does not read.
    if (XTextProperty name {}; XGetWMName (display, parent, &name) != 0 && name.value != nullptr)
    {
        const auto matches = juce::String::fromUTF8 (reinterpret_cast<const char*> (name.value), static_cast<int> (name.nitems)) == title;
        XFree (name.value);

        if (matches)
            return parent;
    }

    ::Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    ::Window found = 0;

    if (XQueryTree (display, parent, &root, &parentOfParent, &children, &numChildren) != 0)
    {
        for (unsigned int i = 0; i < numChildren && found == 0; ++i)
            found = findWindow (display, children[i], title);

        if (children != nullptr)
            XFree (children);
    }

    return found;
}

// As a user does: the program's window draws its own title bar, whose rightmost button closes it.
void clickCloseButton (Display* display, ::Window window)
{
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, window, &attributes);

    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates (display, window, XDefaultRootWindow (display), attributes.width - 12, 12, &x, &y, &child);

    XTestFakeMotionEvent (display, -1, x, y, 0);
    XTestFakeButtonEvent (display, 1, True, 0);
    XTestFakeButtonEvent (display, 1, False, 0);
    XFlush (display);
}
} // namespace

// The program plays through JACK with two inputs and two outputs and opens its window; closed from
// its title bar, it keeps its bands in its settings for the next start. The bell it starts with
// is beyond the range, so the state it saves is the one it read and held to +18 dB, not the file's.
TEST (Standalone, PlaysOnJackOpensItsWindowAndKeepsItsBandsBetweenStarts)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "needs an X display (Xvfb)";
    ScratchFolder scratch;
    const DummyJackServer jack (scratch);
    ASSERT_TRUE (becomesTrueWithin (10.0, [&] { return ! jack.ports().empty(); })) << scratch.file ("jackd.log").loadFileAsString();

    const auto home = scratch.file ("home");
    ASSERT_TRUE (home.getChildFile (".config").createDirectory());
    {
        auto settings = settingsIn (home);
        juce::XmlElement deviceSetup ("DEVICESETUP");
        deviceSetup.setAttribute ("deviceType", "JACK");
        deviceSetup.setAttribute ("audioInputDeviceName", "system");
        deviceSetup.setAttribute ("audioOutputDeviceName", "system");
        settings.setValue ("audioSetup", &deviceSetup);
        settings.setValue ("filterState", stateWithBell (30.0f).toBase64Encoding());
        ASSERT_TRUE (settings.saveIfNeeded());
    }

    auto environment = jack.clientEnvironment();
    environment["HOME"] = home.getFullPathName();
    RunningProgram program ({ QAVO_TEST_STANDALONE }, environment, scratch.file ("standalone.log"));

    const auto programOutput = [&] { return scratch.file ("standalone.log").loadFileAsString(); };
    EXPECT_TRUE (becomesTrueWithin (20.0, [&] {
        const auto ports = jack.ports();
        return countPorts (ports, "Qavo", "input") == 2 && countPorts (ports, "Qavo", "output") == 2;
    })) << programOutput();

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    ::Window window = 0;
    EXPECT_TRUE (becomesTrueWithin (20.0, [&] { return (window = findWindow (display, XDefaultRootWindow (display), "Qavo")) != 0; })) << programOutput();

    // A window just mapped may not take a click yet: the close button is pressed again until the
    // program ends.
    auto exitStatus = -1;

    for (int press = 0; press < 6 && window != 0 && exitStatus < 0; ++press)
    {
        clickCloseButton (display, window);
        exitStatus = program.waitForExit (5.0);
    }

    XCloseDisplay (display);
    EXPECT_EQ (exitStatus, 0) << programOutput();

    juce::MemoryBlock saved;
    EXPECT_TRUE (saved.fromBase64Encoding (settingsIn (home).getValue ("filterState")));
    EXPECT_EQ (saved, stateWithBell (18.0f));
}

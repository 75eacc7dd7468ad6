/*
 * Runs background programs with fork and execvpe, each with its own environment additions and one
 * log file for both outputs, and builds on this a JACK server on the dummy backend and a private
 * Xvfb display. RunningProgram keeps the child's pid; waitForExit and stop reap the child and set
 * the pid to -1. Later calls then return -1, and the destructor's SIGKILL does nothing once a
 * wrapper has stopped its server with SIGTERM.
 */
#include "support/ProgramTestSupport.h"

#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace host_test
{
namespace
{
// The pointers aim into the strings' own buffers, so they hold only while words lives unchanged;
// the trailing null ends the array as execvpe requires.
std::vector<char*> pointersTo (std::vector<std::string>& words)
{
    std::vector<char*> pointers;

    for (auto& word : words)
        pointers.push_back (word.data());

    pointers.push_back (nullptr);
    return pointers;
}

// As a shell tells it: the exit code, or 128 + the signal that ended the program.
int exitStatusOf (int status)
{
    // A program ended by SIGKILL (9) gives 137.
    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
}
} // namespace

RunningProgram::RunningProgram (const juce::StringArray& command, const Environment& environment, const juce::File& log)
{
    // Everything is made before the fork: the child of a threaded process may not allocate.
    std::vector<std::string> words;
    std::vector<std::string> settings;

    for (const auto& word : command)
        words.push_back (word.toStdString());

    for (const auto& [name, value] : environment)
        settings.push_back ((name + "=" + value).toStdString());

    // Inherited variables are added only when the given environment does not name them, so a given
    // HOME replaces the inherited one instead of appearing beside it.
    for (auto** setting = environ; *setting != nullptr; ++setting)
        if (environment.count (juce::String (*setting).upToFirstOccurrenceOf ("=", false, false)) == 0)
            settings.emplace_back (*setting);

    const auto arguments = pointersTo (words);
    const auto environmentPointers = pointersTo (settings);
    // O_CLOEXEC closes this descriptor in the child at exec, while the copies dup2 makes on stdout
    // and stderr stay open for the program.
    const auto output = open (log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    pid = fork();

    if (pid == 0)
    {
        dup2 (output, STDOUT_FILENO);
        dup2 (output, STDERR_FILENO);
        execvpe (arguments[0], arguments.data(), environmentPointers.data());
        // Reached only when execvpe fails; 127 is the code a shell gives for a command it cannot
        // run.
        _exit (127);
    }

    close (output);
}

RunningProgram::~RunningProgram() { stop (SIGKILL); }

int RunningProgram::waitForExit (double seconds)
{
    int status = 0;

    // Polls every 100 ms without blocking. A program still running at the deadline keeps its pid,
    // so stop or the destructor can still end it.
    if (pid <= 0 || ! becomesTrueWithin (seconds, [this, &status] { return waitpid (pid, &status, WNOHANG) == pid; }))
        return -1;

    pid = -1;
    return exitStatusOf (status);
}

int RunningProgram::stop (int signalNumber)
{
    if (pid <= 0)
        return -1;

    int status = 0;
    kill (pid, signalNumber);
    waitpid (pid, &status, 0);
    pid = -1;
    return exitStatusOf (status);
}

// name is declared before server, so it is set before the server's initialiser calls
// clientEnvironment. The server therefore gets the same JACK_DEFAULT_SERVER as its clients, runs
// at 48 kHz with 256-frame periods, and logs to jackd.log.
DummyJackServer::DummyJackServer (const ScratchFolder& scratch)
    : name ("qavo-test-" + juce::Uuid().toDashedString()),
      server ({ "jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256" }, clientEnvironment(), scratch.file ("jackd.log"))
{
}

DummyJackServer::~DummyJackServer() { server.stop (SIGTERM); }

Environment DummyJackServer::clientEnvironment() const
{
    return { { "JACK_DEFAULT_SERVER", name }, { "JACK_NO_START_SERVER", "1" }, { "JACK_NO_AUDIO_RESERVATION", "1" } };
}

std::map<juce::String, juce::String> DummyJackServer::ports() const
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

    // jack_lsp -p prints each port's name flush left and its properties on an indented line, so a
    // properties line is stored under the last name seen; an empty map means jack_lsp failed.
    for (const auto& line : juce::StringArray::fromLines (listing.output))
    {
        if (! line.startsWithChar ('\t') && line.isNotEmpty())
            port = line;
        else if (line.trim().startsWith ("properties:"))
            result[port] = line.fromFirstOccurrenceOf ("properties:", false, false).trim();
    }

    return result;
}

// Xvfb picks a free display number itself and writes it, once it takes clients, to the log.
PrivateDisplay::PrivateDisplay (const ScratchFolder& scratch)
    : log (scratch.file ("xvfb.log")),
      server ({ "Xvfb", "-displayfd", "1", "-audit", "4", "-screen", "0", "1280x800x24", "-nolisten", "tcp" }, {}, log)
{
}

// Stopped as a user stops it, so that it removes its lock and socket.
PrivateDisplay::~PrivateDisplay() { server.stop (SIGTERM); }

juce::String PrivateDisplay::waitForName (double seconds) const
{
    juce::String name;

    // The log is reread every 100 ms and the last all-digit line wins, so a line "1" gives ":1".
    // -displayfd 1 makes Xvfb write that number to stdout, which is the log.
    becomesTrueWithin (seconds, [&] {
        for (const auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
            if (line.isNotEmpty() && line.containsOnly ("0123456789"))
                name = ":" + line;

        return name.isNotEmpty();
    });

    return name;
}

// Xvfb's audit writes a line for each client that connects.
int PrivateDisplay::clientsConnected() const
{
    auto count = 0;

    for (const auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
        count += line.contains ("connected from") ? 1 : 0;

    return count;
}

int countPorts (const std::map<juce::String, juce::String>& ports, const juce::String& client, const juce::String& direction)
{
    auto count = 0;

    // A port counts when its name starts with "client:" and its properties contain the direction
    // as a substring, such as "input".
    for (const auto& [port, properties] : ports)
        count += port.startsWith (client + ":") && properties.contains (direction) ? 1 : 0;

    return count;
}

::Window findWindow (Display* display, ::Window parent, const char* title)
{
    // JUCE names its windows in UTF-8, which XFetchName does not read.
    if (XTextProperty name {}; XGetWMName (display, parent, &name) != 0 && name.value != nullptr)
    {
        // The property's bytes are decoded as UTF-8 and compared with the whole title. The search
        // is depth-first and returns the first match, or 0 when none is found.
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
} // namespace host_test

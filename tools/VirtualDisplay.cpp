/*
 * Starts an Xvfb server as a child process, learns its display number through a pipe and points
 * DISPLAY at it. The destructor terminates the server and reaps it. The constructor throws if the
 * pipe, the spawn or the display number fails, and in the last case it stops the server first.
 */
#include "VirtualDisplay.h"

#include "HostError.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace
{
constexpr int startTimeoutMs = 15000;

// Xvfb picks a free display number itself and writes it to this pipe once it accepts clients.
std::string readDisplayNumber (int readEnd)
{
    std::string number;
    // Polls in 100 ms slices so the 15-second deadline is checked between them.
    const auto deadline = juce::Time::getMillisecondCounter() + startTimeoutMs;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        pollfd request { readEnd, POLLIN, 0 };

        if (poll (&request, 1, 100) <= 0)
            continue;

        char character = 0;

        // End of file or an error, as when the server exits without writing, ends the wait at once
        // with an empty result.
        if (read (readEnd, &character, 1) != 1)
            break;

        // For example, "1\n" gives "1", which becomes DISPLAY ":1".
        if (character == '\n')
            return number;

        number += character;
    }

    // A timeout gives an empty string, which the constructor treats as failure.
    return {};
}
} // namespace

VirtualDisplay::VirtualDisplay()
{
    int displayPipe[2];

    if (pipe (displayPipe) != 0)
        throw HostError ("cannot start Xvfb: no pipe");

    // Only the read end is closed on exec. The write end must stay open in the child, which writes
    // the number to it through -displayfd.
    fcntl (displayPipe[0], F_SETFD, FD_CLOEXEC);

    const auto displayFd = std::to_string (displayPipe[1]);
    // -terminate: the server also goes when its last client does, so it never outlives a crashed run.
    std::vector<std::string> arguments { "Xvfb", "-displayfd", displayFd, "-screen", "0", "1920x1200x24", "-nolisten", "tcp", "-terminate" };
    std::vector<char*> argv;

    for (auto& argument : arguments)
        argv.push_back (argument.data());

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The child's standard streams go to /dev/null, so its output stays out of this program's.
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // posix_spawnp looks Xvfb up on PATH.
    const auto spawned = posix_spawnp (&serverId, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    // The parent drops its write end so that, once the server is gone, read returns end of file
    // instead of waiting out the deadline.
    close (displayPipe[1]);

    if (spawned != 0)
    {
        close (displayPipe[0]);
        serverId = -1;
        throw HostError ("no DISPLAY is set and Xvfb could not be started (install the xvfb package)");
    }

    const auto number = readDisplayNumber (displayPipe[0]);
    close (displayPipe[0]);

    if (number.empty())
    {
        stop();
        throw HostError ("no DISPLAY is set and the Xvfb started for it did not come up");
    }

    // Overwrites any DISPLAY already set, for this process and the children it starts later.
    setenv ("DISPLAY", (":" + number).c_str(), 1);
}

VirtualDisplay::~VirtualDisplay()
{
    stop();
}

void VirtualDisplay::stop()
{
    // serverId is -1 after a failed spawn or an earlier stop, so the server is signalled and
    // reaped only once.
    if (serverId <= 0)
        return;

    kill (serverId, SIGTERM);

    // Retries when a signal interrupts waitpid, so the server is always reaped and no zombie is
    // left.
    while (waitpid (serverId, nullptr, 0) < 0 && errno == EINTR)
    {
    }

    serverId = -1;
}

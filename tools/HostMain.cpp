/*
 * Parses the arguments into a command line, prints the usage text when help was asked for, and
 * otherwise runs every step, in order, on one session of the bundle. A usage error exits with 2
 * and any other HostError with 1, each printed as one line on standard error.
 */
#include "HostCommandLine.h"
#include "HostError.h"
#include "HostSession.h"
#include "VirtualDisplay.h"
#include "WindowCapture.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <optional>

namespace
{
int runSteps (const HostCommandLine& commandLine)
{
    // DISPLAY must name a server before JUCE or the plug-in first talks to X.
    std::optional<VirtualDisplay> display;

    const auto hasDisplay = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();

    // A virtual display starts only when some step needs a window and either one was asked for or
    // DISPLAY is empty; it lives until runSteps returns.
    if (commandLine.needsWindow() && (commandLine.ownDisplay || ! hasDisplay))
        display.emplace();

    if (commandLine.needsWindow())
        WindowCapture::prepareXlib();

    // Declared after the display, so JUCE shuts down before the virtual display goes away.
    juce::ScopedJuceInitialiser_GUI juce;
    HostSession session (commandLine.bundle);

    for (const auto& step : commandLine.steps)
        session.run (step);

    session.finish();

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    try
    {
        const auto commandLine = HostCommandLine::parse (juce::StringArray (argv + 1, argc - 1));

        if (commandLine.helpRequested)
        {
            std::cout << HostCommandLine::usage() << std::endl;
            return 0;
        }

        return runSteps (commandLine);
    }
    catch (const UsageError& error)
    {
        std::cerr << "qavohost: " << error.what() << std::endl;
        return 2;
    }
    catch (const HostError& error)
    {
        std::cerr << "qavohost: " << error.what() << std::endl;
        return 1;
    }
}

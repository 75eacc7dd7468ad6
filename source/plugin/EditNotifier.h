#pragma once

#include "Clock.h"
#include "ProjectChange.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

// Tells the host that the user changed the plug-in's state, so that it offers to save the project:
// the one place that hears the project for the host, whichever editor or button made the change.
// A finished gesture, an undo, a redo and a display choice are told at once; a restore came from the
// host, so it is not told back. A wheel run's edits come in quickly while the run is open: they are told at most
// once per interval and never lost, the last once the interval has passed, when the run ends or
// when the notifier goes, whichever is first.
class EditNotifier : public ProjectListener,
                     private juce::Timer
{
public:

    static constexpr double noticeIntervalMs = 100.0;

    explicit EditNotifier (std::function<void()> tellHost, Clock clock = steadyClock);
    ~EditNotifier() override;

    EditNotifier (const EditNotifier&) = delete;
    EditNotifier& operator= (const EditNotifier&) = delete;

    void projectChanged (const ProjectChange&) override;

    void editFinished();
    void runEdited();

    // Tells a waiting edit once the interval since the run began has passed; the notifier's own
    // timer calls it while an edit waits.
    void tellDueNotice();


private:
    void timerCallback() override;
    void tell();

    static constexpr int pollMs = 10;

    std::function<void()> tellHost;
    Clock now;
    std::optional<double> untoldSince;
};

#pragma once

#include <functional>
#include <optional>

// Tells the host that the user changed the plug-in's state, so that it offers to save the project.
// A finished edit is told at once. Steps that come in quick runs, as wheel notches do, are told at
// most once per interval and never lost: the last step of a run is told once the interval has passed,
// or when the notifier goes, whichever is first.
class EditNotifier
{
public:
    using Clock = std::function<double()>; // milliseconds, steadily rising

    static constexpr double stepIntervalMs = 100.0;

    explicit EditNotifier (std::function<void()> tellHost, Clock clock = steadyClock);
    ~EditNotifier();

    EditNotifier (const EditNotifier&) = delete;
    EditNotifier& operator= (const EditNotifier&) = delete;

    void editFinished();
    void stepTaken();

    // Called regularly: tells a waiting step once the interval since the run began has passed.
    void tellDueStep();

    static double steadyClock();

private:
    void tell();

    std::function<void()> tellHost;
    Clock now;
    std::optional<double> untoldStepSince;
};

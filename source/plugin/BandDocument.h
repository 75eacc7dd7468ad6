#pragma once

#include "BandStore.h"
#include "model/BandEdit.h"
#include "model/EditHistory.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

// The one band list, with whether the equaliser is engaged: changed only by named edits on the
// message thread, each kept as a step that can be undone, designed and handed to the audio thread
// through the store, and told to the listeners.
class BandDocument
{
public:
    using Clock = std::function<double()>; // milliseconds, steadily rising

    // Wheel turns less than this far apart are one step.
    static constexpr double runGapMs = 500.0;

    struct Listener
    {
        virtual ~Listener() = default;
        virtual void documentChanged() = 0;
    };

    // How an edit joins the history: as a step of its own, as more of the gesture that made the last
    // step (a drag's later moves), or as more of a run when it follows the last step closely (a wheel
    // turn).
    enum class Step
    {
        own,
        sameGesture,
        run
    };

    explicit BandDocument (BandStore&, Clock clock = steadyClock);

    // Message thread.
    const std::vector<Band>& bands() const noexcept { return current.bands; }
    bool isEngaged() const noexcept { return current.engaged; }

    // Any thread, as hosts ask for the state to save from where they like.
    BandState getState() const;

    // False when the edit changes nothing; then nothing is kept, handed over or told.
    bool apply (const BandEdit&, Step = Step::own);

    // A state the host restores. The first one opens the project, so it is not a step unless edits
    // came before it; every later one, a preset loaded for instance, is one.
    void restore (const BandState&);

    bool undo();
    bool redo();
    const EditHistory& history() const noexcept { return steps; }

    void addListener (Listener*);
    void removeListener (Listener*);

    static double steadyClock();

private:
    bool joinsLastStep (const BandEdit&, Step) const;
    void change (BandState next);

    struct OpenStep
    {
        juce::String name;
        double lastEditMs;
    };

    BandStore& store;
    Clock now;
    BandState current;
    EditHistory steps;
    std::optional<OpenStep> openStep;
    bool restoredBefore = false;

    // Guards `current` against readers on other threads; the message thread, its only writer, reads it freely.
    juce::CriticalSection stateLock;
    juce::ListenerList<Listener> listeners;
};

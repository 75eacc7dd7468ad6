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
class BandDocument : private juce::AsyncUpdater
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
    ~BandDocument() override;

    // Message thread.
    const std::vector<Band>& bands() const noexcept { return current.bands; }
    bool isEngaged() const noexcept { return current.engaged; }

    // Any thread, as hosts ask for the state to save from where they like.
    BandState getState() const;

    // False when the edit changes nothing; then nothing is kept, handed over or told.
    bool apply (const BandEdit&, Step = Step::own);

    // A state the host restores, from any thread. The first one opens the project, so it is not a step
    // unless edits came before it; every later one, a preset loaded for instance, is one. From another
    // thread it is heard and saved at once, and taken into the document, its history and its listeners
    // on the message thread soon after.
    void restore (const BandState&);

    // Message thread: takes in a restore from another thread that is still waiting, as the message
    // loop does by itself.
    using juce::AsyncUpdater::handleUpdateNowIfNeeded;

    bool undo();
    bool redo();
    const EditHistory& history() const noexcept { return steps; }

    void addListener (Listener*);
    void removeListener (Listener*);

    static double steadyClock();

private:
    void handleAsyncUpdate() override;
    void takeRestored (const BandState&);
    bool goTo (std::optional<BandState> state);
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
    std::optional<BandState> pendingRestore; // guarded by stateLock

    // Guards `current` against readers on other threads, and a restore waiting for the message thread;
    // the message thread, the only writer of `current`, reads it freely.
    juce::CriticalSection stateLock;
    juce::ListenerList<Listener> listeners;
};

#pragma once

#include "BandStore.h"
#include "Clock.h"
#include "EditNotifier.h"
#include "ProjectChange.h"
#include "model/BandEdit.h"
#include "model/EditHistory.h"
#include "model/SavedState.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

// All that a project saves: the bands with whether the equaliser is engaged, and the display
// choices. The bands change only by gestures on the message thread: each gesture begins, takes edits
// and ends, and a gesture that leaves the bands changed is one step that can be undone. The display
// choices are chosen without a step. A host restores both at once. Every change of the bands is
// designed and handed to the audio thread through the store; every change is told to the listeners
// with why it came, and to the host unless the host made it.
class ProjectState : private juce::AsyncUpdater
{
public:
    using Gesture = EditGesture;
    using Change = ProjectChange;
    using Listener = ProjectListener;

    // Wheel notches less than this far apart are one run.
    static constexpr double runGapMs = 500.0;

    explicit ProjectState (BandStore&, Clock clock = steadyClock, std::function<void()> tellHost = [] {});
    ~ProjectState() override;

    // Message thread.
    const std::vector<Band>& bands() const noexcept { return bandState.bands; }
    bool isEngaged() const noexcept { return bandState.engaged; }
    const DisplayChoices& display() const noexcept { return displayChoices; }

    // The designs of the heard bands, as the audio thread plays them.
    Cascade designs() const;

    // Any thread, as hosts ask for the state to save from where they like.
    SavedState getState() const;

    // Opens a gesture, ending any other still open.
    void begin (const Gesture&);

    // An edit of the open gesture; false when that gesture is not the one open, or when the edit
    // changes nothing: then nothing is kept, handed over or told.
    bool edit (const Gesture&, const BandEdit&);

    // Ends the gesture the source has open, if any.
    void end (const void* source);

    // An edit that is a gesture of its own.
    bool apply (const BandEdit&, const void* source = nullptr);

    // A wheel notch: more of the run when it follows the run's last notch closely, else a new run.
    bool turn (const Gesture& run, const BandEdit&);

    // Message thread: the user's choice of how the plot shows the project; false when nothing changed.
    bool choose (const DisplayChoices&);

    // A state the host restores, from any thread. The first one opens the project, so it is not a step
    // unless edits came before it; every later one that changes the bands, a preset loaded for
    // instance, is one. From another thread it is heard and saved at once, and taken into the
    // project, its history and its listeners on the message thread soon after.
    void restore (const SavedState&);

    // Message thread: takes in a restore from another thread that is still waiting, as the message
    // loop does by itself.
    using juce::AsyncUpdater::handleUpdateNowIfNeeded;

    bool undo();
    bool redo();
    const EditHistory& history() const noexcept { return steps; }

    void addListener (Listener*);
    void removeListener (Listener*);

private:
    struct OpenGesture
    {
        Gesture gesture;
        BandState start;
        bool leftStep = false;
        double lastEditMs = 0.0;
    };

    void handleAsyncUpdate() override;
    void takeRestored (const SavedState&, bool install);
    bool goTo (std::optional<BandState> state, Change::Why);
    void showDisplay (const DisplayChoices&);
    // Hands the current bands to the audio thread, unless they are there already, and tells the listeners.
    void publish (const Change&, bool install = true);
    void tell (const Change&);

    BandStore& store;
    Clock now;

    // The message thread's own: what it edits and shows. The store holds the bands last handed to
    // the audio thread, and savedDisplay the choices last shown, for any thread to save.
    BandState bandState;
    DisplayChoices displayChoices;
    EditHistory steps;
    std::optional<OpenGesture> open;
    bool restoredBefore = false;

    // Guards what other threads read or hand over: the display choices to save, and a restore from
    // another thread on its way to the message thread.
    juce::CriticalSection sharedLock;
    DisplayChoices savedDisplay;
    std::optional<SavedState> pendingRestore;

    juce::ListenerList<Listener> listeners;
    EditNotifier hostNotifier;
};

#pragma once

#include "BandStore.h"
#include "Clock.h"
#include "model/BandEdit.h"
#include "model/EditHistory.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

// The one band list, with whether the equaliser is engaged, changed only by gestures on the message
// thread: each gesture begins, takes edits and ends, and a gesture that leaves the state changed is
// one step that can be undone. Every change is designed and handed to the audio thread through the
// store, and told to the listeners with why it came.
class BandDocument : private juce::AsyncUpdater
{
public:

    // Wheel notches less than this far apart are one run.
    static constexpr double runGapMs = 500.0;

    // What a gesture is, which is what joins its edits into one step: a drag or a wheel run on one
    // band, or an edit made at once, as a menu choice, a value box applied or a button. The source,
    // the editor making it, keeps two editors' gestures apart.
    struct Gesture
    {
        enum class Kind
        {
            single,
            drag,
            wheel
        };

        Kind kind = Kind::single;
        size_t band = 0;
        const void* source = nullptr;

        bool operator== (const Gesture&) const noexcept;
        bool operator!= (const Gesture& other) const noexcept { return ! operator== (other); }
    };

    struct Change
    {
        enum class Why
        {
            editing,   // an edit of a gesture still open
            finished,  // a gesture ended, leaving a step
            undone,
            redone,
            restored   // by the host
        };

        Why why;
        Gesture gesture; // the gesture editing or finished
    };

    struct Listener
    {
        virtual ~Listener() = default;
        virtual void documentChanged (const Change&) = 0;
    };

    explicit BandDocument (BandStore&, Clock clock = steadyClock);
    ~BandDocument() override;

    // Message thread.
    const std::vector<Band>& bands() const noexcept { return current.bands; }
    bool isEngaged() const noexcept { return current.engaged; }

    // Any thread, as hosts ask for the state to save from where they like.
    BandState getState() const;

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


private:
    struct OpenGesture
    {
        Gesture gesture;
        BandState start;
        bool leftStep = false;
        double lastEditMs = 0.0;
    };

    void handleAsyncUpdate() override;
    void takeRestored (const BandState&, bool install);
    bool goTo (std::optional<BandState> state, Change::Why);
    // Hands the current state to the audio thread, unless it is there already, and tells the listeners.
    void publish (const Change&, bool install = true);
    void tell (const Change&);

    BandStore& store;
    Clock now;

    // The message thread's own: what it edits and shows. The store holds what was last handed to the
    // audio thread, for any thread to save.
    BandState current;
    EditHistory steps;
    std::optional<OpenGesture> open;
    bool restoredBefore = false;

    // A restore from another thread, handed to the message thread.
    juce::CriticalSection pendingLock;
    std::optional<BandState> pendingRestore;

    juce::ListenerList<Listener> listeners;
};

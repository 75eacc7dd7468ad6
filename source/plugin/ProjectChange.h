#pragma once

#include <cstddef>

// What a gesture is, which is what joins its edits into one step: a drag or a wheel run on one band,
// or an edit made at once, as a menu choice, a value box applied or a button. The source, the editor
// making it, keeps two editors' gestures apart.
struct EditGesture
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

    bool operator== (const EditGesture& other) const noexcept
    {
        return kind == other.kind && band == other.band && source == other.source;
    }

    bool operator!= (const EditGesture& other) const noexcept { return ! operator== (other); }
};

// Every change of the project, with why it came: whoever listens hears each kind through this one door.
struct ProjectChange
{
    enum class Why
    {
        editing,       // an edit of a gesture still open
        finished,      // a gesture ended, leaving a step
        undone,
        redone,
        restored,      // by the host: the bands and the display choices
        displayChosen  // by the user: no step of the history
    };

    Why why;
    EditGesture gesture; // the gesture editing or finished

    bool changesBands() const noexcept { return why != Why::displayChosen && why != Why::finished; }
    bool changesDisplay() const noexcept { return why == Why::displayChosen || why == Why::restored; }
};

struct ProjectListener
{
    virtual ~ProjectListener() = default;
    virtual void projectChanged (const ProjectChange&) = 0;
};

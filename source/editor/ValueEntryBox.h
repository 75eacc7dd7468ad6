#pragma once

#include "model/Band.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A small box of fields in which a band's frequency, gain, Q and placement are typed (a cut has a
// slope field in place of the gain field, and on a mono bus, where a placement means nothing, there is
// no placement field).
// Return applies it, Escape dismisses it. Nothing is applied while a field cannot be read: that
// field is marked, and the fields that read show the value they stand for, held to what a band can
// have. The box takes the keyboard as soon as it is shown.
class ValueEntryBox : public juce::Component
{
public:
    enum class Field
    {
        frequency,
        gain,
        slope,
        q,
        placement
    };

    explicit ValueEntryBox (const Band&, bool offersPlacement = true);
    ~ValueEntryBox() override;

    // Given the band with the typed values; the box may be deleted from inside either call.
    std::function<void (const Band&)> onApply;
    std::function<void()> onDismiss;

    // Calls onApply and gives true when every field reads; otherwise marks the fields that do not.
    bool applyIfReadable();

    // Beside the node, clear of its labels, on whichever side fits, and kept inside the area.
    void placeBeside (juce::Point<float> node, juce::Rectangle<int> area);

    // Nothing for a field this band does not have.
    juce::TextEditor* field (Field);
    bool isMarked (Field) const;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void inputAttemptWhenModal() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    struct Entry;

    Entry* entryFor (Field) const;
    void takeKeyboardFocusWhenShown();

    Band band;
    std::vector<std::unique_ptr<Entry>> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueEntryBox)
};

/*
 * Builds a box with one labelled text field per value the band has, each field tied to how that
 * value is read from and written to a band and to text. Reading the fields works on a copy of the
 * band, and onApply gets the copy only when every field reads. Return, Escape and presses outside
 * the box while it is modal drive that path. The box sizes itself to its rows when it is made, and
 * resized lays the fields out in the order they were added.
 */
#include "ValueEntryBox.h"

#include "NodeFootprint.h"
#include "ValueText.h"
#include "look/Palette.h"
#include "look/Fonts.h"

namespace
{
constexpr int padding = 8;
constexpr int rowHeight = 24;
constexpr int rowGap = 6;
constexpr int labelWidth = 62;
constexpr int fieldWidth = 84;
constexpr float cornerSize = 4.0f;

juce::Font labelFont()
{
    return SK::font (12.0f);
}

// The default face: where the named one is missing, a text editor places the fallback's glyphs by
// the missing face's measures and cuts off their tops.
juce::Font fieldFont()
{
    return juce::FontOptions (13.0f);
}
// The box holds every value as a float; a slope or a placement is a whole number of them.
template <std::optional<juce::int32> (*read) (const juce::String&)>
std::optional<float> readWhole (const juce::String& text)
{
    if (const auto value = read (text))
        return static_cast<float> (*value);

    return std::nullopt;
}

template <juce::String (*write) (juce::int32)>
juce::String writeWhole (float value)
{
    return write (juce::roundToInt (value));
}
} // namespace

// Captureless lambdas convert to these plain function pointers, so each entry carries its band
// accessors and text conversions without owning any state.
struct ValueEntryBox::Entry
{
    using Reader = std::optional<float> (*) (const juce::String&);
    using Writer = juce::String (*) (float);
    using Getter = float (*) (const Band&);
    using Setter = void (*) (Band&, float);

    Entry (Field fieldToShow, const char* labelText, Getter getValue, Setter setValue, Reader readText, Writer writeText)
        : which (fieldToShow), label (labelText), get (getValue), set (setValue), read (readText), write (writeText)
    {
    }

    // Text left as it was shown keeps the exact value it stands for, which its rounded text would not.
    std::optional<float> reading() const
    {
        // Comparing to the text last written tells an untouched field from an edited one.
        if (editor.getText() == shownText)
            return shownValue;

        return read (editor.getText());
    }

    void show (float newValue)
    {
        shownValue = newValue;
        shownText = write (newValue);
        // false sends no change message, so showing a value does not count as an edit.
        editor.setText (shownText, false);
    }

    Field which;
    juce::String label;
    Getter get;
    Setter set;
    Reader read;
    Writer write;
    juce::TextEditor editor;
    juce::String shownText;
    float shownValue = 0.0f;
    bool marked = false;
};

ValueEntryBox::ValueEntryBox (const Band& bandToEdit, bool offersPlacement)
    : band (bandToEdit)
{
    entries.push_back (std::make_unique<Entry> (
        Field::frequency, "Freq", [] (const Band& b) { return b.frequencyHz; }, [] (Band& b, float v) { b.frequencyHz = v; },
        ValueText::readFrequency, ValueText::frequency));

    if (band.usesGain())
        entries.push_back (std::make_unique<Entry> (
            Field::gain, "Gain", [] (const Band& b) { return b.gainDb; }, [] (Band& b, float v) { b.gainDb = v; },
            ValueText::readGain, ValueText::gain));

    // A slope is held as a whole number; the setter rounds the float the box works in.
    if (band.usesSlope())
        entries.push_back (std::make_unique<Entry> (
            Field::slope, "Slope", [] (const Band& b) { return static_cast<float> (b.slopeDbPerOctave); },
            [] (Band& b, float v) { b.slopeDbPerOctave = juce::roundToInt (v); },
            readWhole<ValueText::readSlope>, writeWhole<ValueText::slope>));

    entries.push_back (std::make_unique<Entry> (
        Field::q, "Q", [] (const Band& b) { return b.q; }, [] (Band& b, float v) { b.q = v; }, ValueText::readQ, ValueText::q));

    if (offersPlacement)
        entries.push_back (std::make_unique<Entry> (
            Field::placement, "Placement", [] (const Band& b) { return static_cast<float> (b.placement); },
            [] (Band& b, float v) { b.placement = juce::roundToInt (v); }, readWhole<ValueText::readPlacement>,
            writeWhole<ValueText::placement>));

    for (auto& entry : entries)
    {
        auto& editor = entry->editor;
        editor.setFont (fieldFont());
        editor.setSelectAllWhenFocused (true);
        // Return and Escape belong to the box, whichever field has the keyboard.
        editor.setEscapeAndReturnKeysConsumed (false);
        entry->show (entry->get (band));
        addAndMakeVisible (editor);
    }

    // Makes Tab move between the box's own fields.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    const auto rows = static_cast<int> (entries.size());
    // With frequency and Q only, this is 16 + 62 + 84 = 162 wide and 16 + 48 + 6 = 70 high;
    // resized fills exactly these rows.
    setSize (2 * padding + labelWidth + fieldWidth, 2 * padding + rows * rowHeight + (rows - 1) * rowGap);
}

ValueEntryBox::~ValueEntryBox() = default;

bool ValueEntryBox::applyIfReadable()
{
    // Changes go into a copy: nothing reaches onApply unless every field reads.
    auto edited = band;
    auto allRead = true;

    for (auto& entry : entries)
    {
        const auto value = entry->reading();
        // Every field is read even after one fails, so each unreadable field is marked in the same
        // pass.
        entry->marked = ! value.has_value();

        if (value.has_value())
        {
            // Writing back the value read shows it as held to the band's range, so an out-of-range
            // typed value shows its limit.
            entry->show (*value);
            entry->set (edited, *value);
        }

        allRead = allRead && value.has_value();
    }

    // The marks are drawn in paintOverChildren, so they need a repaint whenever they change.
    repaint();

    if (! allRead)
        return false;

    // onApply may delete the box, so nothing after it touches a member.
    if (onApply != nullptr)
        onApply (edited);

    return true;
}

void ValueEntryBox::placeBeside (juce::Point<float> node, juce::Rectangle<int> area)
{
    const auto width = static_cast<float> (getWidth());
    auto x = node.x + NodeFootprint::valueBoxGap;

    // Falls back to the node's left side when the right would run past the area, e.g. a node at x
    // 300 with the area ending at 400 and a width of 162.
    if (x + width > static_cast<float> (area.getRight()))
        x = node.x - NodeFootprint::valueBoxGap - width;

    const auto y = node.y - static_cast<float> (getHeight()) / 2.0f;
    // Still kept inside the area when neither side fits.
    setBounds (getLocalBounds().withPosition (juce::roundToInt (x), juce::roundToInt (y)).constrainedWithin (area));
}

juce::TextEditor* ValueEntryBox::field (Field which)
{
    auto* entry = entryFor (which);
    return entry != nullptr ? &entry->editor : nullptr;
}

bool ValueEntryBox::isMarked (Field which) const
{
    const auto* entry = entryFor (which);
    return entry != nullptr && entry->marked;
}

ValueEntryBox::Entry* ValueEntryBox::entryFor (Field which) const
{
    for (const auto& entry : entries)
        if (entry->which == which)
            return entry.get();

    return nullptr;
}

void ValueEntryBox::paint (juce::Graphics& g)
{
    const auto box = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (SK::surfaceRaised);
    g.fillRoundedRectangle (box, cornerSize);
    g.setColour (SK::border);
    g.drawRoundedRectangle (box, cornerSize, 1.0f);

    g.setColour (SK::text);
    g.setFont (labelFont());

    for (const auto& entry : entries)
        g.drawText (entry->label, entry->editor.getBounds().withX (padding).withWidth (labelWidth), juce::Justification::centredLeft,
                    false);
}

// Over the field's own outline, which the look draws the same for every field.
void ValueEntryBox::paintOverChildren (juce::Graphics& g)
{
    g.setColour (SK::warning);

    for (const auto& entry : entries)
        if (entry->marked)
            g.drawRoundedRectangle (entry->editor.getBounds().toFloat().reduced (0.5f), cornerSize, 1.5f);
}

void ValueEntryBox::resized()
{
    auto rows = getLocalBounds().reduced (padding);

    for (auto& entry : entries)
    {
        entry->editor.setBounds (rows.removeFromTop (rowHeight).withTrimmedLeft (labelWidth));
        rows.removeFromTop (rowGap);
    }
}

bool ValueEntryBox::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        applyIfReadable();
        // Return is consumed even when a field fails to read, so it does not reach any other
        // component.
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        if (onDismiss != nullptr)
            onDismiss();

        return true;
    }

    return false;
}

// A press outside the box, while it is modal, applies it; it stays open while a field does not read.
// Only after the press: a box that closed at once would let the press act where it landed.
void ValueEntryBox::inputAttemptWhenModal()
{
    // The box can be deleted before the call runs; the SafePointer is then null and nothing is
    // applied.
    juce::MessageManager::callAsync ([box = juce::Component::SafePointer<ValueEntryBox> (this)]
                                     {
                                         if (box != nullptr)
                                             box->applyIfReadable();
                                     });
}

void ValueEntryBox::visibilityChanged()
{
    takeKeyboardFocusWhenShown();
}

void ValueEntryBox::parentHierarchyChanged()
{
    takeKeyboardFocusWhenShown();
}

void ValueEntryBox::takeKeyboardFocusWhenShown()
{
    // The frequency entry is always added first, so front() exists; a field already holding the
    // keyboard keeps it.
    if (isShowing() && ! hasKeyboardFocus (true))
        entries.front()->editor.grabKeyboardFocus();
}

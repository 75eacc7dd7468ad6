#pragma once

#include "BandState.h"

#include <optional>

// One change the user makes to the bands or to whether they are heard, with the name the undo and
// redo buttons give it. Applied, it keeps the rules every change follows: values held to the band
// range, no band added past maxBands, and the equaliser engaged by any change that leaves bands to hear. Bands are counted from
// zero here and from one in the names.
class BandEdit
{
public:
    static BandEdit add (const Band& band);
    static BandEdit move (size_t index, float frequencyHz, float gainDb);
    static BandEdit setQ (size_t index, float q);
    // Frequency, gain, Q, slope and placement at once, as typed; a cut keeps its gain, a band without
    // a slope, or given none, its slope, and a band given no placement, or one that does not exist,
    // its placement.
    static BandEdit setValues (size_t index, float frequencyHz, float gainDb, float q,
                               std::optional<juce::int32> slopeDbPerOctave = std::nullopt,
                               std::optional<juce::int32> placement = std::nullopt);
    static BandEdit setShape (size_t index, juce::int32 shape);
    // Only a cut has a slope to set.
    static BandEdit setSlope (size_t index, juce::int32 slopeDbPerOctave);
    // A placement that does not exist changes nothing.
    static BandEdit setPlacement (size_t index, juce::int32 placement);
    static BandEdit switchOn (size_t index, bool on);
    static BandEdit remove (size_t index);
    static BandEdit clear();
    static BandEdit engage (bool shouldBeEngaged);
    static BandEdit replace (const BandState& state);
    static constexpr const char* replaceName = "load a preset";

    // The state after the edit; nothing when it would change nothing, as for a band the list no
    // longer has.
    std::optional<BandState> appliedTo (const BandState& state) const;

    // "move band 2"
    const juce::String& name() const noexcept { return stepName; }

private:
    enum class Kind
    {
        add,
        move,
        setQ,
        setValues,
        setShape,
        setSlope,
        setPlacement,
        switchOn,
        remove,
        clear,
        engage,
        replace
    };

    BandEdit (Kind, juce::String name);
    BandEdit (Kind, size_t index, juce::String name);

    bool changeBands (std::vector<Band>& bands) const;

    Kind kind;
    size_t index = 0;
    Band band;
    std::optional<juce::int32> slope;
    std::optional<juce::int32> placement;
    bool flag = false;
    BandState state;
    juce::String stepName;
};

/*
 * Builds each kind of band edit as a value holding only the fields its kind reads, named for the
 * undo and redo buttons, and applies it to a state. appliedTo starts from a copy of the state, or
 * from the preset for a replace, lets changeBands change the list and then sets the engaged flag.
 * An edit that would leave the state as it was yields nothing. changeBands holds each incoming
 * value to the band range and changes nothing for an index past the end of the list.
 */
#include "BandEdit.h"
#include "BandRange.h"

namespace
{
// Counts from one for the user: index 0 is named "band 1".
juce::String bandName (size_t index)
{
    return "band " + juce::String (index + 1);
}
} // namespace

BandEdit::BandEdit (Kind k, juce::String name) : kind (k), stepName (std::move (name)) {}

BandEdit::BandEdit (Kind k, size_t bandIndex, juce::String name) : kind (k), index (bandIndex), stepName (std::move (name)) {}

BandEdit BandEdit::add (const Band& band)
{
    BandEdit edit (Kind::add, "add a band");
    edit.band = band;
    return edit;
}

// Only frequency and gain are set; the rest of the band field keeps Band's defaults and is not
// read for a move.
BandEdit BandEdit::move (size_t index, float frequencyHz, float gainDb)
{
    BandEdit edit (Kind::move, index, "move " + bandName (index));
    edit.band.frequencyHz = frequencyHz;
    edit.band.gainDb = gainDb;
    return edit;
}

BandEdit BandEdit::setQ (size_t index, float q)
{
    BandEdit edit (Kind::setQ, index, "change the Q of " + bandName (index));
    edit.band.q = q;
    return edit;
}

BandEdit BandEdit::setValues (size_t index, float frequencyHz, float gainDb, float q, std::optional<juce::int32> slopeDbPerOctave,
                             std::optional<juce::int32> placement)
{
    BandEdit edit (Kind::setValues, index, "set the values of " + bandName (index));
    edit.band.frequencyHz = frequencyHz;
    edit.band.gainDb = gainDb;
    edit.band.q = q;
    edit.slope = slopeDbPerOctave;
    edit.placement = placement;
    return edit;
}

BandEdit BandEdit::setShape (size_t index, juce::int32 shape)
{
    BandEdit edit (Kind::setShape, index, "change the shape of " + bandName (index));
    edit.band.shape = shape;
    return edit;
}

BandEdit BandEdit::setSlope (size_t index, juce::int32 slopeDbPerOctave)
{
    BandEdit edit (Kind::setSlope, index, "change the slope of " + bandName (index));
    edit.slope = slopeDbPerOctave;
    return edit;
}

BandEdit BandEdit::setPlacement (size_t index, juce::int32 placement)
{
    BandEdit edit (Kind::setPlacement, index, "change the placement of " + bandName (index));
    edit.placement = placement;
    return edit;
}

BandEdit BandEdit::switchOn (size_t index, bool on)
{
    BandEdit edit (Kind::switchOn, index, (on ? "switch on " : "switch off ") + bandName (index));
    edit.flag = on;
    return edit;
}

BandEdit BandEdit::remove (size_t index)
{
    return { Kind::remove, index, "remove " + bandName (index) };
}

BandEdit BandEdit::clear()
{
    return { Kind::clear, "clear the bands" };
}

BandEdit BandEdit::engage (bool shouldBeEngaged)
{
    BandEdit edit (Kind::engage, shouldBeEngaged ? "bring the equaliser back in" : "bypass the equaliser");
    edit.flag = shouldBeEngaged;
    return edit;
}

// The preset is taken as given: appliedTo neither holds its values nor sets its engaged flag.
BandEdit BandEdit::replace (const BandState& state)
{
    BandEdit edit (Kind::replace, replaceName);
    edit.state = state;
    return edit;
}

std::optional<BandState> BandEdit::appliedTo (const BandState& before) const
{
    // A replace starts from the preset, every other kind from the current state.
    auto after = kind == Kind::replace ? state : before;

    if (kind != Kind::replace)
    {
        // An edit that cannot happen, such as one for a band past the end or an add past maxBands,
        // changes nothing.
        if (! changeBands (after.bands))
            return std::nullopt;

        // The engaged flag's one rule: bands are heard after any change but a bypass, while there are any.
        after.engaged = ! after.bands.empty() && ! (kind == Kind::engage && ! flag);
    }

    // Comparing with the state before also catches an edit that sets a value already there, such
    // as moving a band to where it already is.
    if (after == before)
        return std::nullopt;

    return after;
}

bool BandEdit::changeBands (std::vector<Band>& bands) const
{
    if (kind == Kind::add)
    {
        // An add fails past maxBands, or for a band BandRange::held turns away for a value that is
        // not finite or an unknown shape or placement.
        const auto kept = bands.size() < maxBands ? BandRange::held (band) : std::nullopt;

        if (kept.has_value())
            bands.push_back (*kept);

        return kept.has_value();
    }

    if (kind == Kind::clear)
        bands.clear();

    // clear and engage act on the list as a whole and need no index; engage leaves the bands
    // alone, and appliedTo sets the flag.
    if (kind == Kind::clear || kind == Kind::engage)
        return true;

    // An index taken from a list that has since shrunk lands here, and the edit changes nothing.
    if (index >= bands.size())
        return false;

    auto& target = bands[index];

    switch (kind)
    {
        case Kind::move:
        case Kind::setValues:
            target.frequencyHz = BandRange::frequencyHz.hold (band.frequencyHz);

            // A cut's filter has no gain: it stays on the 0 dB line and keeps the gain it had.
            if (target.usesGain())
                target.gainDb = BandRange::gainDb.hold (band.gainDb);

            if (kind == Kind::setValues)
                target.q = BandRange::q.hold (band.q);

            // move and setValues fall through so that a slope and placement given to setValues are
            // applied too; a move carries neither, so the later steps leave its band as it was.
            [[fallthrough]];
        case Kind::setPlacement:
            // A placement value that does not exist is passed over rather than failing the edit.
            if (placement.has_value() && BandPlacement::find (*placement) != nullptr)
                target.placement = *placement;

            [[fallthrough]];
        case Kind::setSlope:
            // The slope is stored only for a cut, snapped to the nearest offered slope: 30 lies 6
            // from both 24 and 36, and the tie goes to 24.
            if (slope.has_value() && target.usesSlope())
                target.slopeDbPerOctave = BandRange::holdSlope (*slope);

            break;
        case Kind::setQ:
            target.q = BandRange::q.hold (band.q);
            break;
        case Kind::setShape:
            // The shape is stored as given, without checking it against the known shapes.
            target.shape = band.shape;
            break;
        case Kind::switchOn:
            target.enabled = flag;
            break;
        case Kind::remove:
            // Erasing moves every later band down one place, so their indices and names change.
            bands.erase (bands.begin() + static_cast<std::ptrdiff_t> (index));
            break;
        case Kind::add:
        case Kind::clear:
        case Kind::engage:
        // These kinds are handled before the switch, or for a replace never reach changeBands.
        case Kind::replace:
            break;
    }

    return true;
}

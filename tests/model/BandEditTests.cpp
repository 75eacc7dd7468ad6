/*
 * Checks BandEdit against a table of cases. Each case applies one edit to a starting BandState and
 * compares the result with the expected state, or with nullopt when the edit changes nothing, and
 * compares the edit's step name. The helpers copy the two constant bands with one field changed,
 * so each case reads as a difference from them. PrintTo lets gtest show a whole BandState when a
 * comparison fails.
 */
#include "model/BandEdit.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The cases derive every band from these two; the bell's 1000 Hz, 6 dB and Q 1 are what the "as it
// is" edits repeat.
const Band bell { 1000.0f, 6.0f, 1.0f, Band::Bell, true };
const Band cut { 80.0f, 4.0f, 0.71f, Band::LowCut, true };

// Takes the band by value, so the constants are never changed.
Band with (Band band, float frequencyHz, float gainDb, float q)
{
    band.frequencyHz = frequencyHz;
    band.gainDb = gainDb;
    band.q = q;
    return band;
}

Band switchedOff (Band band)
{
    band.enabled = false;
    return band;
}

Band ofShape (Band band, juce::int32 shape)
{
    band.shape = shape;
    return band;
}

Band ofSlope (Band band, juce::int32 slopeDbPerOctave)
{
    band.slopeDbPerOctave = slopeDbPerOctave;
    return band;
}

Band placedOn (Band band, juce::int32 placement)
{
    band.placement = placement;
    return band;
}
} // namespace

// gtest calls this by name for a BandState in failure messages, printing every field of every
// band.
void PrintTo (const BandState& state, std::ostream* out)
{
    *out << (state.engaged ? "engaged:" : "not engaged:");

    for (const auto& band : state.bands)
        *out << " [" << band.frequencyHz << " Hz " << band.gainDb << " dB Q " << band.q << " shape " << band.shape << " slope " << band.slopeDbPerOctave << " placement " << band.placement << (band.enabled ? "" : " off") << "]";
}

// One row: the trace name, the state edited, the edit, the expected result, and the expected step
// name.
struct EditCase
{
    const char* name;
    BandState before;
    BandEdit edit;
    std::optional<BandState> after; // nothing: the edit changes nothing
    const char* stepName;
};

// Every edit holds its values to the band range and leaves the equaliser engaged exactly while there
// are bands to hear, unless it bypasses; an edit that would change nothing is none.
TEST (BandEdit, EachEditKeepsTheRangeAndTheEngagedRuleAndNamesItsStep)
{
    // engaged and disengaged hold the same bell and cut; off has no bands and is not engaged.
    const BandState engaged { { bell, cut }, true }, disengaged { { bell, cut }, false }, off { {}, false };
    // oneShort is one bell short of maxBands, and full adds the cut, so it holds exactly maxBands.
    const BandState oneShort { std::vector<Band> (maxBands - 1, bell), true };
    auto fullBands = oneShort.bands;
    fullBands.push_back (cut);
    const BandState full { fullBands, true };

    // Worked holds from the rows: an added 5 Hz, 40 dB, Q 0 bell becomes 20 Hz, 18 dB, Q 0.1; a
    // move to 1e6 Hz and -100 dB lands at 20 kHz and -18 dB; Q 50 becomes 10; a slope of 100
    // becomes 48; placement 7 is refused. Band indices count from 0, but step names count from 1.
    const EditCase cases[] = {
        { "add to an empty list engages", off, BandEdit::add (bell), BandState { { bell }, true }, "add a band" },
        { "add holds the values", engaged, BandEdit::add (with (bell, 5.0f, 40.0f, 0.0f)),
          BandState { { bell, cut, with (bell, 20.0f, 18.0f, 0.1f) }, true }, "add a band" },
        { "add of a band that is not a number", engaged, BandEdit::add (with (bell, std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f)), std::nullopt, "add a band" },
        { "add the last band a state holds", oneShort, BandEdit::add (cut), full, "add a band" },
        { "add past the most bands a state holds", full, BandEdit::add (cut), std::nullopt, "add a band" },
        { "move while disengaged engages", disengaged, BandEdit::move (0, 2000.0f, -3.0f),
          BandState { { with (bell, 2000.0f, -3.0f, 1.0f), cut }, true }, "move band 1" },
        { "move is held to the plot", engaged, BandEdit::move (0, 1.0e6f, -100.0f),
          BandState { { with (bell, 20000.0f, -18.0f, 1.0f), cut }, true }, "move band 1" },
        { "a cut moves only in frequency and keeps its gain", engaged, BandEdit::move (1, 120.0f, -9.0f),
          BandState { { bell, with (cut, 120.0f, 4.0f, 0.71f) }, true }, "move band 2" },
        { "a move to where it is", engaged, BandEdit::move (0, 1000.0f, 6.0f), std::nullopt, "move band 1" },
        { "a move to where it is while disengaged engages", disengaged, BandEdit::move (0, 1000.0f, 6.0f), engaged, "move band 1" },
        { "Q held to its limit", engaged, BandEdit::setQ (1, 50.0f), BandState { { bell, with (cut, 80.0f, 4.0f, 10.0f) }, true },
          "change the Q of band 2" },
        { "values typed, held to the range", disengaged, BandEdit::setValues (0, 250.0f, 30.0f, 0.01f),
          BandState { { with (bell, 250.0f, 18.0f, 0.1f), cut }, true }, "set the values of band 1" },
        { "values typed for a cut keep its gain", engaged, BandEdit::setValues (1, 60.0f, -9.0f, 2.0f),
          BandState { { bell, with (cut, 60.0f, 4.0f, 2.0f) }, true }, "set the values of band 2" },
        { "values as they are", engaged, BandEdit::setValues (0, 1000.0f, 6.0f, 1.0f), std::nullopt, "set the values of band 1" },
        { "shape", engaged, BandEdit::setShape (0, Band::LowShelf), BandState { { ofShape (bell, Band::LowShelf), cut }, true },
          "change the shape of band 1" },
        { "slope", engaged, BandEdit::setSlope (1, 36), BandState { { bell, ofSlope (cut, 36) }, true }, "change the slope of band 2" },
        { "slope held to the nearest", engaged, BandEdit::setSlope (1, 100), BandState { { bell, ofSlope (cut, 48) }, true },
          "change the slope of band 2" },
        { "slope of a bell, which has none", engaged, BandEdit::setSlope (0, 24), std::nullopt, "change the slope of band 1" },
        { "slope as it is", engaged, BandEdit::setSlope (1, 12), std::nullopt, "change the slope of band 2" },
        { "values typed for a cut with its slope", engaged, BandEdit::setValues (1, 60.0f, -9.0f, 2.0f, 24),
          BandState { { bell, ofSlope (with (cut, 60.0f, 4.0f, 2.0f), 24) }, true }, "set the values of band 2" },
        { "a shape change keeps the slope for a cut to come back to", BandState { { ofSlope (cut, 24) }, true }, BandEdit::setShape (0, Band::Bell),
          BandState { { ofSlope (ofShape (cut, Band::Bell), 24) }, true }, "change the shape of band 1" },
        { "placement", engaged, BandEdit::setPlacement (1, Band::Side), BandState { { bell, placedOn (cut, Band::Side) }, true },
          "change the placement of band 2" },
        { "placement as it is", engaged, BandEdit::setPlacement (0, Band::Stereo), std::nullopt, "change the placement of band 1" },
        { "a placement there is not", engaged, BandEdit::setPlacement (0, 7), std::nullopt, "change the placement of band 1" },
        { "values typed with a placement", engaged, BandEdit::setValues (0, 250.0f, 3.0f, 2.0f, std::nullopt, Band::Mid),
          BandState { { placedOn (with (bell, 250.0f, 3.0f, 2.0f), Band::Mid), cut }, true }, "set the values of band 1" },
        { "values typed with a placement there is not keep the band's", engaged, BandEdit::setValues (1, 60.0f, -9.0f, 2.0f, 24, 7),
          BandState { { bell, ofSlope (with (cut, 60.0f, 4.0f, 2.0f), 24) }, true }, "set the values of band 2" },
        { "values as they are but the placement", engaged, BandEdit::setValues (0, 1000.0f, 6.0f, 1.0f, std::nullopt, Band::Left),
          BandState { { placedOn (bell, Band::Left), cut }, true }, "set the values of band 1" },
        { "switch off", engaged, BandEdit::switchOn (1, false), BandState { { bell, switchedOff (cut) }, true }, "switch off band 2" },
        { "switch on", BandState { { switchedOff (bell) }, true }, BandEdit::switchOn (0, true), BandState { { bell }, true },
          "switch on band 1" },
        { "remove", engaged, BandEdit::remove (0), BandState { { cut }, true }, "remove band 1" },
        { "remove the last band turns off", BandState { { bell }, true }, BandEdit::remove (0), off, "remove band 1" },
        { "a band the list no longer has", engaged, BandEdit::remove (2), std::nullopt, "remove band 3" },
        { "a stale move", engaged, BandEdit::move (5, 100.0f, 0.0f), std::nullopt, "move band 6" },
        { "clear", disengaged, BandEdit::clear(), off, "clear the bands" },
        { "clear with nothing", off, BandEdit::clear(), std::nullopt, "clear the bands" },
        { "bypass", engaged, BandEdit::engage (false), disengaged, "bypass the equaliser" },
        { "back in", disengaged, BandEdit::engage (true), engaged, "bring the equaliser back in" },
        { "back in with no bands stays off", off, BandEdit::engage (true), std::nullopt, "bring the equaliser back in" },
        { "a restored state comes as it was saved", engaged, BandEdit::replace ({ { cut }, false }), BandState { { cut }, false },
          "load a preset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The step name is checked even for edits that change nothing, since the name does not
        // depend on the result.
        EXPECT_EQ (c.edit.appliedTo (c.before), c.after);
        EXPECT_EQ (c.edit.name(), c.stepName);
    }
}

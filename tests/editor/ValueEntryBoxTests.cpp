/*
 * Tests the pop-up box for typing a band's values. It checks what its fields show, how Return,
 * Escape and other keys are handled, which typed texts it applies, which it marks, and where it
 * places itself. The fixture builds a fresh box per case with the product's look and feel. It
 * records each band passed to onApply and counts onDismiss calls. Text is typed by setting a
 * field's text directly, and keys reach the box through the field and its parents, as in a window.
 * Pixel checks read a snapshot of the box drawn with that look.
 */
#include "editor/PictureChecks.h"
#include "editor/ValueEntryBox.h"
#include "look/LookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
using Field = ValueEntryBox::Field;

// 1234.5 Hz is shown rounded as "1.23 kHz", which lets a test tell the shown text apart from the
// band's own value. The low cut's 6 dB gain has no field, so it must be kept aside.
const Band bell { 1234.5f, -3.5f, 0.71f, Band::Bell, true };
const Band lowCut { 80.0f, 6.0f, 0.71f, Band::LowCut, true };

// Offers a key as a window does: to the component with the keyboard, then to each parent in turn
// until one takes it.
bool pressKey (juce::Component& focused, int keyCode)
{
    // Starts at the field and climbs to the box. The first keyPressed that returns true ends the
    // walk.
    for (auto* target = &focused; target != nullptr; target = target->getParentComponent())
        if (target->keyPressed (juce::KeyPress (keyCode)))
            return true;

    return false;
}

struct ValueEntryBoxFixture : testing::Test
{
    // Replaces any box from an earlier open, so each call starts with a new box and no marks. The
    // applied value and the dismissal count are kept across calls.
    void open (const Band& band, bool offersPlacement = true)
    {
        box = std::make_unique<ValueEntryBox> (band, offersPlacement);
        box->setLookAndFeel (&look);
        box->onApply = [this] (const Band& edited) { applied = edited; };
        box->onDismiss = [this] { ++dismissals; };
    }

    void type (Field which, const char* text) { box->field (which)->setText (juce::CharPointer_UTF8 (text)); }

    juce::String shown (Field which) { return box->field (which)->getText(); }

    bool pressInField (Field which, int keyCode) { return pressKey (*box->field (which), keyCode); }

    // How many pixels of a field and its edge are drawn in the warning colour.
    int warningPixelsAround (Field which)
    {
        // The whole box is drawn once. Each field's bounds are widened by one pixel to take in the
        // edge drawn around it. A pixel counts when it is within isColour's tolerance of the
        // warning colour.
        const auto picture = box->createComponentSnapshot (box->getLocalBounds());
        const auto edge = box->field (which)->getBounds().expanded (1);
        auto count = 0;

        for (auto y = edge.getY(); y < edge.getBottom(); ++y)
            for (auto x = edge.getX(); x < edge.getRight(); ++x)
                count += isColour (picture.getPixelAt (x, y), SK::warning, 24) ? 1 : 0;

        return count;
    }

    // Detaches the look from the box while both still exist.
    ~ValueEntryBoxFixture() override
    {
        if (box != nullptr)
            box->setLookAndFeel (nullptr);
    }

    SkarvelLAF look { SK::standardAccent };
    std::unique_ptr<ValueEntryBox> box;
    std::optional<Band> applied;
    int dismissals = 0;
};
} // namespace

TEST_F (ValueEntryBoxFixture, FieldsShowTheBandAndACutHasASlopeFieldInPlaceOfTheGain)
{
    open (bell);
    // Three significant figures with the unit, so the exact 1234.5 Hz reads "1.23 kHz".
    EXPECT_EQ (shown (Field::frequency), juce::String ("1.23 kHz"));
    EXPECT_EQ (shown (Field::gain), juce::String ("-3.5 dB"));
    EXPECT_EQ (shown (Field::q), juce::String ("0.71"));
    EXPECT_EQ (shown (Field::placement), juce::String ("Stereo"));
    EXPECT_EQ (box->field (Field::slope), nullptr);
    const auto bellHeight = box->getHeight();

    // lowCut names no slope, so the slope shown is Band's default.
    auto sideCut = lowCut;
    sideCut.placement = Band::Side;
    open (sideCut);
    EXPECT_EQ (box->field (Field::gain), nullptr);
    EXPECT_EQ (shown (Field::frequency), juce::String ("80.0 Hz"));
    EXPECT_EQ (shown (Field::slope), juce::String ("12 dB/oct"));
    EXPECT_EQ (shown (Field::q), juce::String ("0.71"));
    EXPECT_EQ (shown (Field::placement), juce::String ("Side"));
    // A cut's slope row takes the place of the gain row, so both shapes give boxes of the same
    // height. The next checks keep the rows in order top to bottom.
    EXPECT_EQ (box->getHeight(), bellHeight);
    EXPECT_LT (box->field (Field::frequency)->getBottom(), box->field (Field::slope)->getY());
    EXPECT_LT (box->field (Field::slope)->getBottom(), box->field (Field::q)->getY());
    EXPECT_LT (box->field (Field::q)->getBottom(), box->field (Field::placement)->getY());

    // On a mono bus a placement means nothing: the box has no field for it.
    open (sideCut, false);
    EXPECT_EQ (box->field (Field::placement), nullptr);
    // Without the placement row the box is shorter.
    EXPECT_LT (box->getHeight(), bellHeight);
    // Applies with nothing typed, to show the hidden placement survives.
    ASSERT_TRUE (box->applyIfReadable());
    EXPECT_EQ (applied->placement, Band::Side) << "the band keeps its placement";

    // No field is left hanging below the shorter box.
    for (auto* child : box->getChildren())
        EXPECT_LE (child->getBottom(), box->getHeight());
}

TEST_F (ValueEntryBoxFixture, EachFieldsTextIsDrawnWhole)
{
    open (bell);
    const auto picture = box->createComponentSnapshot (box->getLocalBounds());

    for (const auto which : { Field::frequency, Field::gain, Field::q, Field::placement })
    {
        // Inset by two pixels so the field's edge is not counted as text. Bright pixels in the top
        // two rows of the inset mean the letters reach the top and are clipped.
        const auto inside = box->field (which)->getBounds().reduced (2);
        auto lit = 0, litAtTop = 0;

        for (auto y = inside.getY(); y < inside.getBottom(); ++y)
            for (auto x = inside.getX(); x < inside.getRight(); ++x)
                if (picture.getPixelAt (x, y).getBrightness() > 0.5f)
                    (y < inside.getY() + 2 ? litAtTop : lit) += 1;

        EXPECT_GT (lit, 20) << box->field (which)->getText();
        EXPECT_EQ (litAtTop, 0) << box->field (which)->getText() << ": the tops of its letters are cut off";
    }
}

TEST_F (ValueEntryBoxFixture, ReturnAppliesWhatWasTypedAndKeepsWhatWasNot)
{
    // A null text means the field keeps the text the box opened with.
    struct Case
    {
        const char* frequency; // nullptr: left as shown
        const char* gain;
        const char* q;
        Band expected;
    };

    // The last case is held to the ranges: 30 kHz becomes 20 kHz, +24 dB becomes +18 dB, and Q 50
    // becomes 10.
    const Case cases[] = {
        { "250 Hz", "+3 dB", ".7", { 250.0f, 3.0f, 0.7f, Band::Bell, true } },
        { "1.5k", "-12", "2", { 1500.0f, -12.0f, 2.0f, Band::Bell, true } },
        // The rounded text shown must not stand in for the band's own value.
        { nullptr, "6", nullptr, { 1234.5f, 6.0f, 0.71f, Band::Bell, true } },
        { nullptr, nullptr, nullptr, bell },
        // Held to what a band can have.
        { "30k", "+24", "50", { 20000.0f, 18.0f, 10.0f, Band::Bell, true } },
    };

    for (const auto& [frequency, gain, q, expected] : cases)
    {
        const auto named = [] (const char* text) { return juce::String (text != nullptr ? text : "(as shown)"); };
        SCOPED_TRACE (named (frequency) + " | " + named (gain) + " | " + named (q));
        open (bell);
        // The fixture is shared by every case, so an apply left from the previous case must not
        // pass for this one.
        applied.reset();

        for (const auto& [which, text] : { std::pair { Field::frequency, frequency }, { Field::gain, gain }, { Field::q, q } })
            if (text != nullptr)
                type (which, text);

        // Return is pressed in the Q field, and the walk up to the box must report it handled.
        EXPECT_TRUE (pressInField (Field::q, juce::KeyPress::returnKey));

        ASSERT_TRUE (applied.has_value());
        EXPECT_EQ (applied->frequencyHz, expected.frequencyHz);
        EXPECT_EQ (applied->gainDb, expected.gainDb);
        EXPECT_EQ (applied->q, expected.q);
        EXPECT_EQ (applied->shape, Band::Bell);
        EXPECT_TRUE (applied->enabled);
        EXPECT_EQ (dismissals, 0);
    }
}

// A cut has no gain field, yet its 6 dB gain must come through the apply unchanged.
TEST_F (ValueEntryBoxFixture, ACutTakesATypedSlopeAndKeepsTheGainItHadAside)
{
    open (lowCut);
    type (Field::frequency, "120");
    type (Field::slope, "24 dB/oct");
    type (Field::q, "1.2");

    ASSERT_TRUE (box->applyIfReadable());
    ASSERT_TRUE (applied.has_value());
    EXPECT_EQ (applied->frequencyHz, 120.0f);
    EXPECT_EQ (applied->slopeDbPerOctave, 24);
    EXPECT_EQ (applied->q, 1.2f);
    EXPECT_EQ (applied->gainDb, 6.0f) << "a cut turned back into a bell gets its gain again";
    EXPECT_EQ (applied->shape, Band::LowCut);
}

TEST_F (ValueEntryBoxFixture, ASlopeThatDoesNotReadIsMarkedAndOneBetweenTwoReadsAsTheNearest)
{
    // Opened at 48 dB/oct, so any slope applied differs from the starting one.
    open ({ 80.0f, 6.0f, 0.71f, Band::HighCut, true, 48 });
    type (Field::slope, "steep");

    EXPECT_FALSE (box->applyIfReadable());
    EXPECT_TRUE (box->isMarked (Field::slope));

    // 40 lies between 36 and 48 and is nearer 36. Both the applied band and the rewritten text
    // show 36.
    type (Field::slope, "40");
    ASSERT_TRUE (box->applyIfReadable());
    ASSERT_TRUE (applied.has_value());
    EXPECT_EQ (applied->slopeDbPerOctave, 36);
    EXPECT_EQ (shown (Field::slope), juce::String ("36 dB/oct"));
}

// A placement typed by name or letter is applied with the values; one that does not read is marked.
TEST_F (ValueEntryBoxFixture, APlacementTypedByNameOrLetterIsAppliedWithTheValues)
{
    struct Case
    {
        const char* typed;
        // With no placement, applyIfReadable must return false and leave onApply uncalled.
        std::optional<juce::int32> placement; // nothing: marked, and nothing applied
        const char* shownAfter;
    };

    // Names and single letters read in any case with spaces trimmed. A text that does not read
    // stays as typed.
    const Case cases[] = {
        { "side", Band::Side, "Side" },
        { "M", Band::Mid, "Mid" },
        { " LEFT ", Band::Left, "Left" },
        { "r", Band::Right, "Right" },
        { "stereo", Band::Stereo, "Stereo" },
        { "centre", std::nullopt, "centre" },
        { "", std::nullopt, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.typed + "\"");
        auto placed = bell;
        // The band starts as Mid, so every other reading is seen to change it.
        placed.placement = Band::Mid;
        open (placed);
        applied.reset();
        // Gain is typed as well, to show the placement is applied together with the other values.
        type (Field::gain, "+2");
        type (Field::placement, c.typed);

        EXPECT_EQ (box->applyIfReadable(), c.placement.has_value());
        EXPECT_EQ (box->isMarked (Field::placement), ! c.placement.has_value());
        EXPECT_EQ (shown (Field::placement), juce::String (c.shownAfter));
        ASSERT_EQ (applied.has_value(), c.placement.has_value());

        if (applied.has_value())
        {
            EXPECT_EQ (applied->placement, *c.placement);
            EXPECT_EQ (applied->gainDb, 2.0f);
            EXPECT_EQ (applied->frequencyHz, bell.frequencyHz);
        }
    }
}

TEST_F (ValueEntryBoxFixture, AFieldThatDoesNotReadIsMarkedAndNothingAppliesUntilItReads)
{
    open (bell);
    type (Field::frequency, "1k2x");
    // +24 dB reads, but only as the held +18 dB, and the field is rewritten to that.
    type (Field::gain, "+24");

    EXPECT_FALSE (box->applyIfReadable());
    // Return is still taken by the box even though nothing is applied.
    EXPECT_TRUE (pressInField (Field::frequency, juce::KeyPress::returnKey));

    EXPECT_FALSE (applied.has_value());
    EXPECT_TRUE (box->isMarked (Field::frequency));
    EXPECT_FALSE (box->isMarked (Field::gain));
    EXPECT_FALSE (box->isMarked (Field::q));
    EXPECT_EQ (shown (Field::frequency), juce::String ("1k2x")) << "left as typed, to be mended";
    EXPECT_EQ (shown (Field::gain), juce::String ("+18.0 dB")) << "the held value is shown";
    // More warning pixels than the field is wide means the marked edge runs along the field. The
    // unmarked Q field has none.
    EXPECT_GT (warningPixelsAround (Field::frequency), box->field (Field::frequency)->getWidth());
    EXPECT_EQ (warningPixelsAround (Field::q), 0);

    // Mending the one unreadable field lets the next Return apply, with the held gain.
    type (Field::frequency, "2k");
    EXPECT_TRUE (pressInField (Field::frequency, juce::KeyPress::returnKey));

    ASSERT_TRUE (applied.has_value());
    EXPECT_EQ (applied->frequencyHz, 2000.0f);
    EXPECT_EQ (applied->gainDb, 18.0f);
    EXPECT_FALSE (box->isMarked (Field::frequency));
    EXPECT_EQ (warningPixelsAround (Field::frequency), 0);
}

TEST_F (ValueEntryBoxFixture, EscapeDismissesWithoutApplying)
{
    open (bell);
    type (Field::frequency, "500");
    type (Field::gain, "nan");

    EXPECT_TRUE (pressInField (Field::gain, juce::KeyPress::escapeKey));

    EXPECT_EQ (dismissals, 1);
    EXPECT_FALSE (applied.has_value());
    // Escape reads no field, so the unreadable gain is not marked.
    EXPECT_FALSE (box->isMarked (Field::gain)) << "nothing was read";
}

TEST_F (ValueEntryBoxFixture, OtherKeysAreLeftToTheFields)
{
    open (bell);
    // Called on the box itself: a plain letter is not the box's to take, so it returns false.
    EXPECT_FALSE (box->keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (applied.has_value());
    EXPECT_EQ (dismissals, 0);
}

// As the editor will: it closes the box from inside either call.
TEST_F (ValueEntryBoxFixture, TheBoxCanBeClosedFromItsOwnCalls)
{
    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        open (bell);
        // Detached first because the callbacks destroy the box, after which the fixture's
        // destructor no longer reaches it.
        box->setLookAndFeel (nullptr);
        box->onApply = [this] (const Band& edited)
        {
            applied = edited;
            box.reset();
        };
        box->onDismiss = [this] { box.reset(); };

        // The press must still report handled after the box has been destroyed from inside its own
        // call.
        EXPECT_TRUE (pressInField (Field::gain, key));
        EXPECT_EQ (box, nullptr);
    }

    // Set by the Return pass.
    EXPECT_TRUE (applied.has_value());
}

TEST_F (ValueEntryBoxFixture, OpensBesideTheNodeOnTheSideThatFitsAndInsideTheArea)
{
    // The plot spans 40 to 800 across and 40 to 480 down.
    const juce::Rectangle<int> plot { 40, 40, 760, 440 };
    open (bell);
    const auto width = box->getWidth();
    const auto height = box->getHeight();

    struct Case
    {
        juce::Point<float> node;
        juce::Rectangle<int> expected;
    };

    for (const auto& [node, expected] : {
             // The box opens 26 pixels to the node's right, centred on it. Near the right edge it
             // opens 26 pixels to the left. Near the top or bottom it is held inside the area.
             Case { { 200.0f, 250.0f }, { 226, 250 - height / 2, width, height } },
             Case { { 700.0f, 250.0f }, { 700 - 26 - width, 250 - height / 2, width, height } },
             Case { { 200.0f, 45.0f }, { 226, 40, width, height } },
             Case { { 200.0f, 478.0f }, { 226, 480 - height, width, height } },
         })
    {
        box->placeBeside (node, plot);
        EXPECT_EQ (box->getBounds(), expected) << node.toString();
        // Widened by 22 pixels each way, the box must still miss the node.
        EXPECT_FALSE (box->getBounds().toFloat().expanded (22.0f, 0.0f).contains (node)) << "clear of the node and its labels";
    }
}

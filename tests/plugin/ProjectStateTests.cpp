#include "model/SavedState.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace engine_test;

namespace
{
const std::vector<Band> twoBands { peak (1000.0f, 6.0f), { 200.0f, -4.0f, 0.71f, Band::LowShelf, true } };

// A block of noise as this processor plays it, once the glide from the last change has ended and
// what the filters held before has rung out.
juce::AudioBuffer<float> settledSound (QavoProcessor& processor)
{
    std::mt19937 random (5);
    juce::AudioBuffer<float> buffer (2, 4096);

    for (int block = 0; block < 4; ++block)
    {
        fillWithNoise (buffer, random);
        process (processor, buffer);
    }

    return buffer;
}

testing::AssertionResult soundsAlike (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    for (int channel = 0; channel < expected.getNumChannels(); ++channel)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            if (std::abs (actual.getSample (channel, i) - expected.getSample (channel, i)) > 1.0e-4f)
                return testing::AssertionFailure() << actual.getSample (channel, i) << " where " << expected.getSample (channel, i)
                                                   << " was expected, at sample " << i << " of channel " << channel;

    return testing::AssertionSuccess();
}

// How a fresh instance plays these bands and flag.
juce::AudioBuffer<float> soundOf (const BandState& state)
{
    auto fresh = makeProcessor();
    fresh->prepareToPlay (48000.0, 4096);
    fresh->getDocument().restore (state);
    return settledSound (*fresh);
}

using Why = BandDocument::Change::Why;
using Gesture = BandDocument::Gesture;

struct Listened : BandDocument::Listener
{
    void documentChanged (const BandDocument::Change& change) override
    {
        ++changes;
        heard.push_back (change.why);
    }

    int changes = 0;
    std::vector<Why> heard;
};

// A clock the test moves by hand, in milliseconds.
struct ManualClock
{
    Clock clock() { return [this] { return now; }; }
    double now = 0.0;
};
} // namespace

struct UndoCase
{
    const char* name;
    BandEdit edit;
    std::vector<Band> start = twoBands;
};

// Undo gives back exactly the bands and flag from before the edit and redo those after it; each is
// heard as a fresh instance given the same state plays it, and told to the listeners once.
TEST (BandDocument, UndoAndRedoGiveBackExactlyTheStateOnEitherSideOfEachEdit)
{
    const UndoCase cases[] = {
        { "add", BandEdit::add ({ 5000.0f, 3.0f, 2.0f, Band::HighShelf, true }) },
        { "move", BandEdit::move (1, 300.0f, 9.0f) },
        { "Q", BandEdit::setQ (0, 4.0f) },
        { "values", BandEdit::setValues (1, 2500.0f, -4.5f, 0.5f) },
        { "shape", BandEdit::setShape (0, Band::HighCut) },
        { "slope", BandEdit::setSlope (1, 48), { peak (1000.0f, 6.0f), { 200.0f, 0.0f, 0.71f, Band::LowCut, true } } },
        { "off", BandEdit::switchOn (0, false) },
        { "remove", BandEdit::remove (0) },
        { "clear", BandEdit::clear() },
        { "bypass", BandEdit::engage (false) },
        { "a restore", BandEdit::replace ({ { peak (80.0f, -9.0f, 3.0f) }, true }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = makeProcessor();
        processor->prepareToPlay (48000.0, 4096);
        auto& document = processor->getDocument();
        document.restore ({ c.start, true });
        const auto before = document.getState();

        ASSERT_TRUE (document.apply (c.edit));
        const auto after = document.getState();
        ASSERT_NE (after, before);
        EXPECT_EQ (document.history().nextUndoName(), c.edit.name());

        Listened listener;
        document.addListener (&listener);

        ASSERT_TRUE (document.undo());
        EXPECT_EQ (document.getState(), before);
        EXPECT_TRUE (soundsAlike (settledSound (*processor), soundOf (before)));
        EXPECT_EQ (document.history().nextRedoName(), c.edit.name());

        ASSERT_TRUE (document.redo());
        EXPECT_EQ (document.getState(), after);
        EXPECT_TRUE (soundsAlike (settledSound (*processor), soundOf (after)));

        EXPECT_EQ (listener.changes, 2);
        document.removeListener (&listener);
    }
}

TEST (BandDocument, KeepsTheLatestHundredStepsAndANewEditDropsTheRedoSteps)
{
    BandStore store;
    BandDocument document (store);
    document.apply (BandEdit::add (peak (1000.0f, 0.0f)));

    for (int step = 1; step <= 120; ++step)
        document.apply (BandEdit::setQ (0, 0.1f + 0.05f * static_cast<float> (step)));

    int undone = 0;

    while (document.undo())
        ++undone;

    EXPECT_EQ (undone, static_cast<int> (EditHistory::maxSteps));
    EXPECT_FLOAT_EQ (document.bands()[0].q, 0.1f + 0.05f * 20.0f) << "the state before the oldest step kept";
    EXPECT_FALSE (document.history().canUndo());

    document.redo();
    document.redo();
    ASSERT_TRUE (document.history().canRedo());
    document.apply (BandEdit::move (0, 500.0f, 3.0f));
    EXPECT_FALSE (document.history().canRedo());
    EXPECT_FALSE (document.redo());
}

// A drag is one step however many moves it makes, and none when it ends where it began; wheel turns
// are one step while each follows the last within half a second.
TEST (BandDocument, GesturesAndRunsMakeOneStepEach)
{
    BandStore store;
    ManualClock time;
    BandDocument document (store, time.clock());
    document.restore ({ twoBands, true });
    const auto start = document.getState();

    const Gesture dragFirst { Gesture::Kind::drag, 0 }, dragSecond { Gesture::Kind::drag, 1 };
    document.begin (dragFirst);
    document.edit (dragFirst, BandEdit::move (0, 1100.0f, 6.0f));
    document.edit (dragFirst, BandEdit::move (0, 1200.0f, 5.0f));
    document.edit (dragFirst, BandEdit::move (0, 1300.0f, 4.0f));
    document.end (nullptr);
    const auto dragged = document.getState();

    document.begin (dragSecond);
    document.edit (dragSecond, BandEdit::move (1, 250.0f, -4.0f));
    document.edit (dragSecond, BandEdit::move (1, 200.0f, -4.0f));
    document.end (nullptr);
    EXPECT_EQ (document.history().nextUndoName(), "move band 1") << "a drag back where it began is no step";

    for (const auto gapMs : { 0.0, 300.0, 499.0 })
    {
        time.now += gapMs;
        document.turn ({ Gesture::Kind::wheel, 0 }, BandEdit::setQ (0, document.bands()[0].q + 0.5f));
    }

    const auto turned = document.getState();
    time.now += 500.0;
    document.turn ({ Gesture::Kind::wheel, 0 }, BandEdit::setQ (0, 5.0f));
    time.now += 10.0;
    document.turn ({ Gesture::Kind::wheel, 1 }, BandEdit::setQ (1, 5.0f));

    const std::vector<BandState> expectedBackwards { turned, dragged, start };
    document.undo();

    for (const auto& expected : expectedBackwards)
    {
        SCOPED_TRACE (document.history().nextUndoName());
        ASSERT_TRUE (document.undo());
        EXPECT_EQ (document.getState().bands, expected.bands);
    }

    EXPECT_FALSE (document.history().canUndo());
}

// The restore that opens a project is no step; any later one, a preset loaded by mistake, can be taken back.
TEST (BandDocument, EveryRestoreButTheOneThatOpensTheProjectIsAStep)
{
    BandStore store;
    BandDocument opened (store), editedFirst (store);

    opened.restore ({ twoBands, true });
    EXPECT_FALSE (opened.history().canUndo());

    opened.restore ({ { peak (80.0f, 3.0f) }, false });
    ASSERT_TRUE (opened.undo());
    EXPECT_EQ (opened.getState(), BandState ({ twoBands, true }));

    // Loaded over edits made in a fresh instance, even the first restore is a step.
    editedFirst.apply (BandEdit::add (peak (500.0f, 2.0f)));
    editedFirst.restore ({ twoBands, true });
    ASSERT_TRUE (editedFirst.undo());
    EXPECT_EQ (editedFirst.bands().size(), 1u);
}

// A host may restore a state from a thread of its own: it is heard and saved at once, while the
// document, its history and its listeners take it in on the message thread, never on the host's.
TEST (BandDocument, ARestoreFromAnotherThreadIsHeardAtOnceAndTakenInOnTheMessageThread)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, 4096);
    auto& document = processor->getDocument();
    document.restore ({ twoBands, true });

    struct OnWhichThread : BandDocument::Listener
    {
        void documentChanged (const BandDocument::Change&) override { onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread(); ++changes; }
        bool onMessageThread = true;
        int changes = 0;
    } listener;
    document.addListener (&listener);

    const BandState preset { { peak (3000.0f, -9.0f, 2.0f) }, true };
    juce::MemoryBlock presetData, savedMeanwhile;
    SavedState { preset }.writeTo (presetData);

    std::thread hostThread ([&]
    {
        processor->setStateInformation (presetData.getData(), static_cast<int> (presetData.getSize()));
        processor->getStateInformation (savedMeanwhile);
    });
    hostThread.join();

    EXPECT_EQ (savedMeanwhile, presetData);
    EXPECT_TRUE (soundsAlike (settledSound (*processor), soundOf (preset)));
    EXPECT_EQ (listener.changes, 0);
    EXPECT_EQ (document.bands(), twoBands);

    document.handleUpdateNowIfNeeded();
    EXPECT_EQ (listener.changes, 1);
    EXPECT_TRUE (listener.onMessageThread);
    EXPECT_EQ (document.bands(), preset.bands);
    ASSERT_TRUE (document.history().canUndo()) << "a preset loaded is a step";

    document.undo();
    EXPECT_EQ (document.bands(), twoBands);
    document.removeListener (&listener);
}

struct GestureCase
{
    const char* name;
    std::vector<BandEdit> edits;
    std::vector<Why> expectedHeard;
    int expectedSteps;
};

// A gesture's edits are heard as they come and make one step, told as finished when the gesture
// ends; one that leaves the state where it began is no step, and its end is not told.
TEST (BandDocument, AGestureIsOneStepToldFinishedWhenItEndsChanged)
{
    const GestureCase cases[] = {
        { "moves", { BandEdit::move (0, 1100.0f, 6.0f), BandEdit::move (0, 1200.0f, 3.0f) }, { Why::editing, Why::editing, Why::finished }, 1 },
        { "back where it began", { BandEdit::move (0, 1100.0f, 6.0f), BandEdit::move (0, 1000.0f, 6.0f) }, { Why::editing, Why::editing }, 0 },
        { "out, back and out again", { BandEdit::move (0, 900.0f, 6.0f), BandEdit::move (0, 1000.0f, 6.0f), BandEdit::move (0, 800.0f, 6.0f) },
          { Why::editing, Why::editing, Why::editing, Why::finished }, 1 },
        { "nothing changed", { BandEdit::move (0, 1000.0f, 6.0f) }, {}, 0 },
        { "no edits", {}, {}, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BandStore store;
        BandDocument document (store);
        document.restore ({ twoBands, true });
        Listened listener;
        document.addListener (&listener);

        const Gesture drag { Gesture::Kind::drag, 0 };
        document.begin (drag);

        for (const auto& edit : c.edits)
            document.edit (drag, edit);

        document.end (nullptr);
        EXPECT_EQ (listener.heard, c.expectedHeard);

        int steps = 0;

        while (document.undo())
            ++steps;

        EXPECT_EQ (steps, c.expectedSteps);
        EXPECT_EQ (document.bands(), twoBands);
        document.removeListener (&listener);
    }
}

// Two editors each make their own gestures: one begun ends the other, whose later edits change
// nothing, and the same drag of the same band from each is a step of its own.
TEST (BandDocument, GesturesOfTwoEditorsNeverJoin)
{
    BandStore store;
    BandDocument document (store);
    document.restore ({ twoBands, true });
    Listened listener;
    document.addListener (&listener);

    const int first = 0, second = 0;
    const Gesture dragInFirst { Gesture::Kind::drag, 0, &first }, dragInSecond { Gesture::Kind::drag, 0, &second };

    document.begin (dragInFirst);
    ASSERT_TRUE (document.edit (dragInFirst, BandEdit::move (0, 1100.0f, 6.0f)));
    document.begin (dragInSecond);
    EXPECT_FALSE (document.edit (dragInFirst, BandEdit::move (0, 5000.0f, 6.0f))) << "ended when the second began";
    ASSERT_TRUE (document.edit (dragInSecond, BandEdit::move (0, 1200.0f, 6.0f)));
    document.end (&first);
    EXPECT_FALSE (document.edit (dragInFirst, BandEdit::move (0, 5000.0f, 6.0f)));
    document.end (&second);

    EXPECT_EQ (listener.heard, (std::vector<Why> { Why::editing, Why::finished, Why::editing, Why::finished }));
    EXPECT_FLOAT_EQ (document.bands()[0].frequencyHz, 1200.0f);
    ASSERT_TRUE (document.undo());
    EXPECT_FLOAT_EQ (document.bands()[0].frequencyHz, 1100.0f);
    ASSERT_TRUE (document.undo());
    EXPECT_EQ (document.bands(), twoBands);
    document.removeListener (&listener);
}

// Each change not made by a gesture is told with its reason; one during a gesture ends it without
// telling it finished, and later edits of it change nothing.
TEST (BandDocument, UndoRedoAndRestoreAreToldWithTheirReasonAndEndAGestureUnderWay)
{
    struct ReasonCase
    {
        const char* name;
        std::function<bool (BandDocument&)> change;
        Why expected;
    };

    const ReasonCase cases[] = {
        { "undo", [] (BandDocument& d) { return d.undo(); }, Why::undone },
        { "redo", [] (BandDocument& d) { return d.undo() && d.redo(); }, Why::redone },
        { "restore", [] (BandDocument& d) { d.restore ({ { peak (80.0f, 3.0f) }, true }); return true; }, Why::restored },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BandStore store;
        BandDocument document (store);
        document.restore ({ twoBands, true });
        document.apply (BandEdit::clear());

        const Gesture drag { Gesture::Kind::drag, 0 };
        document.begin (drag);
        Listened listener;
        document.addListener (&listener);

        ASSERT_TRUE (c.change (document));
        EXPECT_EQ (listener.heard.back(), c.expected);
        const auto afterChange = document.getState();

        EXPECT_FALSE (document.edit (drag, BandEdit::move (0, 500.0f, 1.0f)));
        document.end (nullptr);
        EXPECT_EQ (listener.heard.back(), c.expected) << "no more of the gesture is told";
        EXPECT_EQ (document.getState(), afterChange);
        document.removeListener (&listener);
    }
}

// The state a host restores from a thread of its own is handed to the audio thread once, when it
// comes; the message thread takes it in without handing it over again, unless an edit came between.
TEST (BandDocument, ARestoreFromAnotherThreadIsInstalledOnce)
{
    const BandState preset { { peak (3000.0f, -9.0f, 2.0f) }, true };

    for (const auto editBetween : { false, true })
    {
        SCOPED_TRACE (editBetween ? "an edit between" : "nothing between");
        BandStore store;
        BandDocument document (store);
        document.restore ({ twoBands, true });

        std::thread ([&] { document.restore (preset); }).join();
        const auto* heardAtOnce = &store.latestRequest();
        EXPECT_EQ (document.getState(), preset);

        if (editBetween)
            document.apply (BandEdit::remove (1));

        const auto* heardBefore = &store.latestRequest();
        document.handleUpdateNowIfNeeded();
        EXPECT_EQ (document.getState(), preset);
        EXPECT_EQ (document.bands(), preset.bands);

        if (editBetween)
            EXPECT_NE (&store.latestRequest(), heardBefore) << "the restore wins over the edit";
        else
            EXPECT_EQ (&store.latestRequest(), heardAtOnce) << "handed over again";
    }
}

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
    fresh->getProject().restore ({ state });
    return settledSound (*fresh);
}

using Why = ProjectState::Change::Why;
using Gesture = ProjectState::Gesture;

struct Listened : ProjectState::Listener
{
    void projectChanged (const ProjectState::Change& change) override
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
TEST (ProjectState, UndoAndRedoGiveBackExactlyTheStateOnEitherSideOfEachEdit)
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
        auto& project = processor->getProject();
        project.restore ({ { c.start, true } });
        const auto before = project.getState().bands;

        ASSERT_TRUE (project.apply (c.edit));
        const auto after = project.getState().bands;
        ASSERT_NE (after, before);
        EXPECT_EQ (project.history().nextUndoName(), c.edit.name());

        Listened listener;
        project.addListener (&listener);

        ASSERT_TRUE (project.undo());
        EXPECT_EQ (project.getState().bands, before);
        EXPECT_TRUE (soundsAlike (settledSound (*processor), soundOf (before)));
        EXPECT_EQ (project.history().nextRedoName(), c.edit.name());

        ASSERT_TRUE (project.redo());
        EXPECT_EQ (project.getState().bands, after);
        EXPECT_TRUE (soundsAlike (settledSound (*processor), soundOf (after)));

        EXPECT_EQ (listener.changes, 2);
        project.removeListener (&listener);
    }
}

TEST (ProjectState, KeepsTheLatestHundredStepsAndANewEditDropsTheRedoSteps)
{
    BandStore store;
    ProjectState project (store);
    project.apply (BandEdit::add (peak (1000.0f, 0.0f)));

    for (int step = 1; step <= 120; ++step)
        project.apply (BandEdit::setQ (0, 0.1f + 0.05f * static_cast<float> (step)));

    int undone = 0;

    while (project.undo())
        ++undone;

    EXPECT_EQ (undone, static_cast<int> (EditHistory::maxSteps));
    EXPECT_FLOAT_EQ (project.bands()[0].q, 0.1f + 0.05f * 20.0f) << "the state before the oldest step kept";
    EXPECT_FALSE (project.history().canUndo());

    project.redo();
    project.redo();
    ASSERT_TRUE (project.history().canRedo());
    project.apply (BandEdit::move (0, 500.0f, 3.0f));
    EXPECT_FALSE (project.history().canRedo());
    EXPECT_FALSE (project.redo());
}

// A drag is one step however many moves it makes, and none when it ends where it began; wheel turns
// are one step while each follows the last within half a second.
TEST (ProjectState, GesturesAndRunsMakeOneStepEach)
{
    BandStore store;
    ManualClock time;
    ProjectState project (store, time.clock());
    project.restore ({ { twoBands, true } });
    const auto start = project.getState().bands;

    const Gesture dragFirst { Gesture::Kind::drag, 0 }, dragSecond { Gesture::Kind::drag, 1 };
    project.begin (dragFirst);
    project.edit (dragFirst, BandEdit::move (0, 1100.0f, 6.0f));
    project.edit (dragFirst, BandEdit::move (0, 1200.0f, 5.0f));
    project.edit (dragFirst, BandEdit::move (0, 1300.0f, 4.0f));
    project.end (nullptr);
    const auto dragged = project.getState().bands;

    project.begin (dragSecond);
    project.edit (dragSecond, BandEdit::move (1, 250.0f, -4.0f));
    project.edit (dragSecond, BandEdit::move (1, 200.0f, -4.0f));
    project.end (nullptr);
    EXPECT_EQ (project.history().nextUndoName(), "move band 1") << "a drag back where it began is no step";

    for (const auto gapMs : { 0.0, 300.0, 499.0 })
    {
        time.now += gapMs;
        project.turn ({ Gesture::Kind::wheel, 0 }, BandEdit::setQ (0, project.bands()[0].q + 0.5f));
    }

    const auto turned = project.getState().bands;
    time.now += 500.0;
    project.turn ({ Gesture::Kind::wheel, 0 }, BandEdit::setQ (0, 5.0f));
    time.now += 10.0;
    project.turn ({ Gesture::Kind::wheel, 1 }, BandEdit::setQ (1, 5.0f));

    const std::vector<BandState> expectedBackwards { turned, dragged, start };
    project.undo();

    for (const auto& expected : expectedBackwards)
    {
        SCOPED_TRACE (project.history().nextUndoName());
        ASSERT_TRUE (project.undo());
        EXPECT_EQ (project.getState().bands.bands, expected.bands);
    }

    EXPECT_FALSE (project.history().canUndo());
}

// The restore that opens a project is no step; any later one, a preset loaded by mistake, can be taken back.
TEST (ProjectState, EveryRestoreButTheOneThatOpensTheProjectIsAStep)
{
    BandStore store;
    ProjectState opened (store), editedFirst (store);

    opened.restore ({ { twoBands, true } });
    EXPECT_FALSE (opened.history().canUndo());

    opened.restore ({ { { peak (80.0f, 3.0f) }, false } });
    ASSERT_TRUE (opened.undo());
    EXPECT_EQ (opened.getState().bands, BandState ({ twoBands, true }));

    // Loaded over edits made in a fresh instance, even the first restore is a step.
    editedFirst.apply (BandEdit::add (peak (500.0f, 2.0f)));
    editedFirst.restore ({ { twoBands, true } });
    ASSERT_TRUE (editedFirst.undo());
    EXPECT_EQ (editedFirst.bands().size(), 1u);
}

// The display choices are the project's but make no step: the user's choice is told to the listeners
// and to the host, a host's restore only to the listeners, and one that changes nothing to nobody.
TEST (ProjectState, DisplayChoicesAreToldButMakeNoStep)
{
    const DisplayChoices chosen { DisplayChoices::Spectra::output, 6.0f, 120.0f, 12.0f };
    BandStore store;
    int hostNotices = 0;
    ProjectState project (store, steadyClock, [&hostNotices] { ++hostNotices; });
    project.restore ({ { twoBands, true } });
    Listened listener;
    project.addListener (&listener);

    EXPECT_TRUE (project.choose (chosen));
    EXPECT_FALSE (project.choose (chosen));
    EXPECT_EQ (project.display(), chosen);
    EXPECT_EQ (project.getState().display, chosen);

    project.restore ({ { twoBands, true }, {} });
    EXPECT_EQ (project.display(), DisplayChoices {});
    project.restore ({ { twoBands, true }, {} });

    EXPECT_EQ (listener.heard, (std::vector<Why> { Why::displayChosen, Why::restored }));
    EXPECT_EQ (hostNotices, 1);
    EXPECT_FALSE (project.history().canUndo());
    project.removeListener (&listener);
}

// A host may restore a state from a thread of its own: it is heard and saved at once, while the
// project, its history and its listeners take it in on the message thread, never on the host's.
TEST (ProjectState, ARestoreFromAnotherThreadIsHeardAtOnceAndTakenInOnTheMessageThread)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, 4096);
    auto& project = processor->getProject();
    project.restore ({ { twoBands, true } });

    struct OnWhichThread : ProjectState::Listener
    {
        void projectChanged (const ProjectState::Change&) override { onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread(); ++changes; }
        bool onMessageThread = true;
        int changes = 0;
    } listener;
    project.addListener (&listener);

    const BandState preset { { peak (3000.0f, -9.0f, 2.0f) }, true };
    const DisplayChoices presetDisplay { DisplayChoices::Spectra::input, 3.0f, 60.0f, 6.0f };
    juce::MemoryBlock presetData, savedMeanwhile;
    SavedState { preset, presetDisplay }.writeTo (presetData);

    std::thread hostThread ([&]
    {
        processor->setStateInformation (presetData.getData(), static_cast<int> (presetData.getSize()));
        processor->getStateInformation (savedMeanwhile);
    });
    hostThread.join();

    EXPECT_EQ (savedMeanwhile, presetData);
    EXPECT_TRUE (soundsAlike (settledSound (*processor), soundOf (preset)));
    EXPECT_EQ (listener.changes, 0);
    EXPECT_EQ (project.bands(), twoBands);
    EXPECT_EQ (project.display(), DisplayChoices {});

    project.handleUpdateNowIfNeeded();
    EXPECT_EQ (listener.changes, 1);
    EXPECT_TRUE (listener.onMessageThread);
    EXPECT_EQ (project.bands(), preset.bands);
    EXPECT_EQ (project.display(), presetDisplay);
    ASSERT_TRUE (project.history().canUndo()) << "a preset loaded is a step";

    project.undo();
    EXPECT_EQ (project.bands(), twoBands);
    project.removeListener (&listener);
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
TEST (ProjectState, AGestureIsOneStepToldFinishedWhenItEndsChanged)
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
        ProjectState project (store);
        project.restore ({ { twoBands, true } });
        Listened listener;
        project.addListener (&listener);

        const Gesture drag { Gesture::Kind::drag, 0 };
        project.begin (drag);

        for (const auto& edit : c.edits)
            project.edit (drag, edit);

        project.end (nullptr);
        EXPECT_EQ (listener.heard, c.expectedHeard);

        int steps = 0;

        while (project.undo())
            ++steps;

        EXPECT_EQ (steps, c.expectedSteps);
        EXPECT_EQ (project.bands(), twoBands);
        project.removeListener (&listener);
    }
}

// Two editors each make their own gestures: one begun ends the other, whose later edits change
// nothing, and the same drag of the same band from each is a step of its own.
TEST (ProjectState, GesturesOfTwoEditorsNeverJoin)
{
    BandStore store;
    ProjectState project (store);
    project.restore ({ { twoBands, true } });
    Listened listener;
    project.addListener (&listener);

    const int first = 0, second = 0;
    const Gesture dragInFirst { Gesture::Kind::drag, 0, &first }, dragInSecond { Gesture::Kind::drag, 0, &second };

    project.begin (dragInFirst);
    ASSERT_TRUE (project.edit (dragInFirst, BandEdit::move (0, 1100.0f, 6.0f)));
    project.begin (dragInSecond);
    EXPECT_FALSE (project.edit (dragInFirst, BandEdit::move (0, 5000.0f, 6.0f))) << "ended when the second began";
    ASSERT_TRUE (project.edit (dragInSecond, BandEdit::move (0, 1200.0f, 6.0f)));
    project.end (&first);
    EXPECT_FALSE (project.edit (dragInFirst, BandEdit::move (0, 5000.0f, 6.0f)));
    project.end (&second);

    EXPECT_EQ (listener.heard, (std::vector<Why> { Why::editing, Why::finished, Why::editing, Why::finished }));
    EXPECT_FLOAT_EQ (project.bands()[0].frequencyHz, 1200.0f);
    ASSERT_TRUE (project.undo());
    EXPECT_FLOAT_EQ (project.bands()[0].frequencyHz, 1100.0f);
    ASSERT_TRUE (project.undo());
    EXPECT_EQ (project.bands(), twoBands);
    project.removeListener (&listener);
}

// Each change not made by a gesture is told with its reason; one during a gesture ends it without
// telling it finished, and later edits of it change nothing.
TEST (ProjectState, UndoRedoAndRestoreAreToldWithTheirReasonAndEndAGestureUnderWay)
{
    struct ReasonCase
    {
        const char* name;
        std::function<bool (ProjectState&)> change;
        Why expected;
    };

    const ReasonCase cases[] = {
        { "undo", [] (ProjectState& d) { return d.undo(); }, Why::undone },
        { "redo", [] (ProjectState& d) { return d.undo() && d.redo(); }, Why::redone },
        { "restore", [] (ProjectState& d) { d.restore ({ { { peak (80.0f, 3.0f) }, true } }); return true; }, Why::restored },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BandStore store;
        ProjectState project (store);
        project.restore ({ { twoBands, true } });
        project.apply (BandEdit::clear());

        const Gesture drag { Gesture::Kind::drag, 0 };
        project.begin (drag);
        Listened listener;
        project.addListener (&listener);

        ASSERT_TRUE (c.change (project));
        EXPECT_EQ (listener.heard.back(), c.expected);
        const auto afterChange = project.getState().bands;

        EXPECT_FALSE (project.edit (drag, BandEdit::move (0, 500.0f, 1.0f)));
        project.end (nullptr);
        EXPECT_EQ (listener.heard.back(), c.expected) << "no more of the gesture is told";
        EXPECT_EQ (project.getState().bands, afterChange);
        project.removeListener (&listener);
    }
}

// The state a host restores from a thread of its own is handed to the audio thread once, when it
// comes; the message thread takes it in without handing it over again, unless an edit came between.
TEST (ProjectState, ARestoreFromAnotherThreadIsInstalledOnce)
{
    const BandState preset { { peak (3000.0f, -9.0f, 2.0f) }, true };

    for (const auto editBetween : { false, true })
    {
        SCOPED_TRACE (editBetween ? "an edit between" : "nothing between");
        BandStore store;
        ProjectState project (store);
        project.restore ({ { twoBands, true } });

        std::thread ([&] { project.restore ({ preset }); }).join();
        const auto* heardAtOnce = &store.latestRequest();
        EXPECT_EQ (project.getState().bands, preset);

        if (editBetween)
            project.apply (BandEdit::remove (1));

        const auto* heardBefore = &store.latestRequest();
        project.handleUpdateNowIfNeeded();
        EXPECT_EQ (project.getState().bands, preset);
        EXPECT_EQ (project.bands(), preset.bands);

        if (editBetween)
            EXPECT_NE (&store.latestRequest(), heardBefore) << "the restore wins over the edit";
        else
            EXPECT_EQ (&store.latestRequest(), heardAtOnce) << "handed over again";
    }
}

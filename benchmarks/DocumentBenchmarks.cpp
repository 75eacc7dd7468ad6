#include "editor/QavoEditor.h"

#include "AlternatingTimer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;

std::vector<Band> eightBands()
{
    std::vector<Band> bands;

    for (int i = 0; i < 8; ++i)
        bands.push_back ({ 40.0f * std::pow (2.0f, 1.2f * static_cast<float> (i)), i % 2 == 0 ? 6.0f : -4.0f, 1.0f, Band::Bell, true });

    return bands;
}

template <typename Work, typename Reference>
void timeAgainstInstall (benchmark::State& state, Work&& work, Reference&& reference)
{
    const auto times = timeInTurn (state, [] {}, work, reference);
    state.counters["install_us"] = times.referenceMicroseconds();
    state.counters["vs_install"] = times.workOverReference();
}

// Eight bands designed and handed to the audio thread: what any edit of eight bands must do.
struct InstallReference
{
    InstallReference() { store.setSampleRate (sampleRate); }
    void operator()() { store.install (eight); }

    BandStore store;
    const BandState eight { eightBands(), true };
};

juce::MouseEvent mouseAt (juce::Component& editor, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, {},
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &editor, &editor, now, position, now, 1, false };
}

// One step of a drag of one band among eight: from the pointer's new position through the gesture,
// the project and its history to the cascade handed to the audio thread.
void BM_MoveOneBandOfEight (benchmark::State& state)
{
    BandStore store;
    store.setSampleRate (sampleRate);
    ProjectState project (store);
    project.apply (BandEdit::replace ({ eightBands(), true }));

    const auto plot = PlotGeometry::forEditorSize (800, 500);
    const auto node = plot.nodeCentre (eightBands()[3]);
    BandGestures gestures;
    gestures.press (project.bands(), node, plot);
    const ProjectState::Gesture drag { ProjectState::Gesture::Kind::drag, 3 };
    project.begin (drag);
    InstallReference reference;
    float offset = 0.0f;

    timeAgainstInstall (state,
                        [&]
                        {
                            offset = offset > 0.0f ? -10.0f : 10.0f;
                            const auto move = gestures.dragTo (node + juce::Point<float> (offset, offset), plot);
                            project.edit (drag, *move);
                        },
                        reference);
}

// The same step in an open editor, which also brings its picture up to date when the project
// tells it: the curve of the eight bands is worked out anew.
void BM_MoveOneBandOfEightInTheEditor (benchmark::State& state)
{
    QavoProcessor processor;
    processor.prepareToPlay (sampleRate, 512);
    processor.getProject().apply (BandEdit::replace ({ eightBands(), true }));
    QavoEditor editor (processor);

    const auto node = editor.geometry().nodeCentre (eightBands()[3]);
    editor.mouseDown (mouseAt (editor, node));
    InstallReference reference;
    float offset = 0.0f;

    timeAgainstInstall (state,
                        [&]
                        {
                            offset = offset > 0.0f ? -10.0f : 10.0f;
                            editor.mouseDrag (mouseAt (editor, node + juce::Point<float> (offset, offset)));
                        },
                        reference);

    editor.mouseUp (mouseAt (editor, node));
}

// The same move as the framework would keep it: the bands as a value tree, each move of a drag
// through its undo manager, and the list read back out of the tree for the hand-over.
void BM_MoveOneBandOfEightAsValueTree (benchmark::State& state)
{
    const juce::Identifier bandsId ("bands"), bandId ("band"), frequencyId ("frequency"), gainId ("gain"), qId ("q"),
        shapeId ("shape"), enabledId ("enabled");
    juce::ValueTree tree (bandsId);
    juce::UndoManager undoManager;

    for (const auto& band : eightBands())
        tree.appendChild (juce::ValueTree (bandId, { { frequencyId, band.frequencyHz }, { gainId, band.gainDb }, { qId, band.q },
                                                     { shapeId, band.shape }, { enabledId, band.enabled } }),
                          nullptr);

    const auto bandsOf = [&]
    {
        std::vector<Band> bands;

        for (const auto& child : tree)
            bands.push_back ({ child[frequencyId], child[gainId], child[qId], child[shapeId], child[enabledId] });

        return bands;
    };

    BandStore store;
    store.setSampleRate (sampleRate);
    InstallReference reference;
    undoManager.beginNewTransaction ("move band 4");
    auto moved = tree.getChild (3);
    float offset = 0.0f;

    timeAgainstInstall (state,
                        [&]
                        {
                            offset = offset > 0.0f ? -0.01f : 0.01f;
                            moved.setProperty (frequencyId, 500.0f * (1.0f + offset), &undoManager);
                            moved.setProperty (gainId, 3.0f + offset, &undoManager);
                            store.install ({ bandsOf(), true });
                        },
                        reference);
}
} // namespace

BENCHMARK (BM_MoveOneBandOfEight)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MoveOneBandOfEightInTheEditor)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MoveOneBandOfEightAsValueTree)->UseManualTime()->Unit (benchmark::kMicrosecond);

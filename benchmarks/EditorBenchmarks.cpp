#include "editor/QavoEditor.h"
#include "editor/ReferenceDisplay.h"

#include "AlternatingTimer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <tuple>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double ticksPerSecond = 1000.0 / 16.0;
constexpr int samplesPerTick = 768;

// An open editor over eight bands, fed with noise and a few tones, so the display shows
// a full spectrum with peaks that differ from it.
struct OpenEditor
{
    OpenEditor (int width, int height)
    {
        processor.prepareToPlay (sampleRate, samplesPerTick);
        processor.getProject().apply (BandEdit::replace ({ eightBands(), true }));
        editor = std::make_unique<QavoEditor> (processor);
        editor->setSize (width, height);

        reference.width = width;
        reference.height = height;
        reference.sampleRate = sampleRate;
        reference.bands = eightBands();

        for (int i = 0; i < 200; ++i)
            playOneTick();
    }

    static std::vector<Band> eightBands()
    {
        std::vector<Band> bands;

        for (auto [hz, db, q] : { std::tuple (40.0f, 6.0f, 0.7f), std::tuple (90.0f, -4.0f, 1.0f), std::tuple (250.0f, 3.0f, 2.0f),
                                  std::tuple (600.0f, -9.0f, 1.0f), std::tuple (1500.0f, 5.0f, 4.0f), std::tuple (3500.0f, -3.0f, 1.0f),
                                  std::tuple (8000.0f, 8.0f, 0.5f), std::tuple (15000.0f, -12.0f, 2.0f) })
            bands.push_back ({ hz, db, q, Band::Bell, true });

        return bands;
    }

    void feedAudio()
    {
        for (int i = 0; i < samplesPerTick; ++i)
        {
            const auto t = static_cast<double> (sampleIndex++) / sampleRate;
            const auto tones = 0.3 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * t)
                             + 0.1 * std::sin (juce::MathConstants<double>::twoPi * 3100.0 * t);
            const auto sample = static_cast<float> (tones + 0.05 * (random.nextDouble() * 2.0 - 1.0) * (1.0 + std::sin (t * 3.0)));
            audio.setSample (0, i, sample);
            audio.setSample (1, i, sample);
        }

        processor.processBlock (audio, midi);
    }

    void playOneTick()
    {
        feedAudio();
        editor->timerCallback();
        reference.tick (processor.getSpectrumAnalysis());
    }

    QavoProcessor processor;
    std::unique_ptr<QavoEditor> editor;
    ReferenceDisplay reference;
    juce::AudioBuffer<float> audio { 2, samplesPerTick };
    juce::MidiBuffer midi;
    juce::Random random { 1 };
    juce::int64 sampleIndex = 0;
};

juce::Image canvas (int width, int height)
{
    return juce::Image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
}

// The editor against the plain drawing, the editor's share of a core at the timer's rate beside it.
template <typename Prepare, typename Editor, typename Plain>
void timeAgainstPlain (benchmark::State& state, Prepare&& prepare, Editor&& editorWork, Plain&& plainWork)
{
    const auto times = timeInTurn (state, prepare, editorWork, plainWork);
    state.counters["plain_us"] = times.referenceMicroseconds();
    state.counters["vs_plain"] = times.workOverReference();
    // Busy seconds per second of display: the share of one core the message thread spends.
    state.counters["core_percent"] = 100.0 * ticksPerSecond * times.workSeconds / times.iterations;
}

void BM_TimerTick (benchmark::State& state)
{
    OpenEditor open (800, 500);

    for (auto _ : state)
        open.editor->timerCallback();
}

// One paint on a display of this many pixels per point.
void BM_Paint (benchmark::State& state)
{
    const auto width = static_cast<int> (state.range (0));
    const auto height = static_cast<int> (state.range (1));
    const auto scale = static_cast<float> (state.range (2));
    OpenEditor open (width, height);
    auto image = canvas (juce::roundToInt (static_cast<float> (width) * scale), juce::roundToInt (static_cast<float> (height) * scale));
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    timeAgainstPlain (state, [] {}, [&] { open.editor->paint (g); }, [&] { open.reference.paint (g); });
}

// One tick and the repaint it asks for, with audio arriving between ticks as in a host.
void BM_OpenEditorWithSignal (benchmark::State& state)
{
    const auto width = static_cast<int> (state.range (0));
    const auto height = static_cast<int> (state.range (1));
    OpenEditor open (width, height);
    auto image = canvas (width, height);

    const auto paintChildren = [&open] (juce::Graphics& g)
    {
        for (auto* child : open.editor->getChildren())
        {
            if (! child->isVisible())
                continue;

            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (child->getBounds());
            g.setOrigin (child->getPosition());
            child->paintEntireComponent (g, true);
        }
    };

    timeAgainstPlain (state,
                      [&open] { open.feedAudio(); },
                      [&]
                      {
                          open.editor->timerCallback();

                          // As a host paints after a tick with a signal: what the tick asked to repaint,
                          // and only the children that reach into it.
                          juce::Graphics g (image);

                          if (g.reduceClipRegion (open.editor->spectrumRepaint()))
                              open.editor->paintEntireComponent (g, true);
                      },
                      [&]
                      {
                          open.reference.tick (open.processor.getSpectrumAnalysis());
                          juce::Graphics g (image);
                          open.reference.paint (g);
                          paintChildren (g);
                      });
}
} // namespace

BENCHMARK (BM_TimerTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Paint)->Args ({ 800, 500, 1 })->Args ({ 1400, 900, 1 })->Args ({ 800, 500, 2 })->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OpenEditorWithSignal)->Args ({ 800, 500 })->Args ({ 1400, 900 })->UseManualTime()->Unit (benchmark::kMicrosecond);

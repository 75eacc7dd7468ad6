#include "QavoEditor.h"
#include "ReferenceDisplay.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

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
        processor.setBands (eightBands());
        editor = std::make_unique<QavoEditor> (processor);
        editor->setSize (width, height);

        reference.width = width;
        reference.height = height;
        reference.sampleRate = sampleRate;
        reference.bands = eightBands();

        for (int i = 0; i < 200; ++i)
            playOneTick();
    }

    static std::vector<QavoProcessor::EQBand> eightBands()
    {
        std::vector<QavoProcessor::EQBand> bands;

        for (auto [hz, db, q] : { std::tuple (40.0f, 6.0f, 0.7f), std::tuple (90.0f, -4.0f, 1.0f), std::tuple (250.0f, 3.0f, 2.0f),
                                  std::tuple (600.0f, -9.0f, 1.0f), std::tuple (1500.0f, 5.0f, 4.0f), std::tuple (3500.0f, -3.0f, 1.0f),
                                  std::tuple (8000.0f, 8.0f, 0.5f), std::tuple (15000.0f, -12.0f, 2.0f) })
            bands.push_back ({ hz, db, q, QavoProcessor::EQBand::Peak, true });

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
        reference.tick (processor.analyzer);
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

// Each editor figure is also given as a ratio to the plain drawing measured just before it.
std::map<std::string, double>& referenceTimes()
{
    static std::map<std::string, double> times;
    return times;
}

// Reports the editor's time as a ratio to the plain drawing's, measured earlier in the same run.
void compareWithPlain (benchmark::State& state, const std::string& what, bool plain, double secondsPerIteration)
{
    auto& times = referenceTimes();
    const auto key = what + std::to_string (state.range (0)) + "x" + std::to_string (state.range (1));

    if (plain)
        times[key] = secondsPerIteration;
    else if (times.count (key) != 0)
        state.counters["vs_plain"] = secondsPerIteration / times[key];
}

void BM_TimerTick (benchmark::State& state)
{
    OpenEditor open (800, 500);

    for (auto _ : state)
        open.editor->timerCallback();
}

template <bool plain>
void BM_Paint (benchmark::State& state)
{
    const auto width = static_cast<int> (state.range (0));
    const auto height = static_cast<int> (state.range (1));
    OpenEditor open (width, height);
    auto image = canvas (width, height);
    juce::Graphics g (image);
    juce::int64 cycles = 0;
    const auto start = juce::Time::getHighResolutionTicks();

    for (auto _ : state)
    {
        if constexpr (plain)
            open.reference.paint (g);
        else
            open.editor->paint (g);

        ++cycles;
    }

    compareWithPlain (state, "paint", plain,
                      juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) / static_cast<double> (cycles));
}

template <bool plain>
void BM_OpenEditorWithSignal (benchmark::State& state)
{
    const auto width = static_cast<int> (state.range (0));
    const auto height = static_cast<int> (state.range (1));
    OpenEditor open (width, height);
    auto image = canvas (width, height);
    juce::int64 busyTicks = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        open.feedAudio();
        state.ResumeTiming();

        const auto start = juce::Time::getHighResolutionTicks();
        juce::Graphics g (image);

        if constexpr (plain)
        {
            open.reference.tick (open.processor.analyzer);
            open.reference.paint (g);
        }
        else
        {
            open.editor->timerCallback();
            open.editor->paintEntireComponent (g, true);
        }

        busyTicks += juce::Time::getHighResolutionTicks() - start;
    }

    compareWithPlain (state, "open", plain, juce::Time::highResolutionTicksToSeconds (busyTicks) / static_cast<double> (state.iterations()));

    // Busy seconds per second of display: the share of one core the message thread spends.
    state.counters["core_percent"] = benchmark::Counter (static_cast<double> (state.iterations()) / (100.0 * ticksPerSecond),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (BM_TimerTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Paint<true>)->Name ("BM_PlainPaint")->Args ({ 800, 500 })->Args ({ 1400, 900 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Paint<false>)->Name ("BM_EditorPaint")->Args ({ 800, 500 })->Args ({ 1400, 900 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OpenEditorWithSignal<true>)->Name ("BM_PlainOpenEditorWithSignal")->Args ({ 800, 500 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OpenEditorWithSignal<false>)->Name ("BM_OpenEditorWithSignal")->Args ({ 800, 500 })->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "dsp/BandDesign.h"
#include "plugin/QavoProcessor.h"

#include <benchmark/benchmark.h>

#include <optional>

#include "AlternatingTimer.h"
#include "ReferenceEngine.h"

using namespace engine_benchmark;

namespace
{
std::vector<Band> eightPeakBands()
{
    std::vector<Band> bands;

    for (int slot = 0; slot < numSlots; ++slot)
        bands.push_back ({ 60.0f * std::pow (2.0f, 1.1f * static_cast<float> (slot)), slot % 2 == 0 ? 6.0f : -4.0f,
                           1.0f, Band::Bell, true });

    return bands;
}

// Eight cuts at their steepest, low cuts in the bass and high cuts in the treble: 32 sections.
std::vector<Band> eightSteepCuts()
{
    std::vector<Band> bands;

    for (int i = 0; i < numSlots / 2; ++i)
    {
        bands.push_back ({ 20.0f * static_cast<float> (i + 1), 0.0f, 0.71f, Band::LowCut, true, 48 });
        bands.push_back ({ 18000.0f - 2000.0f * static_cast<float> (i), 0.0f, 0.71f, Band::HighCut, true, 48 });
    }

    return bands;
}

// The same sections as the chain runs them, rounded to single precision for the framework's filters.
FloatSections floatSectionsOf (const std::vector<Band>& bands)
{
    FloatSections sections;

    for (const auto& band : bands)
    {
        for (const auto& section : designBand (band, sampleRate))
        {
            const auto* c = section->getRawCoefficients();
            sections.push_back (new juce::dsp::IIR::Coefficients<float> (static_cast<float> (c[0]), static_cast<float> (c[1]),
                                                                         static_cast<float> (c[2]), 1.0f, static_cast<float> (c[3]),
                                                                         static_cast<float> (c[4])));
        }
    }

    return sections;
}

Cascade eightPeakCascade()
{
    Cascade cascade;
    const auto bands = eightPeakBands();

    for (size_t slot = 0; slot < cascade.size(); ++slot)
        cascade[slot] = FilterSlot::fromDesign (bands[slot], designBand (bands[slot], sampleRate));

    return cascade;
}

std::unique_ptr<QavoProcessor> preparedProcessor (const std::vector<Band>& bands = eightPeakBands())
{
    auto processor = std::make_unique<QavoProcessor>();
    processor->prepareToPlay (sampleRate, blockSize);
    processor->getProject().apply (BandEdit::replace ({ bands, true }));
    return processor;
}

void Chain (benchmark::State& state)
{
    FilterChain chain;
    chain.prepare (numChannels);
    const auto cascade = eightPeakCascade();
    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        chain.process (buffer.getArrayOfWritePointers(), numChannels, blockSize, cascade);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setPerFrameCounter (state);
}

void ChainReference (benchmark::State& state, const FloatSections& sections)
{
    ReferenceChain chain (sections);
    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        chain.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setPerFrameCounter (state);
}

// With an editor open the audio thread also hands its input and output to the analysis, whose thread
// runs beside it meanwhile; with none open it hands over nothing.
void WholeProcessBlock (benchmark::State& state, const std::vector<Band>& bands, bool editorOpen)
{
    auto processor = preparedProcessor (bands);
    std::optional<SpectrumAnalysis::Viewer> editor;

    if (editorOpen)
        editor.emplace (processor->getSpectrumAnalysis());

    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor->processBlock (buffer, midi);
    }

    setPerFrameCounter (state);
}

// processBlock and the chain alone with the same bells, in turn within each iteration, so that a busy
// machine slows both alike: what the processor costs around its filters, with an editor open or not.
void ProcessBlockAgainstChain (benchmark::State& state, bool editorOpen)
{
    auto processor = preparedProcessor();
    std::optional<SpectrumAnalysis::Viewer> editor;

    if (editorOpen)
        editor.emplace (processor->getSpectrumAnalysis());

    FilterChain chain;
    chain.prepare (numChannels);
    const auto cascade = eightPeakCascade();
    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (numChannels, blockSize), chainBuffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    juce::ScopedNoDenormals noDenormals;

    const auto times = timeInTurn (
        state,
        [&]
        {
            buffer.makeCopyOf (input, true);
            chainBuffer.makeCopyOf (input, true);
        },
        [&] { processor->processBlock (buffer, midi); },
        [&] { chain.process (chainBuffer.getArrayOfWritePointers(), numChannels, blockSize, cascade); });

    setPerFrameCounter (state);
    state.counters["chain_per_frame"] = times.referenceSeconds / (times.iterations * blockSize);
    state.counters["vs_chain"] = times.workOverReference();
}

void WorstBlock (benchmark::State& state)
{
    auto processor = preparedProcessor();
    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    timeBlocksCarryingTheTransform (state, buffer, input, [&] (auto& block) { processor->processBlock (block, midi); });
}

// processBlock alone, timed by hand, steady or with a new cascade handed over before every block (as
// while a band is dragged), so that a fade always runs. Handing the cascade over is the editor's work
// on its own thread and stays out of the time.
void ProcessBlockTimedAlone (benchmark::State& state, bool newCascadeEveryBlock)
{
    auto processor = preparedProcessor();
    auto moved = eightPeakBands();

    for (auto& band : moved)
        band.frequencyHz *= 1.05f;

    const std::array<std::vector<Band>, 2> lists { moved, eightPeakBands() };
    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    size_t next = 0;

    for (auto _ : state)
    {
        if (newCascadeEveryBlock)
            processor->getProject().apply (BandEdit::replace ({ lists[next++ % lists.size()], true }));

        buffer.makeCopyOf (input, true);
        const auto start = std::chrono::steady_clock::now();
        processor->processBlock (buffer, midi);
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }

    setPerFrameCounter (state);
}

enum class Spoilt
{
    nothing,
    everySample,
    oneIn64
};

// Blocks of noise, clean or carrying NaN, at the block size in the benchmark's argument. The cost
// is per block, so that the bad ones read against the clean one of the same size.
void BlockWithBadSamples (benchmark::State& state, Spoilt spoilt)
{
    const auto size = static_cast<int> (state.range (0));
    auto processor = preparedProcessor();
    juce::AudioBuffer<float> input (numChannels, size), buffer (numChannels, size);
    juce::MidiBuffer midi;
    const auto noise = noiseBlock();

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < size; ++i)
            input.setSample (channel, i, spoilt == Spoilt::everySample || (spoilt == Spoilt::oneIn64 && i % 64 == 63)
                                             ? std::numeric_limits<float>::quiet_NaN()
                                             : noise.getSample (channel, i % blockSize));

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor->processBlock (buffer, midi);
    }
}

// Eight bands designed and handed to the audio thread, the work of every edit.
void InstallEightBands (benchmark::State& state)
{
    BandStore store;
    store.setSampleRate (sampleRate);
    const BandState eight { eightPeakBands(), true };

    for (auto _ : state)
        store.install (eight);
}
} // namespace

BENCHMARK (Chain);
BENCHMARK_CAPTURE (ChainReference, eightBells, eightPeakSets());
BENCHMARK_CAPTURE (ChainReference, eightSteepCuts, floatSectionsOf (eightSteepCuts()));
BENCHMARK_CAPTURE (WholeProcessBlock, editorClosed, eightPeakBands(), false);
BENCHMARK_CAPTURE (WholeProcessBlock, editorOpen, eightPeakBands(), true);
BENCHMARK_CAPTURE (WholeProcessBlock, eightSteepCuts, eightSteepCuts(), false);
BENCHMARK_CAPTURE (ProcessBlockAgainstChain, editorClosed, false)->UseManualTime();
BENCHMARK_CAPTURE (ProcessBlockAgainstChain, editorOpen, true)->UseManualTime();
BENCHMARK (WorstBlock)->UseManualTime();
BENCHMARK_CAPTURE (ProcessBlockTimedAlone, steady, false)->UseManualTime();
BENCHMARK_CAPTURE (ProcessBlockTimedAlone, newCascadeEveryBlock, true)->UseManualTime();
BENCHMARK (InstallEightBands);
BENCHMARK_CAPTURE (BlockWithBadSamples, clean, Spoilt::nothing)->Arg (512)->Arg (8192);
BENCHMARK_CAPTURE (BlockWithBadSamples, allNaN, Spoilt::everySample)->Arg (512)->Arg (8192);
BENCHMARK_CAPTURE (BlockWithBadSamples, NaNEvery64, Spoilt::oneIn64)->Arg (512)->Arg (8192);

BENCHMARK_MAIN();

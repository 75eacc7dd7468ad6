/*
 * Times the reference processor, which analyses each block and then filters it, all on the calling
 * thread: per frame over the same noise block, and on only the blocks that complete a 2048-sample
 * transform frame. One processor lives across all iterations, so its FIFO position and filter
 * state carry from block to block.
 */
#include <benchmark/benchmark.h>

#include "ReferenceAnalyzer.h"
#include "ReferenceEngine.h"

// Built without FFTW: JUCE's own fallback transform, as a plain JUCE build on Linux has it.
using namespace engine_benchmark;

namespace
{
struct ReferenceProcessor
{
    void processBlock (juce::AudioBuffer<float>& buffer)
    {
        juce::ScopedNoDenormals noDenormals;
        // The analysis reads the block before the chain filters it in place, so the spectrum is of
        // the unfiltered input.
        analyzer.analyzeBlock (buffer);
        chain.process (buffer);
    }

    ReferenceAnalyzer analyzer;
    ReferenceChain chain;
};

void WholeProcessBlockReference (benchmark::State& state)
{
    ReferenceProcessor processor;
    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);

    for (auto _ : state)
    {
        // The input is restored each iteration, because processing overwrites the buffer.
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer);
    }

    setPerFrameCounter (state);
}

void WorstBlockReference (benchmark::State& state)
{
    ReferenceProcessor processor;
    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);

    timeBlocksCarryingTheTransform (state, buffer, input, [&] (auto& block) { processor.processBlock (block); });
}
} // namespace

BENCHMARK (WholeProcessBlockReference);
BENCHMARK (WorstBlockReference)->UseManualTime();

BENCHMARK_MAIN();

#pragma once

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <random>
#include <vector>

// The setting the engine is measured in, and the straightforward engine it is measured against.
namespace engine_benchmark
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;
constexpr int numSlots = 8;

// Eight bells spread over the spectrum, as a user might leave them.
using FloatSections = std::vector<juce::dsp::IIR::Coefficients<float>::Ptr>;

inline FloatSections eightPeakSets()
{
    FloatSections sets (numSlots);

    for (size_t slot = 0; slot < sets.size(); ++slot)
        sets[slot] = juce::dsp::IIR::Coefficients<float>::makePeakFilter (
            sampleRate, 60.0f * std::pow (2.0f, 1.1f * static_cast<float> (slot)), 1.0f,
            juce::Decibels::decibelsToGain (slot % 2 == 0 ? 6.0f : -4.0f));

    return sets;
}

inline juce::AudioBuffer<float> noiseBlock()
{
    std::mt19937 random (42);
    std::uniform_real_distribution<float> sample (-0.5f, 0.5f);
    juce::AudioBuffer<float> block (numChannels, blockSize);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (channel, i, sample (random));

    return block;
}

// A juce::dsp::IIR::Filter<float> per section and channel, applied section by section with
// replacing contexts: by default one for each of the eight bells.
class ReferenceChain
{
public:
    explicit ReferenceChain (const FloatSections& sections = eightPeakSets())
    {
        for (auto& channelFilters : filters)
            for (const auto& section : sections)
                channelFilters.emplace_back (section);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);

        for (size_t section = 0; section < filters.front().size(); ++section)
        {
            for (size_t channel = 0; channel < filters.size(); ++channel)
            {
                auto channelBlock = block.getSingleChannelBlock (channel);
                filters[channel][section].process (juce::dsp::ProcessContextReplacing<float> (channelBlock));
            }
        }
    }

private:
    std::array<std::vector<juce::dsp::IIR::Filter<float>>, numChannels> filters;
};

inline void setPerFrameCounter (benchmark::State& state)
{
    state.counters["per_frame"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Times only every fourth block of 512: the one whose first sample completes a 2048-sample
// frame, so that it carries the analysis.
template <typename ProcessBlock>
void timeBlocksCarryingTheTransform (benchmark::State& state, juce::AudioBuffer<float>& buffer,
                                     const juce::AudioBuffer<float>& input, ProcessBlock&& processBlock)
{
    const auto processUntimed = [&] (int numBlocks)
    {
        for (int block = 0; block < numBlocks; ++block)
        {
            buffer.makeCopyOf (input, true);
            processBlock (buffer);
        }
    };

    processUntimed (4);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        const auto start = std::chrono::steady_clock::now();
        processBlock (buffer);
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        processUntimed (3);
    }
}
} // namespace engine_benchmark

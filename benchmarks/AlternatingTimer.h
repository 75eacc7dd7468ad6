#pragma once

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

// Times a piece of work and its reference in turn within each iteration, so that a busy machine
// slows both alike; the benchmark's own time is the work's. Each iteration first runs `prepare`,
// untimed.
struct AlternatingTimes
{
    double workSeconds = 0.0;
    double referenceSeconds = 0.0;
    double iterations = 0.0;

    double workOverReference() const { return workSeconds / referenceSeconds; }
    double referenceMicroseconds() const { return 1.0e6 * referenceSeconds / iterations; }
};

template <typename Prepare, typename Work, typename Reference>
AlternatingTimes timeInTurn (benchmark::State& state, Prepare&& prepare, Work&& work, Reference&& reference)
{
    const auto secondsSince = [] (juce::int64 startTicks)
    { return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks); };

    AlternatingTimes times;

    for (auto _ : state)
    {
        prepare();

        const auto start = juce::Time::getHighResolutionTicks();
        work();
        const auto workTime = secondsSince (start);

        const auto referenceStart = juce::Time::getHighResolutionTicks();
        reference();
        times.referenceSeconds += secondsSince (referenceStart);

        times.workSeconds += workTime;
        state.SetIterationTime (workTime);
    }

    times.iterations = static_cast<double> (state.iterations());
    return times;
}

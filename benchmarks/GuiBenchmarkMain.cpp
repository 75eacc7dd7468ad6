#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

// For benchmarks of the editor and the document, which need the framework's message thread and
// graphics set up as a host has them.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

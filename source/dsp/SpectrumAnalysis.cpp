/*
 * Runs the spectrum analysis on its own thread only while viewers exist. Each Viewer counts in
 * when it is made and out when it goes: the first one starts the thread, and the last stops it and
 * zeroes what was published. Per block, the audio thread only writes into the feed. The thread
 * reads the feed in chunks into scratch, pushes the input and output channels into two
 * StreamSpectrum objects, and stores their powers into the atomic arrays. viewersLock keeps
 * prepare, addViewer and removeViewer from starting or stopping the thread at the same time.
 */
#include "SpectrumAnalysis.h"

namespace
{
// Samples wait here while the thread sleeps: a tenth of a second at the highest rate.
constexpr int feedCapacity = 1 << 15;
// A read shorter than this means the feed is drained, so the thread then sleeps for
// sleepMilliseconds.
constexpr int samplesPerRead = 4096;
constexpr int sleepMilliseconds = 5;
} // namespace

SpectrumAnalysis::Viewer::Viewer (SpectrumAnalysis& analysisToView) : analysis (analysisToView)
{
    analysis.addViewer();
}

SpectrumAnalysis::Viewer::~Viewer()
{
    analysis.removeViewer();
}

SpectrumAnalysis::SpectrumAnalysis() : juce::Thread ("Spectrum analysis")
{
    // Uses the member defaults, so the feed and scratch are sized before any viewer arrives.
    prepare (sampleRate, channels);
}

SpectrumAnalysis::~SpectrumAnalysis()
{
    stop();
}

void SpectrumAnalysis::prepare (double newSampleRate, int numChannels)
{
    const juce::ScopedLock lock (viewersLock);
    // Stops the thread before resizing the feed and scratch that run reads, and restarts it only
    // if viewers remain.
    stop();
    sampleRate = newSampleRate;
    analysedPoints.store (SpectrumGrid::pointsBelow (0.5 * sampleRate), std::memory_order_relaxed);
    channels = juce::jlimit (1, AnalysisFeed::maxChannels, numChannels);
    feed.prepare (channels, feedCapacity);
    scratch.setSize (AnalysisFeed::slots, samplesPerRead);
    clearPublished();

    if (viewers > 0)
        start();
}

void SpectrumAnalysis::addViewer()
{
    const juce::ScopedLock lock (viewersLock);

    // Post-increment: only the step from zero to one viewer starts the thread.
    if (viewers++ == 0)
        start();
}

void SpectrumAnalysis::removeViewer()
{
    const juce::ScopedLock lock (viewersLock);

    if (--viewers == 0)
    {
        stop();
        clearPublished();
    }
}

// Every view starts from silence: the analysis forgets what it heard before, and what waited in the feed.
void SpectrumAnalysis::start()
{
    feed.skipPending();
    inputSpectrum = std::make_unique<StreamSpectrum> (sampleRate, channels);
    outputSpectrum = std::make_unique<StreamSpectrum> (sampleRate, channels);
    // busy is set before feeding, so hasCaughtUp cannot report true before the thread has made its
    // first read.
    busy.store (true);
    feeding.store (true, std::memory_order_release);
    startThread();
}

void SpectrumAnalysis::stop()
{
    // Feeding is cleared first so the audio thread stops handing samples over; stopThread then
    // waits up to two seconds.
    feeding.store (false, std::memory_order_release);
    stopThread (2000);
}

void SpectrumAnalysis::clearPublished() noexcept
{
    for (auto* published : { &input, &output })
        for (auto& value : *published)
            value.store (0.0f, std::memory_order_relaxed);
}

void SpectrumAnalysis::writeInput (const juce::AudioBuffer<float>& buffer) noexcept
{
    // Recorded per block so that writeOutput feeds the output only when this block's input went
    // in, even if feeding flips between the two calls.
    blockFed = isAnalysing();

    if (blockFed)
        feed.writeInput (buffer);
}

void SpectrumAnalysis::writeOutput (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (blockFed)
        feed.writeOutput (buffer);
}

bool SpectrumAnalysis::hasCaughtUp() const noexcept
{
    return ! busy.load() && feed.pending() == 0;
}

void SpectrumAnalysis::run()
{
    while (! threadShouldExit())
    {
        const auto count = feed.read (scratch);

        if (count > 0)
        {
            inputSpectrum->push (scratch.getArrayOfReadPointers(), count);
            // The output's channels start at maxChannels in scratch, after the input's.
            outputSpectrum->push (scratch.getArrayOfReadPointers() + AnalysisFeed::maxChannels, count);
            publish();
        }

        if (count < samplesPerRead)
        {
            // busy is false only while the thread sleeps after a short read, which is what
            // hasCaughtUp tests.
            busy.store (false);
            wait (sleepMilliseconds);
            busy.store (true);
        }
    }
}

void SpectrumAnalysis::publish()
{
    for (size_t point = 0; point < SpectrumGrid::size; ++point)
    {
        input[point].store (inputSpectrum->powers()[point], std::memory_order_relaxed);
        output[point].store (outputSpectrum->powers()[point], std::memory_order_relaxed);
    }
}

#pragma once

#include "AnalysisFeed.h"
#include "SpectrumGrid.h"
#include "StreamSpectrum.h"

#include <array>
#include <atomic>
#include <memory>

// The spectra of the plug-in's input and output, analysed on a thread of their own while anyone views
// them: the audio thread only hands its samples over, and only while the thread runs. Each published
// value is a point's mean channel power, in which a sine of amplitude one reads 1.
class SpectrumAnalysis : private juce::Thread
{
public:
    using Published = std::array<std::atomic<float>, SpectrumGrid::size>;

    // While one of these lives, the analysis runs; it stops when the last one goes. Not on the audio thread.
    class Viewer
    {
    public:
        explicit Viewer (SpectrumAnalysis&);
        ~Viewer();

    private:
        SpectrumAnalysis& analysis;
        JUCE_DECLARE_NON_COPYABLE (Viewer)
    };

    SpectrumAnalysis();
    ~SpectrumAnalysis() override;

    // Sizes the analysis for this rate and this many channels per stream, and clears what it published;
    // not on the audio thread.
    void prepare (double sampleRate, int numChannels);

    // The audio thread: a block's input, then its output.
    void writeInput (const juce::AudioBuffer<float>&) noexcept;
    void writeOutput (const juce::AudioBuffer<float>&) noexcept;

    bool isAnalysing() const noexcept { return feeding.load (std::memory_order_acquire); }
    using juce::Thread::isThreadRunning;

    // Whether every sample handed over so far has been analysed and published.
    bool hasCaughtUp() const noexcept;

    // Written by the analysis thread, read by the editor: each value passes whole, relaxed.
    Published input, output;

    // How many of the grid's points, from the lowest, the analysis reads: those below half the rate.
    std::atomic<size_t> analysedPoints { SpectrumGrid::size };

private:
    void run() override;
    void addViewer();
    void removeViewer();
    void start();
    void stop();
    void clearPublished() noexcept;
    void publish();

    juce::CriticalSection viewersLock;
    int viewers = 0;
    double sampleRate = 44100.0;
    int channels = 2;

    AnalysisFeed feed;
    std::atomic<bool> feeding { false };
    bool blockFed = false; // the audio thread's own: whether this block's input went in
    std::atomic<bool> busy { false };

    juce::AudioBuffer<float> scratch;
    std::unique_ptr<StreamSpectrum> inputSpectrum, outputSpectrum;

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalysis)
};

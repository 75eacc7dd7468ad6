/*
 * Stress tests for handing band sets to the audio side while other threads keep working. The first
 * two tests run a processor on an audio thread with random block sizes. Meanwhile the main thread
 * commits random band sets (and, in the second test, toggles engagement), a host thread serializes
 * the state, and an editor thread opens viewers and reads the published spectra. After joining all
 * threads they check that blocks ran, that spectra appeared, that no sample was non-finite and,
 * when engaged throughout, that no block passed through unchanged. The third test drives BandStore
 * directly: installs alternate between engaged and disengaged states, and a reader thread checks
 * each request's flag against a marker band.
 */
#include "plugin/BandStore.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace engine_test;

namespace
{
// Bands that always change a noise block, however they are combined.
std::vector<Band> audibleBands (std::mt19937& random)
{
    auto bands = randomBands (random);
    // randomBands can return no bands at all, so a 9 dB peak is added. With four random bands it
    // goes in at index 2, among them rather than at an end.
    bands.insert (bands.begin() + static_cast<long> (bands.size() / 2), peak (1000.0f, 9.0f, 0.7f));
    return bands;
}

// Runs on its own thread. The counters are atomics that the test reads after joining it.
struct AudioThread
{
    explicit AudioThread (QavoProcessor& p) : processor (p) {}

    void run (std::atomic<bool>& stop, bool expectEveryBlockFiltered)
    {
        std::mt19937 random (31);
        // Sizes reach the 1024-sample maximum that stress passes to prepareToPlay, so every block
        // size from 1 up to the prepared size can occur.
        std::uniform_int_distribution<int> blockSize (1, 1024);

        while (! stop)
        {
            juce::AudioBuffer<float> buffer (2, blockSize (random));
            fillWithNoise (buffer, random);
            // A copy of the input so the processed block can be compared bit for bit.
            const auto input = buffer;
            process (processor, buffer);
            ++blocks;

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        ++nonFiniteBlocks;

            // Only meaningful while engagement never changes: an identical output means that block
            // was processed with no audible filter in place.
            if (expectEveryBlockFiltered && bitIdentical (buffer, input))
                ++unfilteredBlocks;
        }
    }

    QavoProcessor& processor;
    std::atomic<int> blocks { 0 }, nonFiniteBlocks { 0 }, unfilteredBlocks { 0 };
};

void stress (bool engagedThroughout, std::chrono::milliseconds duration)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, 1024);
    std::mt19937 random (37);
    // A set is installed before the audio thread starts, so even the first block has bands to
    // apply.
    setBands (*processor, audibleBands (random));

    std::atomic<bool> stop { false };
    AudioThread audio (*processor);
    std::thread audioThread ([&] { audio.run (stop, engagedThroughout); });

    // The host may ask for the state from yet another thread.
    std::thread hostThread ([&]
    {
        while (! stop)
        {
            juce::MemoryBlock state;
            processor->getStateInformation (state);
            // Reads the project's bands alongside serialization, so both state readers run
            // concurrently with commits and audio.
            const auto bands = processor->getProject().getState().bands.bands;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // Editors open and close meanwhile, each reading the spectra while it is open.
    std::atomic<bool> spectrumSeen { false };
    std::thread editorThread ([&]
    {
        while (! stop)
        {
            // Each viewer stays open for up to 20 ticks of 5 ms, about 100 ms, then is destroyed
            // and a new one opens.
            const SpectrumAnalysis::Viewer viewer (processor->getSpectrumAnalysis());

            for (int tick = 0; tick < 20 && ! stop; ++tick)
            {
                for (const auto* published : { &processor->getSpectrumAnalysis().input, &processor->getSpectrumAnalysis().output })
                    for (const auto& value : *published)
                        if (value.load (std::memory_order_relaxed) > 0.0f)
                            spectrumSeen = true;

                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        }
    });

    const auto end = std::chrono::steady_clock::now() + duration;

    // In each run of 50 commits, the first 25 sleep commit % 17 ms (0 to 16 ms) and the other 25
    // go back to back.
    for (int commit = 0; std::chrono::steady_clock::now() < end; ++commit)
    {
        setBands (*processor, audibleBands (random));

        // Toggles engagement on commits 0, 5, 10 and so on, reading the current flag so each
        // toggle flips it.
        if (! engagedThroughout && commit % 5 == 0)
            setEngaged (*processor, ! processor->getProject().isEngaged());

        // Mouse-rate commits alternate with bursts faster than any block.
        if (commit % 50 < 25)
            std::this_thread::sleep_for (std::chrono::milliseconds (commit % 17));
    }

    // Every thread loop polls stop, so setting it before the joins lets all three finish.
    stop = true;
    audioThread.join();
    hostThread.join();
    editorThread.join();

    EXPECT_GT (audio.blocks.load(), 100);
    EXPECT_TRUE (spectrumSeen.load());
    EXPECT_EQ (audio.nonFiniteBlocks.load(), 0);
    EXPECT_EQ (audio.unfilteredBlocks.load(), 0);
}
} // namespace

TEST (HandOffStress, EveryBlockSeesWholeSlotSetsWhileBandsChange)
{
    stress (true, std::chrono::milliseconds (2500));
}

TEST (HandOffStress, SwitchingAndCommittingFromTheEditorStaysSafe)
{
    stress (false, std::chrono::milliseconds (2500));
}

// A restored state that is disengaged must never be heard engaged, not even for one block.
// Each state's first band says which flag it goes with: +6 dB when engaged, -6 dB when not; the
// audio side checks every request it takes against that.
TEST (HandOffStress, EverySetArrivesWithTheEngagedFlagItWasPublishedWith)
{
    BandStore store;
    // Coefficients of the +6 dB marker band designed at 44100 Hz. The reader compares slot 0's
    // first section with these to tell which state a request came from.
    const auto engagedTerms = FilterSlot::fromDesign (peak (1000.0f, 6.0f), designBand (peak (1000.0f, 6.0f), 44100.0)).sections[0];
    const auto stateFor = [] (bool engaged, std::mt19937& random)
    {
        // Up to 7 random bands follow the marker, which goes first so it always lands in cascade
        // slot 0.
        auto bands = randomBands (random, 7);
        bands.insert (bands.begin(), peak (1000.0f, engaged ? 6.0f : -6.0f));
        return BandState { bands, engaged };
    };

    std::mt19937 random (41);
    store.install (stateFor (true, random));

    std::atomic<bool> stop { false };
    std::atomic<int> requests { 0 }, mismatches { 0 };

    std::thread audioThread ([&]
    {
        while (! stop)
        {
            const auto& request = store.latestRequest();
            // If the cascade and the flag came from different installs, the marker and the flag
            // disagree and a mismatch is counted.
            const auto marksEngaged = request.cascade[0].sections[0] == engagedTerms;
            mismatches += marksEngaged != request.engaged ? 1 : 0;
            ++requests;
        }
    });

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);

    for (int restore = 0; std::chrono::steady_clock::now() < end; ++restore)
    {
        // Even restores are engaged and odd ones are not, so every install flips the flag relative
        // to the one before.
        const auto engaged = restore % 2 == 0;
        store.install (stateFor (engaged, random));
    }

    stop = true;
    audioThread.join();

    EXPECT_GT (requests.load(), 1000);
    EXPECT_EQ (mismatches.load(), 0);
}

/*
 * Replaces the global operator new and delete so the test can count heap calls made on one thread,
 * then checks that the audio path makes none. heapUseOf zeroes the counters, turns on the
 * thread-local watching flag, runs its work and turns the flag off again, so allocations by other
 * threads, such as the spectrum analysis, are never counted. The tests first prove the hook sees
 * calls, then that the cascade hand-over frees only on the publishing side, then that processing
 * across layouts, block sizes and changes allocates and frees nothing.
 */
#include "dsp/CascadeExchange.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation and release of the test binary passes through here; only those made
// on a thread that is being watched are counted.
namespace
{
thread_local bool watching = false;
// Atomic because the replaced operators may be entered from any thread, even though only a watched
// thread adds to them.
std::atomic<int> allocations { 0 }, releases { 0 };

void noteAllocation()
{
    if (watching)
        ++allocations;
}

void* allocate (std::size_t size)
{
    noteAllocation();

    // A zero-size new must still return a unique non-null pointer, so it asks malloc for one byte.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto align = static_cast<std::size_t> (alignment);

    // Rounds the size up to a multiple of the alignment, as aligned_alloc requires: 10 bytes at
    // 64-byte alignment become 64.
    if (auto* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;

    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    // Deletes of null are not counted, so deleting a null pointer is not seen as a heap call.
    if (p != nullptr && watching)
        ++releases;

    std::free (p);
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

using namespace engine_test;

namespace
{
struct HeapUse
{
    int allocations, releases;
};

template <typename Work>
HeapUse heapUseOf (Work&& work)
{
    // The counters are shared, so heapUseOf calls must not nest or run on two threads at once.
    allocations = releases = 0;
    watching = true;
    work();
    watching = false;
    return { allocations.load(), releases.load() };
}

int heapCallsWhileProcessing (QavoProcessor& processor, juce::AudioBuffer<float>& buffer, bool bypassedByHost = false)
{
    const auto use = heapUseOf ([&] { process (processor, buffer, bypassedByHost); });
    return use.allocations + use.releases;
}
} // namespace

TEST (AudioThreadHeap, TheHookSeesAllocationsAndReleases)
{
    // Without this check, a hook that never ran would let every zero count below pass.
    const auto use = heapUseOf ([] { delete new int (1); });
    EXPECT_EQ (use.allocations, 1);
    EXPECT_EQ (use.releases, 1);
}

// The audio side hands the cascade it lets go back to the publishing side, which frees it.
TEST (AudioThreadHeap, TheHandOverFreesSetsOnThePublishingSideOnly)
{
    CascadeExchange exchange;
    exchange.publish (CascadeRequest {});

    const auto audioSide = heapUseOf ([&] { exchange.acquire(); });
    EXPECT_EQ (audioSide.allocations + audioSide.releases, 0);

    const auto publishingSide = heapUseOf ([&] { exchange.publish (CascadeRequest {}); });
    EXPECT_EQ (publishingSide.releases, 1);
}

TEST (AudioThreadHeap, ProcessingNeverAllocatesOrFrees)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet input, output;
        int bufferChannels;
        int preparedBlockSize;
        int blockSize;
    };

    // Every change glides in over a fade, which blocks shorter than it carry on through, and for
    // which a change that comes meanwhile waits.
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    const auto surround = juce::AudioChannelSet::create5point1();
    const Case cases[] = {
        { "stereo", stereo, stereo, 2, 512, 512 },
        { "mono, odd blocks", mono, mono, 1, 333, 333 },
        { "mono in, stereo out", mono, stereo, 2, 512, 512 },
        { "5.1", surround, surround, 6, 256, 256 },
        { "more channels than prepared", stereo, stereo, 4, 1024, 1024 },
        { "blocks shorter than a fade", stereo, stereo, 2, 64, 64 },
        { "blocks longer than prepared", stereo, stereo, 2, 128, 4096 },
    };

    std::mt19937 random (17);

    for (const auto& testCase : cases)
    {
        auto processor = makeProcessor();
        ASSERT_TRUE (setBuses (*processor, testCase.input, testCase.output));
        processor->prepareToPlay (48000.0, testCase.preparedBlockSize);
        // Viewed, the spectrum takes the samples of every block; the analysis's own thread may allocate.
        const SpectrumAnalysis::Viewer viewer (processor->getSpectrumAnalysis());

        juce::AudioBuffer<float> buffer (testCase.bufferChannels, testCase.blockSize);

        fillWithNoise (buffer, random);
        // The block before any band and the first block with one each exercise a path for the
        // first time, where a first-use allocation would show.
        EXPECT_EQ (heapCallsWhileProcessing (*processor, buffer), 0) << testCase.name << ": before any band";

        setBands (*processor, { peak (1000.0f, 6.0f) });
        fillWithNoise (buffer, random);
        EXPECT_EQ (heapCallsWhileProcessing (*processor, buffer), 0) << testCase.name << ": first block with a band";

        // Enough blocks to fill the feed several times over, with the bands, both switches and a spoilt sample changing.
        auto bypassedByHost = false;

        // Over 200 blocks the bands change 67 times (every third block from 0), the engaged switch
        // flips 29 times (every seventh block) and the host's bypass flips 18 times (blocks 5, 16,
        // ... 192).
        for (int block = 0; block < 200; ++block)
        {
            if (block % 3 == 0)
                setBands (*processor, randomBands (random));

            if (block % 7 == 0)
                setEngaged (*processor, ! processor->getProject().isEngaged());

            if (block % 11 == 5)
                bypassedByHost = ! bypassedByHost;

            fillWithNoise (buffer, random);

            // An infinite sample in channel 0 at block 20 checks that a non-finite input also
            // passes without heap calls.
            if (block == 20)
                buffer.setSample (0, 5, std::numeric_limits<float>::infinity());

            // ASSERT ends the whole test at the first block that touches the heap, naming the case
            // and the block.
            ASSERT_EQ (heapCallsWhileProcessing (*processor, buffer, bypassedByHost), 0) << testCase.name << ": block " << block;
        }
    }
}

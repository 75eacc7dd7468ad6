/*
 * Tests the plug-in processor from the host's side. They cover the shell's answers to host
 * queries, bus layouts and programs, and the spectrum-text interface reached through the VST3
 * client extensions. Audio is checked bit for bit against ReferenceEqualiser while bands,
 * engagement and the host's bypass change at random. Further tests cover clearing on prepare and
 * release, how the band list maps onto the filter slots, and the saved state's round trip and
 * rejection of bad data. Each test builds its own processor through makeProcessor and drives it
 * only through the shared support helpers, so tests share no state.
 */
#include "model/SavedState.h"
#include "plugin/SpectrumText.h"
#include "support/EngineTestSupport.h"
#include "support/ReferenceEqualiser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <thread>

using namespace engine_test;

TEST (QavoProcessorShell, AnswersTheHostsQueries)
{
    auto processor = makeProcessor();
    ASSERT_NE (processor, nullptr);

    EXPECT_EQ (processor->getName(), "Skarvel Qavo");
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_FALSE (processor->supportsDoublePrecisionProcessing());
    // Zero latency means the host need not delay other tracks to line them up with this one.
    EXPECT_EQ (processor->getLatencySamples(), 0);
    // No host parameters and no bypass parameter: bands and engagement live in the project and
    // reach the host only through the saved state tested further down.
    EXPECT_EQ (processor->getParameters().size(), 0);
    EXPECT_EQ (processor->getBypassParameter(), nullptr);
}

TEST (QavoProcessorShell, DeclaresOneStereoBusEachWay)
{
    auto processor = makeProcessor();

    // ASSERT rather than EXPECT, so the getBus (…, 0) calls below are never reached when a bus is
    // missing.
    ASSERT_EQ (processor->getBusCount (true), 1);
    ASSERT_EQ (processor->getBusCount (false), 1);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor->getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor->getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor->getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor->getBus (false, 0)->isEnabledByDefault());
}

TEST (QavoProcessorShell, AcceptsEveryLayoutOnItsTwoBuses)
{
    // Each row is an input and output pair handed to setBuses. The rows include equal widths, mono
    // widening to stereo, and a six-channel layout on both sides.
    const juce::AudioChannelSet layouts[][2] = {
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono() },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1() },
    };

    for (const auto& [input, output] : layouts)
    {
        auto processor = makeProcessor();
        EXPECT_TRUE (setBuses (*processor, input, output)) << input.getDescription() << " -> " << output.getDescription();
    }
}

// A mono track on a wider output is heard on every side, in either bypass. Beyond two or more
// inputs, the host's buffer holds whatever it held before: in JUCE-based hosts that can be NaN,
// which must not reach the next plug-in.
TEST (QavoProcessorShell, OutputsBeyondTheInputsCarryAMonoInputOrSilence)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet input, output;
    };

    // Every case has more output channels than input channels, so each one has outputs with no
    // input behind them.
    const Case layouts[] = {
        { "mono in, stereo out", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() },
        { "mono in, 5.1 out", juce::AudioChannelSet::mono(), juce::AudioChannelSet::create5point1() },
        { "stereo in, 5.1 out", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1() },
    };

    struct Switches
    {
        bool engaged, bypassedByHost;
    };

    for (const auto& layout : layouts)
    {
        // Three of the four combinations: engaged; disengaged by the editor; engaged but bypassed
        // by the host.
        for (const auto switches : { Switches { true, false }, Switches { false, false }, Switches { true, true } })
        {
            const auto where = std::string (layout.name) + ", engaged " + std::to_string (switches.engaged)
                             + ", bypassed by the host " + std::to_string (switches.bypassedByHost);
            auto processor = makeProcessor();
            ASSERT_TRUE (setBuses (*processor, layout.input, layout.output));
            processor->prepareToPlay (48000.0, 512);
            setBands (*processor, { peak (1000.0f, 6.0f) });
            setEngaged (*processor, switches.engaged);

            const auto numInputs = layout.input.size();
            ReferenceEqualiser reference (numInputs);
            reference.setBands ({ peak (1000.0f, 6.0f) }, 48000.0);
            // The reference filters only when the editor has engaged it and the host is not
            // bypassing. Otherwise it passes its input through dry.
            reference.engaged = switches.engaged && ! switches.bypassedByHost;

            juce::AudioBuffer<float> buffer (layout.output.size(), 512);
            fillWithSine (buffer, 1000.0, 48000.0);
            // A NaN in sample 0 of the first channel past the inputs stands for whatever the
            // host's buffer held there. The checks below require the processor to overwrite it.
            buffer.setSample (numInputs, 0, std::numeric_limits<float>::quiet_NaN());
            // The expected buffer holds only the input channels. It is copied before processing,
            // so it carries the untouched input.
            juce::AudioBuffer<float> expected (numInputs, 512);

            for (int channel = 0; channel < numInputs; ++channel)
                expected.copyFrom (channel, 0, buffer, channel, 0, 512);

            process (*processor, buffer, switches.bypassedByHost);
            reference.process (expected);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            {
                // Input channels are compared with their own expected channel. With a mono input,
                // every extra output is compared with expected channel 0. For mono in and 5.1 out,
                // channel 4 has carried == 0, so it must equal the filtered mono signal.
                if (channel < numInputs || numInputs == 1)
                {
                    const auto carried = channel < numInputs ? channel : 0;
                    // This is a one-channel view onto the processed buffer's channel, built from
                    // its pointer, so nothing is copied.
                    const juce::AudioBuffer<float> heard (buffer.getArrayOfWritePointers() + channel, 1, 512);
                    const juce::AudioBuffer<float> wanted (expected.getArrayOfWritePointers() + carried, 1, 512);
                    EXPECT_TRUE (matchesReference (heard, wanted)) << where << ", channel " << channel;
                }
                else
                {
                    // Outputs that a stereo or wider input does not feed must be all zeros. The
                    // default Range is (0, 0), so leftover signal, or the NaN left in place, would
                    // not match.
                    EXPECT_EQ (buffer.findMinMax (channel, 0, 512), juce::Range<float>()) << where << ", channel " << channel;
                }
            }
        }
    }
}

TEST (QavoProcessorShell, HasOneNamedProgramThatChangesNothing)
{
    auto processor = makeProcessor();

    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default");

    // Both calls are ignored: program 3 does not exist, and program 0 keeps its name.
    processor->setCurrentProgram (3);
    processor->changeProgramName (0, "Renamed");
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default");
}

namespace
{
// Returns fixed text, so a test can tell exactly which registered source the host is reading.
struct FixedSpectrumText final : SpectrumTextSource
{
    explicit FixedSpectrumText (juce::String textToShow) : text (std::move (textToShow)) {}
    juce::String spectrumText() const override { return text; }
    juce::String text;
};

// Asks the processor for the spectrum-text interface with spectrumTextIid, the way a VST3 host
// would, and hands back the object it returns.
SpectrumText& spectrumTextInterfaceOf (QavoProcessor& processor)
{
    void* found = nullptr;
    EXPECT_EQ (processor.getVST3ClientExtensions()->queryIAudioProcessor (spectrumTextIid, &found), Steinberg::kResultOk);
    return *static_cast<SpectrumText*> (found);
}
} // namespace

// Editors may overlap as one closes and the next opens: the host reads the one registered last until
// that one leaves, whatever left before it.
TEST (ProcessorSpectrumText, HostsReadTheRegisteredSourceUntilItLeaves)
{
    auto processor = makeProcessor();
    // The two texts differ in which column holds a value, so every read shows which source
    // answered.
    const FixedSpectrumText first ("frequency_hz,input_db,output_db\n20.00,-3.50,\n");
    const FixedSpectrumText second ("frequency_hz,input_db,output_db\n20.00,,-7.25\n");

    EXPECT_EQ (spectrumTextOf (*processor), std::nullopt) << "no editor yet";

    processor->registerSpectrumText (first);
    EXPECT_EQ (spectrumTextOf (*processor), first.text.toStdString());

    processor->registerSpectrumText (second);
    EXPECT_EQ (spectrumTextOf (*processor), second.text.toStdString());

    // Removing the older source while a newer one is registered must not take the newer one away.
    processor->unregisterSpectrumText (first);
    EXPECT_EQ (spectrumTextOf (*processor), second.text.toStdString()) << "the older one leaving";

    processor->unregisterSpectrumText (second);
    EXPECT_EQ (spectrumTextOf (*processor), std::nullopt);
}

// The text and its zero go in only where both fit; the length comes back either way.
TEST (ProcessorSpectrumText, WritesOnlyWhatFitsAndAlwaysTellsTheLength)
{
    auto processor = makeProcessor();
    const FixedSpectrumText source ("frequency_hz,input_db,output_db\n1000.00,-12.00,-21.00\n");
    // The text's UTF-8 byte count, without a terminating zero. The capacities below are measured
    // against it.
    const auto bytes = static_cast<Steinberg::int32> (source.text.getNumBytesAsUTF8());
    processor->registerSpectrumText (source);
    auto& spectrumText = spectrumTextInterfaceOf (*processor);

    struct Case { Steinberg::int32 capacity; bool written; };

    // With n bytes of text, capacities 0, n - 1 and n leave no room for the zero, so nothing may
    // be written. Capacities n + 1 and n + 40 take the whole text.
    for (const auto& c : { Case { 0, false }, Case { bytes - 1, false }, Case { bytes, false }, Case { bytes + 1, true }, Case { bytes + 40, true } })
    {
        SCOPED_TRACE (c.capacity);
        // The buffer is filled with '#' and is longer than any capacity tried, so any byte written
        // shows up, including one written past a refused capacity.
        std::string buffer (static_cast<size_t> (bytes) + 40, '#');
        Steinberg::int32 length = -1;

        EXPECT_EQ (spectrumText.write (buffer.data(), c.capacity, &length), Steinberg::kResultOk);
        EXPECT_EQ (length, bytes);

        if (c.written)
        {
            // c_str stops at the first zero, so this also checks that the zero sits right after
            // the text.
            EXPECT_EQ (std::string (buffer.c_str()), source.text.toStdString());
        }
        else
        {
            EXPECT_EQ (buffer, std::string (buffer.size(), '#')) << "nothing written";
        }
    }

    Steinberg::int32 length = -1;
    // A null buffer with zero capacity is a pure length query and still succeeds.
    EXPECT_EQ (spectrumText.write (nullptr, 0, &length), Steinberg::kResultOk);
    EXPECT_EQ (length, bytes);
    // Without somewhere to put the length, the call is refused.
    EXPECT_EQ (spectrumText.write (nullptr, 0, nullptr), Steinberg::kResultFalse);
    processor->unregisterSpectrumText (source);
}

// The editor changes what it shows, and closes, on the message thread: another thread must not read it.
TEST (ProcessorSpectrumText, DeclinesOffTheMessageThread)
{
    auto processor = makeProcessor();
    const FixedSpectrumText source ("frequency_hz,input_db,output_db\n");
    processor->registerSpectrumText (source);
    auto& spectrumText = spectrumTextInterfaceOf (*processor);
    std::string buffer (64, '#');
    Steinberg::int32 length = -1;
    Steinberg::tresult result = Steinberg::kResultOk;

    // The call runs on a freshly created thread, which is not the message thread, and is joined
    // before any result is checked.
    std::thread ([&] { result = spectrumText.write (buffer.data(), static_cast<Steinberg::int32> (buffer.size()), &length); }).join();

    EXPECT_EQ (result, Steinberg::kResultFalse);
    // Refusing also means leaving the length and the buffer exactly as the caller passed them.
    EXPECT_EQ (length, -1);
    EXPECT_EQ (buffer, std::string (64, '#'));
    // The same source still answers on the test's own thread, which acts as the message thread
    // here, so the refusal above depends on the thread alone.
    EXPECT_EQ (spectrumTextOf (*processor), source.text.toStdString()) << "on the message thread";
    processor->unregisterSpectrumText (source);
}

// Hosts run many instances side by side, each on its own audio thread and with editors
// opened and closed at will: nothing may be shared between instances but the palette.
TEST (QavoProcessorShell, ManyInstancesWithEditorsFilterIndependently)
{
    constexpr int numInstances = 12;
    // 37 does not divide 48000. The loop below runs 1297 full blocks over 47989 samples, and the
    // last 11 samples stay as the input in every output alike.
    constexpr int blockSize = 37;
    std::vector<std::unique_ptr<QavoProcessor>> processors;

    for (int i = 0; i < numInstances; ++i)
    {
        processors.push_back (makeProcessor());
        processors.back()->prepareToPlay (48000.0, blockSize);
        // One editor is created and destroyed per instance before its bands are set.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processors.back()->createEditor());
        setBands (*processors.back(), { peak (1000.0f, 6.0f), peak (80.0f, -12.0f, 4.0f) });
    }

    std::mt19937 random (7);
    juce::AudioBuffer<float> input (2, 48000);
    fillWithNoise (input, random, 0.5f);

    // Each instance filters its own copy of the same noise. Equal outputs therefore show that no
    // instance disturbed another.
    std::vector<juce::AudioBuffer<float>> outputs (numInstances, input);
    std::vector<std::thread> audioThreads;

    // One audio thread per instance. The index is captured by value, while the buffers and
    // processors are captured by reference.
    for (size_t i = 0; i < processors.size(); ++i)
        audioThreads.emplace_back ([&, i]
        {
            juce::MidiBuffer midi;

            for (int start = 0; start + blockSize <= input.getNumSamples(); start += blockSize)
            {
                juce::AudioBuffer<float> block (outputs[i].getArrayOfWritePointers(), 2, start, blockSize);
                processors[i]->processBlock (block, midi);
            }
        });

    // While the audio threads run, the main thread opens and closes each instance's editor twenty
    // times.
    for (int cycle = 0; cycle < 20; ++cycle)
        for (auto& processor : processors)
            std::unique_ptr<juce::AudioProcessorEditor> (processor->createEditor());

    for (auto& thread : audioThreads)
        thread.join();

    // Every instance must match instance 0 bit for bit on both channels.
    for (size_t i = 1; i < outputs.size(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            ASSERT_EQ (std::memcmp (outputs[i].getReadPointer (channel), outputs[0].getReadPointer (channel),
                                    sizeof (float) * static_cast<size_t> (input.getNumSamples())), 0)
                << "instance " << i << " channel " << channel;

    // Instance 0 must differ from the dry input, so the equality above cannot come from every
    // instance passing audio through untouched.
    EXPECT_NE (std::memcmp (outputs[0].getReadPointer (0), input.getReadPointer (0), sizeof (float) * 1000), 0);
}

namespace
{
struct BitIdentityCase
{
    const char* name;
    juce::AudioChannelSet layout;
    double sampleRate;
    // When false, prepareToPlay is never called, and the filters are designed at whatever rate the
    // processor uses before the host prepares it.
    bool preparedByHost;
    bool engagedBeforeAnyBand;
};

// Plays 1000 blocks of random size through the processor and ReferenceEqualiser side by side. It
// randomly changes the bands, the editor's engagement and the host's bypass. Each block that
// starts after the previous change's window has closed must match the reference.
void runAgainstReference (const BitIdentityCase& testCase, std::mt19937& random)
{
    auto processor = makeProcessor();
    ASSERT_TRUE (setBuses (*processor, testCase.layout, testCase.layout));

    if (testCase.preparedByHost)
        processor->prepareToPlay (testCase.sampleRate, 1024);

    const auto numChannels = testCase.layout.size();
    ReferenceEqualiser reference (numChannels);

    // The editor may engage the equaliser before it ever hands over a band.
    setEngaged (*processor, testCase.engagedBeforeAnyBand);
    auto bypassedByHost = false;

    // Block sizes run from 0 to 700, so empty blocks are played too.
    std::uniform_int_distribution<int> blockSize (0, 700);
    // Each branch below draws a fresh event, and only when a change is allowed. Bands change with
    // chance 3/10, engagement flips with 7/10 × 1/10, and the host's bypass with 0.63 × 1/10.
    std::uniform_int_distribution<int> event (0, 9);

    // Each change, also of the host's bypass, glides in, so the output equals the reference outside
    // changes only: changes come further apart than the longest of them, a band's warm-up
    // included, and blocks that a change reaches are not compared. A band after one that glides
    // hears the glide, not the reference's switch, so until what that left in its memories has died
    // away (twenty of the bands' time constants together, below a float's last bit) it is not
    // compared either. The reference, like the plug-in, runs its filters while disengaged.
    const auto engageLength = juce::roundToInt (CrossfadingChain::engageFadeSeconds * testCase.sampleRate);
    // The bands currently handed to both sides. The list is empty until the first change, so early
    // blocks compare against the reference's empty cascade.
    std::vector<Band> heardBands;
    auto changeLength = 0;
    auto samplesSinceChange = 0;

    for (int blockIndex = 0; blockIndex < 1000; ++blockIndex)
    {
        // No change happens in the first 20 blocks, nor before the previous change's window has
        // run out.
        const auto mayChange = blockIndex >= 20 && samplesSinceChange >= changeLength;

        if (mayChange && event (random) < 3)
        {
            // The cascades before and after the change feed longestChange, which measures the
            // glide between them.
            const auto before = cascadeFor (heardBands, testCase.sampleRate);
            heardBands = randomBands (random);
            setBands (*processor, heardBands);
            reference.setBands (heardBands, testCase.sampleRate);
            const auto after = cascadeFor (heardBands, testCase.sampleRate);
            // Only slots in use add their ring time constant. Unused slots leave no memory to die
            // away.
            const auto ringing = std::accumulate (after.begin(), after.end(), 0.0, [] (double sum, const FilterSlot& slot) { return sum + (slot.unused ? 0.0 : slot.ringTimeConstant()); });
            // The window is the longer of the engage fade and the glide, plus twenty times the
            // summed ring constants.
            changeLength = juce::jmax (engageLength, CrossfadingChain::longestChange (before, after, testCase.sampleRate)) + juce::roundToInt (20.0 * ringing);
            samplesSinceChange = 0;
        }
        else if (mayChange && event (random) == 0)
        {
            // Flips the engagement the project holds, the way the editor's switch would.
            setEngaged (*processor, ! processor->getProject().isEngaged());
            changeLength = engageLength;
            samplesSinceChange = 0;
        }
        else if (mayChange && event (random) == 0)
        {
            // The host's bypass exists only in this flag, which is passed to each process call
            // below.
            bypassedByHost = ! bypassedByHost;
            changeLength = engageLength;
            samplesSinceChange = 0;
        }

        // Disengaged or bypassed by the host, the equaliser leaves the input dry.
        reference.engaged = processor->getProject().isEngaged() && ! bypassedByHost;

        // The block's size is drawn after any change, so changes always fall on block boundaries.
        juce::AudioBuffer<float> buffer (numChannels, blockSize (random));
        fillWithNoise (buffer, random);

        // A negative zero is planted in channel 0, so the bit comparison also covers how a signed
        // zero comes through.
        if (buffer.getNumSamples() > 3)
            buffer.setSample (0, 3, -0.0f);

        auto expected = buffer;
        process (*processor, buffer, bypassedByHost);
        reference.process (expected);

        // Read before this block is counted: a block is compared only if the window had already
        // closed when it began.
        const auto outsideFades = samplesSinceChange >= changeLength;
        samplesSinceChange += buffer.getNumSamples();

        if (outsideFades)
        {
            // ASSERT ends the case at the first block that differs.
            ASSERT_TRUE (matchesReference (buffer, expected)) << testCase.name << ", block " << blockIndex;
        }
    }
}
} // namespace

TEST (ProcessorAudio, EqualsThePlainEqualiserWhileBandsChange)
{
    const BitIdentityCase cases[] = {
        { "stereo at 48 kHz", juce::AudioChannelSet::stereo(), 48000.0, true, false },
        { "mono at 44.1 kHz", juce::AudioChannelSet::mono(), 44100.0, true, false },
        { "5.1 at 96 kHz", juce::AudioChannelSet::create5point1(), 96000.0, true, false },
        { "stereo engaged before any band", juce::AudioChannelSet::stereo(), 48000.0, true, true },
        { "stereo before the host prepares, designed at 44.1 kHz", juce::AudioChannelSet::stereo(), 44100.0, false, false },
    };

    // One seeded generator serves all cases in turn, so each case draws its own stream and every
    // run repeats exactly.
    std::mt19937 random (1234);

    for (const auto& testCase : cases)
        runAgainstReference (testCase, random);
}

// The spectrum measures the input either way.
TEST (ProcessorAudio, LeavesTheAudioUntouchedWhenNothingFilters)
{
    // Each setup first hands over two filtering bands, then replaces them. This checks that
    // leaving a filtering state returns to dry output, not only that a fresh processor starts dry.
    const auto replaceBands = [] (QavoProcessor& processor, const std::vector<Band>& bands, bool engaged)
    {
        processor.prepareToPlay (48000.0, 512);
        setBands (processor, { peak (500.0f, -9.0f), peak (3000.0f, 6.0f) });
        setBands (processor, bands);
        setEngaged (processor, engaged);
    };

    const std::pair<const char*, std::function<void (QavoProcessor&)>> cases[] = {
        { "fresh from the host", [] (QavoProcessor&) {} },
        { "disengaged with bands", [&] (QavoProcessor& p) { replaceBands (p, { peak (1000.0f, 12.0f) }, false); } },
        { "empty list", [&] (QavoProcessor& p) { replaceBands (p, {}, false); } },
        { "only a disabled band", [&] (QavoProcessor& p) { replaceBands (p, { { 1000.0f, 12.0f, 1.0f, Band::Bell, false } }, true); } },
    };

    std::mt19937 random (7);

    for (const auto& [name, setUp] : cases)
    {
        auto processor = makeProcessor();
        setUp (*processor);
        const SpectrumAnalysis::Viewer viewer (processor->getSpectrumAnalysis());

        for (int block = 0; block < 5; ++block)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            fillWithNoise (buffer, random);
            const auto input = buffer;
            process (*processor, buffer);
            // Dry means bit-identical, not merely close.
            ASSERT_TRUE (bitIdentical (buffer, input)) << name << ", block " << block;
        }

        playAnalysed (*processor, juce::AudioBuffer<float> (2, 0));
        // Every case still measures the noise input, well above -60 dB at 5 kHz, although nothing
        // filters.
        EXPECT_GT (decibelsAt (processor->getSpectrumAnalysis().input, 5000.0), -60.0f) << name;
    }
}

// A +12 dB bell at 50 Hz, Q 4, disengaged while a 50 Hz sine plays and engaged again after a second
// of silence, has rung out unheard meanwhile, whichever way it went: it adds nothing audible.
TEST (ProcessorAudio, ComesBackInOverSilenceSilent)
{
    const auto lowBell = peak (50.0f, 12.0f, 4.0f);

    struct Way
    {
        const char* name;
        std::function<void (QavoProcessor&)> out, in;
        bool bypassedByHost;
    };

    const auto nothing = [] (QavoProcessor&) {};
    // The host's-bypass way changes nothing in the project. It only plays the silent second with
    // bypassed set. CLEAR brings back a different band, at 1 kHz, rather than the low bell.
    const Way ways[] = {
        { "the BYPASS button", [] (QavoProcessor& p) { setEngaged (p, false); }, [] (QavoProcessor& p) { setEngaged (p, true); }, false },
        { "CLEAR, then a new band", [] (QavoProcessor& p) { setBands (p, {}); }, [] (QavoProcessor& p) { setBands (p, { peak (1000.0f, 12.0f) }); }, false },
        { "an empty list, then the bands", [] (QavoProcessor& p) { setBands (p, {}); }, [&] (QavoProcessor& p) { setBands (p, { lowBell }); }, false },
        { "the host's bypass", nothing, nothing, true },
    };

    for (const auto& way : ways)
    {
        auto processor = makeProcessor();
        processor->prepareToPlay (48000.0, 512);
        setBands (*processor, { lowBell });

        juce::AudioBuffer<float> buffer (2, 512);
        // Every block starts cleared, so a block without the sine is pure silence. The sine is
        // played at half amplitude.
        const auto play = [&] (int numBlocks, bool sine, bool bypassedByHost)
        {
            for (int block = 0; block < numBlocks; ++block)
            {
                buffer.clear();

                if (sine)
                {
                    fillWithSine (buffer, 50.0, 48000.0, block * 512);
                    buffer.applyGain (0.5f);
                }

                process (*processor, buffer, bypassedByHost);
            }
        };

        // 94 blocks of 512 samples are 48128 samples, just over a second at 48 kHz. This settles
        // the bell before it goes out, and later gives it a silent second to ring out.
        play (94, true, false);
        way.out (*processor);
        play (94, false, way.bypassedByHost);
        way.in (*processor);

        for (int block = 0; block < 20; ++block)
        {
            play (1, false, false);
            // 1e-7 (-140 dB) is the limit. The -200 floor only bounds the decibel conversion.
            ASSERT_LT (buffer.getMagnitude (0, 0, 512), juce::Decibels::decibelsToGain (-140.0f, -200.0f)) << way.name << ", block " << block;
        }
    }
}

// JUCE's own bypassed processing would leave the spectrum where it stopped.
TEST (ProcessorAudio, TheSpectrumFollowsTheInputWhileTheHostBypasses)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, 512);
    setBands (*processor, { peak (1000.0f, 12.0f) });
    const SpectrumAnalysis::Viewer viewer (processor->getSpectrumAnalysis());
    const auto& analysis = processor->getSpectrumAnalysis();

    for (const auto frequencyHz : { 375.0, 3000.0 })
    {
        // The whole tone plays with the host bypassing. The 375 Hz and 3000 Hz tones lie away from
        // the 1 kHz bell.
        playAnalysed (*processor, tones ({ { frequencyHz, -12.0f } }, 48000.0, 1.0, 2), true);

        EXPECT_NEAR (decibelsAt (analysis.input, frequencyHz), -12.0f, 1.0f) << frequencyHz << " Hz";
        // Bypassed, the output is the dry input, so both spectra read the tone's -12 dB. The
        // second tone shows they move on rather than stay at the first.
        EXPECT_NEAR (decibelsAt (analysis.output, frequencyHz), -12.0f, 1.0f) << frequencyHz << " Hz";
    }
}

TEST (ProcessorAudio, PassesEmptyBlocks)
{
    auto processor = makeProcessor();
    setBands (*processor, { peak (1000.0f, 6.0f) });

    // Zero channels and two channels, both with zero samples, played without prepareToPlay ever
    // being called.
    for (const auto channels : { 0, 2 })
    {
        juce::AudioBuffer<float> empty (channels, 0);
        process (*processor, empty);
        EXPECT_EQ (empty.getNumSamples(), 0);
    }
}

TEST (ProcessorAudio, FiltersEveryChannelAloneWithTheSameResponse)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, 512);
    setBands (*processor, { peak (800.0f, 9.0f, 2.0f), { 5000.0f, 0.0f, 0.7f, Band::HighCut, true } });

    std::mt19937 random (3);
    juce::AudioBuffer<float> buffer (2, 512);
    fillWithNoise (buffer, random);
    // Both channels get the same noise. Identical outputs show both are filtered with one response
    // and neither is changed by the other.
    buffer.copyFrom (1, 0, buffer, 0, 0, 512);
    process (*processor, buffer);

    EXPECT_EQ (std::memcmp (buffer.getReadPointer (0), buffer.getReadPointer (1), 512 * sizeof (float)), 0);
}

TEST (ProcessorAudio, RaisesASineByTheBandsGain)
{
    struct Case
    {
        int numBands;
        double sampleRate;
        double expectedRiseDb;
    };

    // Two +6 dB bells at the same frequency stack to 12 dB. The 96 kHz case checks the design
    // follows the rate.
    for (const auto& testCase : { Case { 1, 48000.0, 6.0 }, Case { 2, 48000.0, 12.0 }, Case { 1, 96000.0, 6.0 } })
    {
        auto processor = makeProcessor();
        processor->prepareToPlay (testCase.sampleRate, 4096);
        setBands (*processor, std::vector<Band> (static_cast<size_t> (testCase.numBands), peak (1000.0f, 6.0f)));

        juce::AudioBuffer<float> buffer (2, static_cast<int> (testCase.sampleRate / 2));
        fillWithSine (buffer, 1000.0, testCase.sampleRate);
        const auto input = buffer;
        process (*processor, buffer);

        for (int channel = 0; channel < 2; ++channel)
        {
            // Half the buffer is passed as skip, to keep the filters' start-up out of the measure.
            const auto skip = buffer.getNumSamples() / 2;
            const auto riseDb = juce::Decibels::gainToDecibels (rms (buffer, channel, skip) / rms (input, channel, skip));
            EXPECT_NEAR (riseDb, testCase.expectedRiseDb, 0.05) << testCase.numBands << " bands at " << testCase.sampleRate;
        }
    }
}

TEST (ProcessorAudio, MovesBandsWithTheSampleRate)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (44100.0, 4096);
    setBands (*processor, { peak (1000.0f, 6.0f) });
    // The bands were designed at 44.1 kHz. The second prepare must redesign them for 96 kHz, or
    // the bell would land at another frequency and another gain there.
    processor->prepareToPlay (96000.0, 4096);

    juce::AudioBuffer<float> buffer (1, 48000);
    fillWithSine (buffer, 1000.0, 96000.0);
    const auto input = buffer;
    process (*processor, buffer);

    EXPECT_EQ (processor->getFilterSampleRate(), 96000.0);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rms (buffer, 0, 24000) / rms (input, 0, 24000)), 6.0, 0.05);
}

TEST (ProcessorAudio, PassesChannelsBeyondThePreparedOnesUnfiltered)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, 512);
    setBands (*processor, { peak (1000.0f, 12.0f) });

    std::mt19937 random (5);
    // The processor was prepared for its default layout, and this buffer brings a third channel
    // beyond it.
    juce::AudioBuffer<float> buffer (3, 512);
    fillWithNoise (buffer, random);
    const auto input = buffer;
    process (*processor, buffer);

    EXPECT_NE (std::memcmp (buffer.getReadPointer (0), input.getReadPointer (0), 512 * sizeof (float)), 0);
    // Channel 0 is filtered, but channel 2 must come back exactly as it went in.
    EXPECT_EQ (std::memcmp (buffer.getReadPointer (2), input.getReadPointer (2), 512 * sizeof (float)), 0);
}

// A -9 dB bell at 2.5 kHz over pink noise: the output lies 9 dB under the input there, with it elsewhere.
TEST (ProcessorAudio, MeasuresTheInputBeforeTheEqualiserAndTheOutputAfter)
{
    for (const auto rate : hostRates)
    {
        auto processor = makeProcessor();
        processor->prepareToPlay (rate, 512);
        setBands (*processor, { peak (2500.0f, -9.0f, 1.4f) });
        const SpectrumAnalysis::Viewer viewer (processor->getSpectrumAnalysis());
        playAnalysed (*processor, pinkNoise (rate, 4.0, 2, -12.0f));

        const auto& analysis = processor->getSpectrumAnalysis();
        // The cut is input minus output in dB, so 9 means the output lies 9 dB under the input at
        // that frequency.
        const auto cutAt = [&analysis] (double frequencyHz) { return decibelsAt (analysis.input, frequencyHz) - decibelsAt (analysis.output, frequencyHz); };

        EXPECT_NEAR (cutAt (2500.0), 9.0f, 1.5f) << rate << " Hz";

        for (const auto frequencyHz : { 50.0, 200.0, 400.0, 15000.0 })
            EXPECT_NEAR (cutAt (frequencyHz), 0.0f, 1.5f) << rate << " Hz, at " << frequencyHz << " Hz";
    }
}

// The spectra are the mean power of the input's channels; an output without an input is no part of them.
TEST (ProcessorAudio, MeasuresEveryInputChannel)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet input, output;
        std::vector<int> channelsWithTheSource;
        double expectedGain;
    };

    // With the source on the right only, the mean of the two channels' powers is half of one, so
    // the gain is √0.5, about -3.01 dB. In the mono-in case only the input channel is counted.
    const Case cases[] = {
        { "stereo, centred", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), { 0, 1 }, 1.0 },
        { "stereo, right only", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), { 1 }, std::sqrt (0.5) },
        { "mono in, stereo out", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), { 0 }, 1.0 },
    };

    constexpr float sineDb = -12.0f;
    const auto sine = tones ({ { 1000.0, sineDb } }, 48000.0, 1.0, 1);

    for (const auto& testCase : cases)
    {
        auto processor = makeProcessor();
        ASSERT_TRUE (setBuses (*processor, testCase.input, testCase.output));
        processor->prepareToPlay (48000.0, 512);
        const SpectrumAnalysis::Viewer viewer (processor->getSpectrumAnalysis());

        // The signal always has two channels. In the mono case only channel 0 reaches an input,
        // and channel 1 stays silent.
        juce::AudioBuffer<float> signal (2, sine.getNumSamples());
        signal.clear();

        for (const auto channel : testCase.channelsWithTheSource)
            signal.copyFrom (channel, 0, sine, 0, 0, sine.getNumSamples());

        playAnalysed (*processor, signal);
        // For example, right only gives -12 + 20·log10 (0.7071) ≈ -15.01 dB at 1 kHz.
        const auto expectedDb = sineDb + juce::Decibels::gainToDecibels (static_cast<float> (testCase.expectedGain));

        EXPECT_NEAR (decibelsAt (processor->getSpectrumAnalysis().input, 1000.0), expectedDb, 0.2f) << testCase.name;
        EXPECT_NEAR (decibelsAt (processor->getSpectrumAnalysis().output, 1000.0), expectedDb, 0.2f) << testCase.name;
    }
}

// After the host prepares again or releases, the filters start from silence, as freshly designed ones do.
TEST (ProcessorLifecycle, PreparingOrReleasingClearsTheFilterMemories)
{
    const std::vector<Band> bands { peak (700.0f, 9.0f, 4.0f), { 3000.0f, 0.0f, 2.0f, Band::HighCut, true } };

    for (const auto release : { false, true })
    {
        auto used = makeProcessor();
        used->prepareToPlay (48000.0, 512);
        setBands (*used, bands);

        std::mt19937 random (43);
        juce::AudioBuffer<float> buffer (2, 512);
        fillWithNoise (buffer, random);
        // One block of noise leaves something in the filters' memories before the second prepare
        // or the release.
        process (*used, buffer);

        if (release)
            used->releaseResources();
        else
            used->prepareToPlay (48000.0, 512);

        auto fresh = makeProcessor();
        fresh->prepareToPlay (48000.0, 512);
        setBands (*fresh, bands);

        // The used and the fresh processor then get the same second block. Bit-identical outputs
        // mean nothing from the first block survived.
        fillWithNoise (buffer, random);
        auto expected = buffer;
        process (*used, buffer);
        process (*fresh, expected);

        EXPECT_TRUE (bitIdentical (buffer, expected)) << (release ? "released" : "prepared again");
        // Preparing or releasing clears the filters, but not the editor's engagement.
        EXPECT_TRUE (used->getProject().isEngaged());
    }
}

TEST (ProcessorLifecycle, PreparingClearsTheSpectrum)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, 4096);
    const SpectrumAnalysis::Viewer viewer (processor->getSpectrumAnalysis());

    playAnalysed (*processor, pinkNoise (48000.0, 1.0, 2, -12.0f));
    ASSERT_GT (decibelsAt (processor->getSpectrumAnalysis().input, 1000.0), -90.0f);

    processor->prepareToPlay (44100.0, 4096);

    // After the second prepare, every published input and output value must read exactly zero, not
    // just low.
    for (const auto* published : { &processor->getSpectrumAnalysis().input, &processor->getSpectrumAnalysis().output })
        for (const auto& value : *published)
            ASSERT_EQ (value.load(), 0.0f);
}

namespace
{
juce::MemoryBlock stateOf (QavoProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Floats are compared by their bits, so -0.0 and 0.0 count as different and a restored value must
// keep its exact pattern. Shape and enabled are compared by value.
bool sameBands (const std::vector<Band>& a, const std::vector<Band>& b)
{
    return a.size() == b.size()
        && std::equal (a.begin(), a.end(), b.begin(), [] (const Band& x, const Band& y)
                       {
                           return std::memcmp (&x.frequencyHz, &y.frequencyHz, sizeof (float)) == 0
                               && std::memcmp (&x.gainDb, &y.gainDb, sizeof (float)) == 0
                               && std::memcmp (&x.q, &y.q, sizeof (float)) == 0
                               && x.shape == y.shape && x.enabled == y.enabled;
                       });
}

// Seed 21 gives every call the same 1024-sample noise, so two processors' results can be compared
// bit for bit.
juce::AudioBuffer<float> filteredNoise (QavoProcessor& processor)
{
    std::mt19937 random (21);
    juce::AudioBuffer<float> buffer (2, 1024);
    fillWithNoise (buffer, random);
    process (processor, buffer);
    return buffer;
}

std::unique_ptr<QavoProcessor> processorWith (const std::vector<Band>& bands, bool engaged)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, 1024);
    setBands (*processor, bands);
    setEngaged (*processor, engaged);
    return processor;
}

// The third band is disabled, so the list holds more entries than filter.
const std::vector<Band> someBands { peak (1000.0f, 6.0f), { 80.0f, 0.0f, 0.7f, Band::LowCut, true },
                                    { 5000.0f, -4.0f, 2.0f, Band::HighShelf, false } };
} // namespace

TEST (ProcessorBands, SetBandsUsesTheFirstEightEnabledEntriesInTheirSlots)
{
    std::vector<Band> ten;
    // Ten bells at 100 Hz to 1 kHz with alternating ±5 dB. The last two must not be heard.
    for (int i = 0; i < 10; ++i)
        ten.push_back (peak (100.0f * static_cast<float> (i + 1), i % 2 == 0 ? 5.0f : -5.0f));

    const auto filtered = [] (const std::vector<Band>& bands) { return filteredNoise (*processorWith (bands, true)); };

    EXPECT_TRUE (bitIdentical (filtered (ten), filtered ({ ten.begin(), ten.begin() + 8 })));

    // A disabled entry takes its slot out of the cascade and nothing else.
    auto withGap = ten;
    withGap.resize (4);
    withGap[2].enabled = false;
    // Disabled entry 2 must sound the same as a three-band list without it.
    EXPECT_TRUE (bitIdentical (filtered (withGap), filtered ({ ten[0], ten[1], ten[3] })));
}

TEST (ProcessorBands, KeepsTheListAndResumesAfterTheHostReleases)
{
    auto processor = makeProcessor();
    // The disabled low cut must survive in the list even though it never filters.
    const std::vector<Band> bands { peak (1000.0f, 6.0f), { 60.0f, 0.0f, 0.7f, Band::LowCut, false } };
    processor->prepareToPlay (48000.0, 512);
    setBands (*processor, bands);
    processor->releaseResources();
    processor->prepareToPlay (48000.0, 512);

    EXPECT_TRUE (sameBands (processor->getProject().bands(), bands));
    EXPECT_TRUE (processor->getProject().isEngaged());
    // After the release and the new prepare, the sound equals a freshly built processor with the
    // same list.
    EXPECT_TRUE (bitIdentical (filteredNoise (*processor), filteredNoise (*processorWith (bands, true))));
}

TEST (ProcessorBands, ExtremeBandsFilterASecondOfNoiseToFiniteOutput)
{
    const double rates[] = { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 };

    for (const auto rate : rates)
    {
        for (int shape = Band::Bell; shape <= Band::HighCut; ++shape)
        {
            // These values go beyond the editor's range: 1 Hz, 30 kHz (above Nyquist at the lower
            // rates), exactly Nyquist, +40 and -200 dB, and Q from 0 to 100.
            std::vector<Band> extremes {
                { 1.0f, 40.0f, 100.0f, shape, true },
                { 30000.0f, 40.0f, 100.0f, shape, true },
                { 1.0f, -200.0f, 0.0f, shape, true },
                { 30000.0f, -200.0f, 0.0f, shape, true },
                { 20.0f, 40.0f, 100.0f, shape, true },
                { static_cast<float> (rate / 2), 40.0f, 0.01f, shape, true },
                { 5.0f, -100.0f, 50.0f, shape, true },
                { 1000.0f, 40.0f, 100.0f, shape, true },
            };

            auto processor = makeProcessor();
            processor->prepareToPlay (rate, 4096);
            setBands (*processor, extremes);

            // Each shape gets its own seed, so the noise differs between shapes but repeats on
            // every run.
            std::mt19937 random (static_cast<unsigned> (shape));
            juce::AudioBuffer<float> buffer (2, 4096);

            // Blocks of 4096 samples play until a second has passed. At 8 kHz that is two blocks,
            // 8192 samples.
            for (int done = 0; done < static_cast<int> (rate); done += buffer.getNumSamples())
            {
                fillWithNoise (buffer, random);
                process (*processor, buffer);

                // Only channel 0 is checked: each sample must be finite and below 1e12 in size.
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)) && std::abs (buffer.getSample (0, i)) < 1.0e12f)
                        << rate << " shape " << shape;
            }
        }
    }
}


TEST (SavedState, RestoresTheBandsAndTheirFiltersExactly)
{
    std::vector<Band> twelve;
    // Shapes cycle through i % 5, and entries 0, 4 and 8 are disabled. Gains run from -6 to +5 dB,
    // and Q from 0.5 to 1.6.
    for (int i = 0; i < 12; ++i)
        twelve.push_back ({ 50.0f * static_cast<float> (i + 1), static_cast<float> (i) - 6.0f, 0.5f + 0.1f * static_cast<float> (i), i % 5, i % 4 != 0 });

    struct Case
    {
        const char* name;
        std::vector<Band> bands;
        bool engaged;
    };

    const Case cases[] = {
        { "no bands", {}, false },
        { "bands, disengaged by the editor", someBands, false },
        { "more than eight bands", twelve, true },
        { "odd values inside the band range kept as they came",
          { { 20.0f, -0.0f, 0.1f, Band::HighShelf, true }, { 20000.0f, -18.0f, 10.0f, Band::HighCut, true } }, true },
    };

    for (const auto& testCase : cases)
    {
        auto original = processorWith (testCase.bands, testCase.engaged);
        const auto saved = stateOf (*original);

        auto restored = makeProcessor();
        restored->prepareToPlay (48000.0, 1024);
        restored->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

        EXPECT_TRUE (sameBands (restored->getProject().bands(), testCase.bands)) << testCase.name;
        EXPECT_EQ (restored->getProject().isEngaged(), testCase.engaged) << testCase.name;
        // Saving the restored processor again must give the same bytes, so a round trip changes
        // nothing.
        EXPECT_EQ (stateOf (*restored), saved) << testCase.name;
        EXPECT_TRUE (bitIdentical (filteredNoise (*restored), filteredNoise (*original))) << testCase.name;
    }
}

TEST (SavedState, AnEmptyBlockRestoresNoBands)
{
    auto processor = processorWith (someBands, true);
    // A null block of size zero is taken as a project with no bands, disengaged.
    processor->setStateInformation (nullptr, 0);

    EXPECT_TRUE (processor->getProject().bands().empty());
    EXPECT_FALSE (processor->getProject().isEngaged());
}

namespace
{
// Counts only the host notices that report a change outside the parameters.
struct HostNotices final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { heard += details.nonParameterStateChanged ? 1 : 0; }

    int heard = 0;
};
} // namespace

// The plot's choices are the project's, like the bands, but no step of the bands' history: choosing
// one tells the host, restoring one does not, and a project saved before there were choices opens
// with the defaults.
TEST (SavedState, TheDisplayChoicesComeBackWithTheProjectAndAreNoStep)
{
    const DisplayChoices chosen { DisplayChoices::Spectra::output, 6.0f, 120.0f, 12.0f };
    juce::MemoryBlock opened;
    // This state is written with bands and engagement only, and stands for a project saved before
    // display choices existed.
    SavedState { { someBands, true } }.writeTo (opened);
    auto original = makeProcessor();
    original->setStateInformation (opened.getData(), static_cast<int> (opened.getSize()));
    HostNotices notices;
    original->addListener (&notices);
    original->getProject().choose (chosen);
    // The same choice made twice tells the host once: an unchanged choice is not reported.
    original->getProject().choose (chosen);
    original->removeListener (&notices);

    EXPECT_EQ (notices.heard, 1);
    // The choice joins no step of the history, so there is nothing to undo.
    EXPECT_FALSE (original->getProject().history().canUndo());

    const auto saved = stateOf (*original);
    auto restored = processorWith ({}, false);
    HostNotices restoreNotices;
    restored->addListener (&restoreNotices);
    // Restoring a state is not reported as a change.
    restored->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    restored->removeListener (&restoreNotices);

    EXPECT_EQ (restored->getProject().display(), chosen);
    EXPECT_TRUE (sameBands (restored->getProject().bands(), someBands));
    EXPECT_EQ (restoreNotices.heard, 0);
    EXPECT_EQ (stateOf (*restored), saved);

    // Opening the earlier state resets the display choices to their defaults instead of keeping
    // the restored ones.
    restored->setStateInformation (opened.getData(), static_cast<int> (opened.getSize()));
    EXPECT_EQ (restored->getProject().display(), DisplayChoices {});
}

// What counts as a state is the format's to say; here, that a rejected one changes nothing, as a
// host's own failed load leaves the project as it was.
TEST (SavedState, DataThatIsNotAStateLeavesTheBandsAndTheirSoundAlone)
{
    const auto valid = stateOf (*processorWith (someBands, true));
    auto truncated = valid;
    truncated.setSize (truncated.getSize() - 1);
    auto trailing = valid;
    // A single zero byte after a valid state must be enough to reject it.
    trailing.append ("", 1);
    auto foreignMagic = valid;
    static_cast<char*> (foreignMagic.getData())[0] = 'X';
    auto countTooHigh = valid;
    static_cast<char*> (countTooHigh.getData())[9] += 1; // the number of bands, in layout 1
    // The 18 characters without a terminating zero: data that is not in this format at all.
    juce::MemoryBlock foreign ("<JUCEPrivateData/>", 18);

    for (const auto* data : { &truncated, &trailing, &foreignMagic, &countTooHigh, &foreign })
    {
        auto processor = processorWith (someBands, true);
        // A second processor with the same bands, never given the data, supplies the sound the
        // rejected load must keep.
        auto untouched = processorWith (someBands, true);
        processor->setStateInformation (data->getData(), static_cast<int> (data->getSize()));

        EXPECT_TRUE (sameBands (processor->getProject().bands(), someBands));
        EXPECT_TRUE (processor->getProject().isEngaged());
        EXPECT_TRUE (bitIdentical (filteredNoise (*processor), filteredNoise (*untouched)));
    }
}

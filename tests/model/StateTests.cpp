/*
 * Round-trips a processor's saved state and refuses any block that is not exactly one state. Each
 * case sets bands and the engaged flag on a processor prepared at 48 kHz, saves with
 * getStateInformation and feeds bytes to setStateInformation. It then compares the bands, the
 * flag, the bands revision, the re-saved bytes and the output for a fixed noise block, either with
 * the source or with an untouched twin.
 */
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
juce::MemoryBlock stateOf (QavoProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Compares floats bit for bit with memcmp, so a NaN matches the same NaN and -0.0 differs from
// 0.0, neither of which operator== on floats would give; type and enabled are compared as plain
// values.
bool sameBands (const std::vector<Band>& a, const std::vector<Band>& b)
{
    return a.size() == b.size()
        && std::equal (a.begin(), a.end(), b.begin(), [] (const Band& x, const Band& y)
                       {
                           return std::memcmp (&x.frequencyHz, &y.frequencyHz, sizeof (float)) == 0
                               && std::memcmp (&x.gainDb, &y.gainDb, sizeof (float)) == 0
                               && std::memcmp (&x.q, &y.q, sizeof (float)) == 0
                               && x.type == y.type && x.enabled == y.enabled;
                       });
}

// Reseeds with the same value on each call, so two processors filter the very same 2 x 1024 noise
// block and their outputs can be compared bit for bit.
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
    processor->setBands (bands);
    processor->setEqActive (engaged);
    return processor;
}

// A peak, an enabled high-pass and a disabled high-shelf, so a round trip must carry the type and
// the enabled flag as well as the numbers.
const std::vector<Band> someBands { peak (1000.0f, 6.0f), { 80.0f, 0.0f, 0.7f, Band::HighPass, true },
                                    { 5000.0f, -4.0f, 2.0f, Band::HighShelf, false } };
} // namespace

TEST (SavedState, RestoresTheBandsAndTheirFiltersExactly)
{
    std::vector<Band> twelve;
    // Band i is 50(i+1) Hz, i-6 dB, Q 0.5+0.1i and type i%6, and is off when i is a multiple of 5:
    // band 11 is 600 Hz, 5 dB, Q 1.6, type 5, on.
    for (int i = 0; i < 12; ++i)
        twelve.push_back ({ 50.0f * static_cast<float> (i + 1), static_cast<float> (i) - 6.0f, 0.5f + 0.1f * static_cast<float> (i), i % 6, i % 5 != 0 });

    struct Case
    {
        const char* name;
        std::vector<Band> bands;
        bool engaged;
    };

    // The last case expects NaN, negative zero, a tiny Q, a negative Q and the out-of-range types
    // 7 and -1 to come back unchanged.
    const Case cases[] = {
        { "no bands", {}, false },
        { "bands, disengaged by the editor", someBands, false },
        { "more than eight bands", twelve, true },
        { "odd values kept as they came",
          { { std::numeric_limits<float>::quiet_NaN(), -0.0f, 1.0e-30f, 7, true }, { 1.0e9f, -1000.0f, -1.0f, -1, true } }, true },
    };

    for (const auto& testCase : cases)
    {
        auto original = processorWith (testCase.bands, testCase.engaged);
        const auto saved = stateOf (*original);

        auto restored = makeProcessor();
        restored->prepareToPlay (48000.0, 1024);
        restored->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

        EXPECT_TRUE (sameBands (restored->getBands(), testCase.bands)) << testCase.name;
        EXPECT_EQ (restored->isEqActive(), testCase.engaged) << testCase.name;
        EXPECT_EQ (stateOf (*restored), saved) << testCase.name;
        EXPECT_TRUE (bitIdentical (filteredNoise (*restored), filteredNoise (*original))) << testCase.name;
    }
}

TEST (SavedState, AnEmptyBlockRestoresNoBands)
{
    auto processor = processorWith (someBands, true);
    const auto before = processor->getBandsRevision();
    // A null, zero-length block clears the bands and disengages, and the revision moves so that
    // watchers see the change.
    processor->setStateInformation (nullptr, 0);

    EXPECT_TRUE (processor->getBands().empty());
    EXPECT_FALSE (processor->isEqActive());
    EXPECT_NE (processor->getBandsRevision(), before);
}

TEST (SavedState, RejectsDataThatIsNotExactlyOneState)
{
    const auto valid = stateOf (*processorWith (someBands, true));
    const auto withByte = [&valid] (size_t index, juce::uint8 value)
    {
        auto copy = valid;
        static_cast<juce::uint8*> (copy.getData())[index] = value;
        return copy;
    };
    // headerSize + bandSize - 1 = 29, the last byte of the first band record.
    const auto headerSize = 13u, bandSize = 17u;

    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;

    // Length 0 is left out because an empty block is the reset tested above, not a refusal.
    for (size_t length = 1; length < valid.getSize(); ++length)
        cases.emplace_back ("truncated to " + std::to_string (length), juce::MemoryBlock (valid.getData(), length));

    auto longer = valid;
    longer.append ("x", 1);
    cases.emplace_back ("a trailing byte", longer);
    cases.emplace_back ("foreign magic", withByte (0, 'X'));
    cases.emplace_back ("a later version", withByte (4, 2));
    cases.emplace_back ("engaged flag not 0 or 1", withByte (8, 7));
    cases.emplace_back ("count one too many", withByte (9, 4));
    cases.emplace_back ("count one too few", withByte (9, 2));
    cases.emplace_back ("count beyond the data", withByte (12, 0x7f));
    cases.emplace_back ("enabled flag not 0 or 1", withByte (headerSize + bandSize - 1, 2));

    juce::MemoryBlock xml;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("JUCEPrivateData"), xml);
    cases.emplace_back ("another plug-in's XML state", xml);

    std::mt19937 random (13);
    juce::MemoryBlock noise (valid.getSize());
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = static_cast<char> (random());
    cases.emplace_back ("random bytes", noise);

    for (const auto& [name, data] : cases)
    {
        auto processor = processorWith (someBands, true);
        // A twin with the same bands gives the sound that each refused block must leave behind.
        auto untouched = processorWith (someBands, true);
        const auto revision = processor->getBandsRevision();
        processor->setStateInformation (data.getData(), static_cast<int> (data.getSize()));

        EXPECT_TRUE (sameBands (processor->getBands(), someBands)) << name;
        EXPECT_TRUE (processor->isEqActive()) << name;
        EXPECT_EQ (processor->getBandsRevision(), revision) << name;
        EXPECT_TRUE (bitIdentical (filteredNoise (*processor), filteredNoise (*untouched))) << name;
    }
}

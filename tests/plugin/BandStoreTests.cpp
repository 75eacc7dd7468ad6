#include "plugin/BandStore.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
std::array<double, 5> termsFor (const Band& band, double sampleRate)
{
    return FilterSection::fromDesign (band, *designBand (band, sampleRate)).terms;
}

// The slots the audio thread gets.
const ChainSettings& handedOver (BandStore& store)
{
    return store.latestRequest().settings;
}
} // namespace

// Until the host prepares, the bands are designed for 44.1 kHz.
TEST (BandStore, DesignsTheFirstEightBandsIntoTheirSlotsAtTheGivenRate)
{
    std::vector<Band> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back (peak (100.0f * static_cast<float> (i + 1), 3.0f));

    ten[2].enabled = false;
    ten[5].gainDb = std::numeric_limits<float>::quiet_NaN();

    BandStore store;
    store.setBands (ten);

    const auto expectDesignedAt = [&] (double sampleRate)
    {
        const auto& slots = handedOver (store);

        for (size_t slot = 0; slot < slots.size(); ++slot)
        {
            const auto heard = slot != 2 && slot != 5;
            EXPECT_EQ (slots[slot].bypassed, ! heard) << "slot " << slot << " at " << sampleRate;

            if (heard)
            {
                EXPECT_EQ (slots[slot].terms, termsFor (ten[slot], sampleRate)) << "slot " << slot << " at " << sampleRate;
            }
        }
    };

    expectDesignedAt (44100.0);
    store.setSampleRate (96000.0);
    expectDesignedAt (96000.0);

    store.setBands ({ ten[0] });

    for (size_t slot = 1; slot < FilterSection::numSlots; ++slot)
        EXPECT_TRUE (handedOver (store)[slot].bypassed) << "slot " << slot << " after the list shrank";
}

TEST (BandStore, TellsTheAudioThreadWhetherTheEqualiserIsEngaged)
{
    BandStore store;
    EXPECT_FALSE (store.latestRequest().active) << "before any band";

    const std::vector<Band> disabledOnly { { 1000.0f, 6.0f, 1.0f, Band::Peak, false } };
    store.setBands (disabledOnly);
    EXPECT_TRUE (store.isActive()) << "any list engages, even one that filters nothing";
    EXPECT_TRUE (store.latestRequest().active);

    store.setActive (false);
    EXPECT_FALSE (store.latestRequest().active);

    store.restore ({ { peak (1000.0f, 6.0f) }, true });
    EXPECT_TRUE (store.latestRequest().active) << "a restored state engages as it was saved";

    store.setBands ({});
    EXPECT_FALSE (store.isActive());
    EXPECT_FALSE (store.latestRequest().active);
}

// The editor compares revisions to notice a list the host restored while it was showing.
TEST (BandStore, TheRevisionRisesOnlyWhenTheListIsReplaced)
{
    BandStore store;
    const std::vector<Band> bands { peak (1000.0f, 6.0f) };
    auto revision = store.getRevision();

    store.setBands (bands);
    EXPECT_EQ (store.getRevision(), ++revision);

    store.setBands (bands);
    EXPECT_EQ (store.getRevision(), ++revision) << "the same list again";

    store.setSampleRate (96000.0);
    store.setActive (false);
    EXPECT_EQ (store.getRevision(), revision);

    store.restore ({ bands, true });
    EXPECT_EQ (store.getRevision(), ++revision);
}

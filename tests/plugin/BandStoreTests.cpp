/*
 * Checks that BandStore designs each installed band into its own cascade slot at the store's
 * sample rate, and that it hands the engaged flag over with the cascade; both are read through
 * latestRequest.
 */
#include "plugin/BandStore.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
// Designs the band on its own and keeps its first section's terms, the value a heard slot is
// expected to hold.
FilterSlot::Terms termsFor (const Band& band, double sampleRate)
{
    return FilterSlot::fromDesign (band, designBand (band, sampleRate)).sections[0];
}

// The slots the audio thread gets.
const Cascade& handedOver (BandStore& store)
{
    return store.latestRequest().cascade;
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
    store.install ({ ten, true });

    const auto expectDesignedAt = [&] (double sampleRate)
    {
        const auto& slots = handedOver (store);

        for (size_t slot = 0; slot < slots.size(); ++slot)
        {
            // Slot 2 is switched off and slot 5 has a NaN gain, so both must be left unused, while
            // every other slot must match a fresh design.
            const auto heard = slot != 2 && slot != 5;
            EXPECT_EQ (slots[slot].unused, ! heard) << "slot " << slot << " at " << sampleRate;

            if (heard)
            {
                EXPECT_EQ (slots[slot].sections[0], termsFor (ten[slot], sampleRate)) << "slot " << slot << " at " << sampleRate;
            }
        }
    };

    expectDesignedAt (44100.0);
    store.setSampleRate (96000.0);
    expectDesignedAt (96000.0);

    // Shrinking the list to one band must clear the later slots rather than leave the old designs
    // in them.
    store.install ({ { ten[0] }, true });

    for (size_t slot = 1; slot < numHeardBands; ++slot)
        EXPECT_TRUE (handedOver (store)[slot].unused) << "slot " << slot << " after the list shrank";
}

TEST (BandStore, HandsTheEngagedFlagOverWithTheCascade)
{
    BandStore store;
    EXPECT_FALSE (store.latestRequest().engaged) << "before any state";

    for (const auto engaged : { true, false })
    {
        store.install ({ { peak (1000.0f, 6.0f) }, engaged });
        EXPECT_EQ (store.latestRequest().engaged, engaged);
        EXPECT_FALSE (store.latestRequest().cascade[0].unused) << "the cascade is designed either way";
    }
}

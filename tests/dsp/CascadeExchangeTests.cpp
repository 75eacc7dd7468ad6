#include "dsp/CascadeExchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Every term of every slot carries the same mark, so a cascade put together from two
// publications shows up as mixed marks.
Cascade markedSet (double mark)
{
    Cascade cascade;

    for (auto& slot : cascade)
        for (auto& section : slot.sections)
            section.fill (mark);

    return cascade;
}

// The one mark all terms share, or NaN when they differ.
double markOf (const Cascade& cascade)
{
    const auto mark = cascade[0].sections[0][0];

    for (const auto& slot : cascade)
        for (const auto& section : slot.sections)
            for (const auto term : section)
                if (! juce::exactlyEqual (term, mark))
                    return std::numeric_limits<double>::quiet_NaN();

    return mark;
}
} // namespace

TEST (CascadeExchange, TheAudioSideGetsTheLatestPublishedSet)
{
    CascadeExchange exchange;

    // Before any publication, every slot is out of the chain.
    for (const auto& slot : exchange.acquire().cascade)
        EXPECT_TRUE (slot.numSections == 0 && slot.unused);

    exchange.publish ({ markedSet (2.0f), false });
    EXPECT_EQ (markOf (exchange.acquire().cascade), 2.0f);
    EXPECT_EQ (markOf (exchange.acquire().cascade), 2.0f) << "kept while nothing new comes";

    exchange.publish ({ markedSet (3.0f), false });
    exchange.publish ({ markedSet (4.0f), false });
    EXPECT_EQ (markOf (exchange.acquire().cascade), 4.0f) << "a cascade never picked up is skipped";
}

// The audio side hands each cascade it lets go back to the publishing side, which frees it on its
// next publication; were they not freed, the hand-back would fill up and the audio side would
// stop taking new cascades.
TEST (CascadeExchange, KeepsHandingOverForAsLongAsItIsUsed)
{
    CascadeExchange exchange;

    for (int i = 0; i < 1000; ++i)
    {
        exchange.publish ({ markedSet (static_cast<float> (i)), false });
        ASSERT_EQ (markOf (exchange.acquire().cascade), static_cast<float> (i));
    }
}

TEST (CascadeExchange, TheAudioSideNeverSeesATornOrOlderSet)
{
    constexpr int numPublications = 20000;
    CascadeExchange exchange;
    exchange.publish ({ markedSet (0.0f), false });
    std::atomic<bool> published { false };

    std::thread publisher ([&]
    {
        for (int i = 1; i < numPublications; ++i)
            exchange.publish ({ markedSet (static_cast<float> (i)), false });

        published = true;
    });

    auto previous = 0.0;
    int torn = 0, older = 0;

    for (auto done = false; ! done;)
    {
        done = published.load();
        const auto mark = markOf (exchange.acquire().cascade);
        torn += std::isnan (mark) ? 1 : 0;
        older += mark < previous ? 1 : 0;
        previous = std::isnan (mark) ? previous : mark;
    }

    publisher.join();
    EXPECT_EQ (torn, 0);
    EXPECT_EQ (older, 0);
    EXPECT_EQ (previous, static_cast<double> (numPublications - 1));
}

#include "dsp/ChainSettingsExchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Every term of every slot carries the same mark, so a set put together from two
// publications shows up as mixed marks.
ChainSettings markedSet (double mark)
{
    ChainSettings settings;

    for (auto& section : settings)
        section.terms.fill (mark);

    return settings;
}

// The one mark all terms share, or NaN when they differ.
double markOf (const ChainSettings& settings)
{
    const auto mark = settings[0].terms[0];

    for (const auto& section : settings)
        for (const auto term : section.terms)
            if (! juce::exactlyEqual (term, mark))
                return std::numeric_limits<double>::quiet_NaN();

    return mark;
}
} // namespace

TEST (ChainSettingsExchange, TheAudioSideGetsTheLatestPublishedSet)
{
    ChainSettingsExchange exchange;

    // Before any publication, every slot is out of the chain.
    for (const auto& section : exchange.acquire().settings)
        EXPECT_TRUE (section.terms == FilterSection().terms && section.bypassed);

    exchange.publish ({ markedSet (2.0f), false });
    EXPECT_EQ (markOf (exchange.acquire().settings), 2.0f);
    EXPECT_EQ (markOf (exchange.acquire().settings), 2.0f) << "kept while nothing new comes";

    exchange.publish ({ markedSet (3.0f), false });
    exchange.publish ({ markedSet (4.0f), false });
    EXPECT_EQ (markOf (exchange.acquire().settings), 4.0f) << "a set never picked up is skipped";
}

// The audio side hands each set it lets go back to the publishing side, which frees it on its
// next publication; were they not freed, the hand-back would fill up and the audio side would
// stop taking new sets.
TEST (ChainSettingsExchange, KeepsHandingOverForAsLongAsItIsUsed)
{
    ChainSettingsExchange exchange;

    for (int i = 0; i < 1000; ++i)
    {
        exchange.publish ({ markedSet (static_cast<float> (i)), false });
        ASSERT_EQ (markOf (exchange.acquire().settings), static_cast<float> (i));
    }
}

TEST (ChainSettingsExchange, TheAudioSideNeverSeesATornOrOlderSet)
{
    constexpr int numPublications = 20000;
    ChainSettingsExchange exchange;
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
        const auto mark = markOf (exchange.acquire().settings);
        torn += std::isnan (mark) ? 1 : 0;
        older += mark < previous ? 1 : 0;
        previous = std::isnan (mark) ? previous : mark;
    }

    publisher.join();
    EXPECT_EQ (torn, 0);
    EXPECT_EQ (older, 0);
    EXPECT_EQ (previous, static_cast<double> (numPublications - 1));
}

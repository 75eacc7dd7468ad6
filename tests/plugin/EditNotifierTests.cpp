/*
 * Checks EditNotifier, which calls its notice callback to tell the host of edits. Finished edits
 * are told at once, run steps are told at most once per interval when polled through
 * tellDueNotice, and a step still waiting is told when the notifier is destroyed. The fixture
 * keeps the clock in nowMs and holds the notifier in an optional, so that reset runs its
 * destructor.
 */
#include "plugin/EditNotifier.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
struct HostNotices : testing::Test
{
    double nowMs = 1000.0;
    int notices = 0;
    std::optional<EditNotifier> notifier { std::in_place, [this] { ++notices; }, [this] { return nowMs; } };

    void at (double ms)
    {
        nowMs = ms;
        notifier->tellDueNotice();
    }
};
} // namespace

TEST_F (HostNotices, FinishedEditIsToldAtOnceEveryTime)
{
    notifier->editFinished();
    notifier->editFinished();
    EXPECT_EQ (notices, 2);

    at (5000.0);
    notifier.reset();
    EXPECT_EQ (notices, 2) << "nothing waits, so nothing more is told";
}

// Steps at the given times, with the notifier polled every millisecond in between.
struct RunCase
{
    const char* name;
    std::vector<double> editsAtMs;
    std::vector<double> expectedNoticesAtMs;
};

TEST_F (HostNotices, RunEditsAreToldAtMostOncePerIntervalAndTheLastIsNeverLost)
{
    // The expected times show a waiting step told 100 ms after the first step since the last
    // notice: in the long run, notices come at 100 and at 220 (covering the steps at 120, 160 and
    // 200), then at 340 for the step at 240.
    const RunCase cases[] = {
        { "one edit", { 0.0 }, { 100.0 } },
        { "a quick run", { 0.0, 10.0, 20.0, 90.0 }, { 100.0 } },
        { "an edit just after a notice begins the next run", { 0.0, 101.0 }, { 100.0, 201.0 } },
        { "a long run", { 0.0, 40.0, 80.0, 120.0, 160.0, 200.0, 240.0 }, { 100.0, 220.0, 340.0 } },
        { "two runs apart", { 0.0, 30.0, 500.0 }, { 100.0, 600.0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<double> toldAt;
        EditNotifier runNotifier ([&] { toldAt.push_back (nowMs); }, [this] { return nowMs; });
        size_t nextEdit = 0;

        for (double t = 0.0; t <= 1000.0; t += 1.0)
        {
            nowMs = t;

            if (nextEdit < c.editsAtMs.size() && c.editsAtMs[nextEdit] <= t)
            {
                runNotifier.runEdited();
                ++nextEdit;
            }

            runNotifier.tellDueNotice();
        }

        EXPECT_EQ (toldAt, c.expectedNoticesAtMs);
    }
}

TEST_F (HostNotices, StepStillWaitingIsToldWhenTheNotifierGoes)
{
    notifier->runEdited();
    // At 1050 ms, 50 ms after the step made at 1000, nothing is due yet.
    at (1050.0);
    EXPECT_EQ (notices, 0);

    notifier.reset();
    EXPECT_EQ (notices, 1);
}

TEST_F (HostNotices, FinishedEditCoversTheStepsBeforeIt)
{
    notifier->runEdited();
    notifier->editFinished();
    EXPECT_EQ (notices, 1);

    at (2000.0);
    notifier.reset();
    EXPECT_EQ (notices, 1);
}

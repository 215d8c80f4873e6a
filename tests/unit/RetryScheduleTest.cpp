#include "engine/RetrySchedule.h"

#include <gtest/gtest.h>

using namespace quillmar::engine;

TEST(RetrySchedule, TheWaitDoublesFromTwoSecondsUpToAMinute)
{
    RetrySchedule schedule;
    const qint64 expected[] = { 2000, 4000, 8000, 16000, 32000, 60000, 60000 };
    qint64 now = 100;
    for (qint64 delay : expected) {
        SCOPED_TRACE(delay);
        schedule.failed(1, QStringLiteral("SP0001.TXT"), now, QStringLiteral("reden"), false);
        EXPECT_EQ(schedule.find(1, QStringLiteral("SP0001.TXT"))->delayMs, delay);
        EXPECT_TRUE(schedule.waiting(1, QStringLiteral("SP0001.TXT"), now + delay - 1));
        EXPECT_FALSE(schedule.waiting(1, QStringLiteral("SP0001.TXT"), now + delay));
        now += delay;
    }
    // Another file, or the same name in another slot, starts afresh.
    schedule.failed(2, QStringLiteral("SP0001.TXT"), now, QStringLiteral("reden"), false);
    EXPECT_EQ(schedule.find(2, QStringLiteral("SP0001.TXT"))->delayMs, RetrySchedule::FirstDelayMs);
    // Printed at last: a later failure starts at two seconds again.
    EXPECT_TRUE(schedule.forget(1, QStringLiteral("SP0001.TXT")));
    EXPECT_FALSE(schedule.forget(1, QStringLiteral("SP0001.TXT")));
    schedule.failed(1, QStringLiteral("SP0001.TXT"), now, QStringLiteral("reden"), false);
    EXPECT_EQ(schedule.find(1, QStringLiteral("SP0001.TXT"))->delayMs, RetrySchedule::FirstDelayMs);
}

TEST(RetrySchedule, RetryNowAndFilesThatWentAway)
{
    RetrySchedule schedule;
    schedule.failed(1, QStringLiteral("A"), 0, QStringLiteral("printserver niet bereikbaar"), true);
    schedule.failed(1, QStringLiteral("B"), 0, QStringLiteral("printer weigert opdrachten (p)"), false);
    schedule.failed(2, QStringLiteral("A"), 0, QStringLiteral("map /x is niet schrijfbaar"), false);
    EXPECT_TRUE(schedule.anyServerDown());

    // The server is back: only what waited for it goes at once.
    schedule.retryNow([](const RetrySchedule::Failure& f) { return f.serverDown; });
    EXPECT_FALSE(schedule.waiting(1, QStringLiteral("A"), 1));
    EXPECT_TRUE(schedule.waiting(1, QStringLiteral("B"), 1));
    // The refresh button: everything.
    schedule.retryNow();
    EXPECT_FALSE(schedule.waiting(1, QStringLiteral("B"), 1));
    EXPECT_FALSE(schedule.waiting(2, QStringLiteral("A"), 1));
    // The doubling goes on from where it was.
    schedule.failed(1, QStringLiteral("B"), 1, QStringLiteral("printer weigert opdrachten (p)"), false);
    EXPECT_EQ(schedule.find(1, QStringLiteral("B"))->delayMs, 4000);

    // Files gone from slot 1's folder are forgotten there only.
    schedule.keepOnly(1, { QStringLiteral("B") });
    EXPECT_EQ(schedule.find(1, QStringLiteral("A")), nullptr);
    EXPECT_NE(schedule.find(2, QStringLiteral("A")), nullptr);
    EXPECT_FALSE(schedule.anyServerDown());
    EXPECT_EQ(schedule.count(), 2);
}

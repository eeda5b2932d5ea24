#include "zan/common/logthrottle.h"

#include <QDebug>
#include <QString>
#include <gtest/gtest.h>

namespace {

// A few lines per key and interval pass; the first line of a later interval carries the number held
// back since the last one that passed.
TEST(LogThrottle, LetsAFewLinesPerKeyAndIntervalThroughAndCountsTheRest)
{
    qint64 nowMs = 0;
    Zan::LogThrottle throttle(std::chrono::milliseconds(1000), 3);
    throttle.setClock([&nowMs] { return nowMs; });
    const struct
    {
        qint64 atMs;
        const char *key;
        bool passes;
        int held; // what a passing call reports
    } calls[] = {
        {0, "a", true, 0},      {10, "a", true, 0},    {20, "a", true, 0},   {30, "a", false, 0},
        {40, "a", false, 0},    {50, "b", true, 0},    {999, "a", false, 0}, {1000, "a", true, 3},
        {1001, "a", true, 0},   {1100, "b", true, 0},  {3000, "a", true, 0}, {3000, "a", true, 0},
        {3000, "a", true, 0},   {3001, "a", false, 0}, {9000, "a", true, 1},
    };
    for (const auto &c : calls) {
        SCOPED_TRACE(testing::Message() << c.key << " at " << c.atMs << " ms");
        nowMs = c.atMs;
        int held = -1;
        EXPECT_EQ(throttle.allow(QString::fromLatin1(c.key), &held), c.passes);
        if (c.passes) {
            EXPECT_EQ(held, c.held);
        }
    }
}

// A flood of new keys (forged senders) is bounded: the table stays small and new keys stay silent once
// it is full.
TEST(LogThrottle, NewKeysBeyondTheTableStaySilent)
{
    qint64 nowMs = 0;
    Zan::LogThrottle throttle(std::chrono::milliseconds(1000));
    throttle.setClock([&nowMs] { return nowMs; });
    int passed = 0;
    for (int i = 0; i < 10000; ++i)
        passed += throttle.allow(QString::number(i));
    EXPECT_EQ(passed, 4096);
    nowMs = 1000;
    EXPECT_TRUE(throttle.allow(QStringLiteral("after the interval")));
}

TEST(LogThrottle, SuppressedCountReadsAtTheEndOfALine)
{
    const struct
    {
        int count;
        const char *line;
    } cases[] = {{0, "Ignoring x"}, {1, "Ignoring x (1 more suppressed)"}, {240, "Ignoring x (240 more suppressed)"}};
    for (const auto &c : cases) {
        QString text;
        QDebug(&text).noquote() << "Ignoring" << "x" << Zan::SuppressedLines{c.count};
        EXPECT_EQ(text.trimmed(), QString::fromLatin1(c.line)) << c.count;
    }
}

} // namespace

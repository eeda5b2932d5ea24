#include "zan/common/logthrottle.h"

#include "support/logcapture.h"
#include "zan/common/logging.h"

#include <QDebug>
#include <QElapsedTimer>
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

// 15,000 datagrams each from its own address added 4,107 lines in a second: the table's ceiling, not
// the sender's allowance, held them. A kind lets a few lines through from all its senders; a line says
// when that allowance is used up and the first one after it how many were dropped. Other kinds keep their
// own allowance, so that the flood does not silence them.
TEST(LogThrottle, AFloodFromEverNewSendersLeavesAFewLinesAndSparesOtherKinds)
{
    constexpr int PerKind = Zan::LogThrottle::DefaultLinesPerKind;
    const struct
    {
        const char *name;
        int senders;
        int datagramsEach;
        int passes; // of the flood's kind in its first interval
        int droppedByKind; // the rest are held by each sender's own allowance
    } cases[] = {
        {"a few senders within the allowance", 3, 10, 3, 0},
        {"as many senders as the kind allows", PerKind, 1, PerKind, 0},
        {"15,000 forged senders once each", 15000, 1, PerKind, 15000 - PerKind},
        {"200 senders, 50 datagrams each", 200, 50, PerKind, (200 - PerKind) * 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qint64 nowMs = 0;
        Zan::LogThrottle throttle(std::chrono::milliseconds(1000));
        throttle.setClock([&nowMs] { return nowMs; });
        throttle.setSummaryCategory(&Zan::lcProtocol);
        LogCapture log;
        int passed = 0;
        for (int i = 0; i < c.datagramsEach; ++i)
            for (int s = 0; s < c.senders; ++s)
                passed += throttle.allow(QStringLiteral("unexpected"), QStringLiteral("127.1.%1").arg(s));
        EXPECT_EQ(passed, c.passes);
        const bool capped = c.senders >= PerKind;
        EXPECT_EQ(log.has(QtWarningMsg, {"Further \"unexpected\" warnings are dropped"}), capped) << log.text().toStdString();

        // Another kind, and a sender of another kind, during the flood.
        EXPECT_TRUE(throttle.allow(QStringLiteral("version"), QStringLiteral("127.1.0")));
        EXPECT_TRUE(throttle.allow(QStringLiteral("version"), QStringLiteral("127.9.9")));

        // An interval later the kind speaks again, after a line with the count of senders' lines dropped by
        // the kind's allowance.
        nowMs = 1000;
        EXPECT_TRUE(throttle.allow(QStringLiteral("unexpected"), QStringLiteral("127.2.0")));
        const QByteArray summary = QByteArray::number(c.droppedByKind) + " more \"unexpected\" warnings were dropped";
        EXPECT_EQ(log.has(QtWarningMsg, {summary.constData()}), c.droppedByKind > 0) << log.text().toStdString();
        EXPECT_LE(log.count(), 2) << log.text().toStdString();
    }
}

// Each new key walked the whole table to drop the expired ones: 15,000 forged senders took a second of
// CPU. Expired keys now leave from the front of a queue. 100,000 keys, 4,000 alive at a time, took seconds
// before; the bound leaves a margin of tens for a loaded machine.
TEST(LogThrottle, ForgettingExpiredKeysDoesNotWalkTheTable)
{
    qint64 nowMs = 0;
    Zan::LogThrottle throttle(std::chrono::milliseconds(4000));
    throttle.setClock([&nowMs] { return nowMs; });
    QElapsedTimer timer;
    timer.start();
    int passed = 0;
    for (int i = 0; i < 100000; ++i) {
        nowMs = i;
        passed += throttle.allow(QString::number(i));
    }
    EXPECT_EQ(passed, 100000) << "every key is new and the table never full";
    EXPECT_LT(timer.elapsed(), 1500);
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

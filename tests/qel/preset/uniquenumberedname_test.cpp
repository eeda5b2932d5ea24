/*
 * Checks the helper that appends a number to a name until the result is not in the list of taken
 * names. The table covers single calls; the second test feeds each result back into the list, so
 * that the number grows from one digit to three under a fixed length limit.
 */
#include "qel/preset/uniquenumberedname.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

using Qel::makeUniqueNumberedName;

TEST(UniqueNumberedName, Table)
{
    // 22 characters, exactly the limit used below, so a number fits only if the base loses
    // characters.
    const QString name22 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUV");
    struct Case
    {
        QString text;
        QStringList taken;
        int maxLength;
        QString expected;
    };
    // The number takes at least two characters, padded with a space: "Show" gives "Show 1", and 22
    // characters under a limit of 22 keep 20 plus " 1". With a limit of 1 nothing of the base
    // remains, but the padded number does.
    const Case cases[] = {
        {QStringLiteral("Show"), {QStringLiteral("Show")}, 22, QStringLiteral("Show 1")},
        {QStringLiteral("Show"), {}, 22, QStringLiteral("Show 1")},
        {QStringLiteral("Show"), {QStringLiteral("Show 1")}, 22, QStringLiteral("Show 2")},
        {QStringLiteral("Show"), {QStringLiteral("show 1")}, 22, QStringLiteral("Show 1")}, // case counts
        {QStringLiteral("Show"), {QStringLiteral("Show 2")}, 22, QStringLiteral("Show 1")},
        {name22, {name22}, 22, QStringLiteral("ABCDEFGHIJKLMNOPQRST 1")},
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"), {}, 23, QStringLiteral("ABCDEFGHIJKLMNOPQRSTU 1")},
        {QStringLiteral("Gain"), {}, 4, QStringLiteral("Ga 1")},
        {QStringLiteral("Gain"), {}, 1, QStringLiteral(" 1")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(makeUniqueNumberedName(c.text, c.taken, c.maxLength), c.expected) << qPrintable(c.text);
}

TEST(UniqueNumberedName, WidthOfTheNumberKeepsTheLimit)
{
    // Each name taken in turn, so that the n-th call gives the n-th candidate.
    const QString name22 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUV");
    const QMap<int, QString> expected{
        {9, QStringLiteral("ABCDEFGHIJKLMNOPQRST 9")},
        {10, QStringLiteral("ABCDEFGHIJKLMNOPQRST10")},
        {99, QStringLiteral("ABCDEFGHIJKLMNOPQRST99")},
        {100, QStringLiteral("ABCDEFGHIJKLMNOPQRS100")},
    };
    QStringList taken{name22};
    for (int n = 1; n <= 100; ++n) {
        const QString name = makeUniqueNumberedName(name22, taken, 22);
        EXPECT_LE(name.size(), 22) << n;
        EXPECT_FALSE(taken.contains(name)) << n;
        if (expected.contains(n)) {
            EXPECT_EQ(name, expected.value(n)) << n;
        }
        // Without this the next call would return the same candidate again.
        taken << name;
    }
    // A short base is never cut.
    QStringList mixes{QStringLiteral("Mix")};
    // Width 2 pads with a space, giving "Mix 1" to "Mix99", the same form as the helper's own
    // candidates.
    for (int n = 1; n < 100; ++n)
        mixes << QStringLiteral("Mix%1").arg(n, 2);
    EXPECT_EQ(makeUniqueNumberedName(QStringLiteral("Mix"), mixes, 22), QStringLiteral("Mix100"));
}

} // namespace

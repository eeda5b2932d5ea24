/*
 * Checks the rules for global ids and the typed wrappers around id text. Where an id breaks
 * several rules, the expected result also fixes which one is reported. The wrappers compare and
 * hash by their text, while the phantom type keeps different kinds of id apart at compile time.
 */
#include "zan/device/dsdid.h"

#include <QHash>
#include <gtest/gtest.h>

#include <type_traits>

using namespace DsdId;

TEST(DsdIdTest, validateGlobalIdRules)
{
    struct Case { QString id; QString prefix; ValidationResult result; };
    // The first row breaks both the total and the section limit, and the total wins. With 31
    // characters the total is accepted and the section is reported, ahead of the brand limit. The
    // prefix must end at a section border, so "q" does not match "qx.amp.ab"; an empty prefix
    // turns that check off.
    const Case cases[] = {
        {QString(32, QLatin1Char('a')), QString(), IdTooLong},
        {QString(31, QLatin1Char('a')), QString(), SectionTooLong},
        {QString(), QString(), IdEmpty},
        {QStringLiteral("ab cd"), QString(), IllegalChars},
        {QStringLiteral("ab\u00e9"), QString(), IllegalChars},
        {QStringLiteral("abc..def"), QString(), SectionEmpty},
        {QStringLiteral("abc."), QString(), SectionEmpty},
        {QStringLiteral("abcdefghij.x"), QString(), BrandSectionTooLong},
        {QStringLiteral("qx.abcdefghijklmnop..b"), QString(), SectionTooLong},
        {QStringLiteral("qx.amp.ab"), QStringLiteral("qx"), Okay},
        {QStringLiteral("qx.amp.ab"), QStringLiteral("qz"), MissingPrefix},
        {QStringLiteral("qx.amp.ab"), QStringLiteral("q"), MissingPrefix},
        {QStringLiteral("qx.amp.ab"), QString(), Okay},
        {QStringLiteral("q_x.a+b-c"), QString(), Okay},
    };
    for (const Case &c : cases)
        EXPECT_EQ(validateGlobalId(c.id, c.prefix), c.result) << c.id.toStdString() << " / " << c.prefix.toStdString();
}

TEST(DsdIdTest, idsOfOneKindCompareAndHashByText)
{
    using BrandId = IdType<BrandPhantom>;
    static_assert(!std::is_convertible_v<IdType<PresetPhantom>, BrandId>, "kinds must not mix");
    QHash<BrandId, int> hash;
    hash.insert(BrandId(QStringLiteral("qx")), 1);
    EXPECT_EQ(hash.value(BrandId(QStringLiteral("qx"))), 1);
    EXPECT_LT(BrandId(QStringLiteral("a")), BrandId(QStringLiteral("b")));
    EXPECT_NE(BrandId(QStringLiteral("a")), BrandId());
}

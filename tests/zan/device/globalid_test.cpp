/*
 * Checks how ids and 16-bit numbers are read from a JSON member, and how a leading "~." is
 * replaced by the id of the surrounding definition. A reading first requires a string, then
 * expands it, and then applies the rules that the IdCheck value asks for. The helpers put the
 * value under the key "id" of an object located in f.json and turn a thrown configuration error
 * into its message, so one table can hold both accepted and rejected values. The last test joins
 * the three parts of a preset id.
 */
#include "zan/common/exception.h"
#include "zan/device/globalid.h"
#include "zan/device/jsonobjwithpath.h"
#include "zan/device/parseuint16.h"
#include "zan/device/xoverpresetinfoprovider.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace DsdId;

namespace {

// Takes a QJsonValue rather than a string so that callers can also pass numbers and provoke type
// errors.
Zan::JsonObjWithPath objectWith(const QJsonValue &id)
{
    return Zan::JsonObjWithPath(QJsonObject{{QStringLiteral("id"), id}}, Zan::JsonPath(QStringLiteral("f.json")));
}

// The message a checked reading throws, or "" when it passes.
QString readingError(const QJsonValue &id, IdCheck check, QString *result = nullptr)
{
    try {
        const QString read = parseGlobalIdText(objectWith(id), QStringLiteral("id"), QStringLiteral("br.defs"), check);
        // Reached only if the reading did not throw, so after an error the caller's string keeps
        // its earlier content.
        if (result)
            *result = read;
        return QString();
    } catch (const Zan::ConfigurationErrorJP &e) {
        return e.message();
    }
}

} // namespace

TEST(GlobalIdTest, expandsOnlyALeadingTildeDot)
{
    // The tilde needs the dot behind it and must open the id, so "~a" and "x.~.a" come back
    // unchanged.
    const QString dsd = QStringLiteral("br.defs");
    EXPECT_EQ(globalizeIdText(QStringLiteral("~.a"), dsd), QStringLiteral("br.defs.a"));
    EXPECT_EQ(globalizeIdText(QStringLiteral("~.sub.x"), dsd), QStringLiteral("br.defs.sub.x"));
    EXPECT_EQ(globalizeIdText(QStringLiteral("~a"), dsd), QStringLiteral("~a"));
    EXPECT_EQ(globalizeIdText(QStringLiteral("x.~.a"), dsd), QStringLiteral("x.~.a"));
    // Not repeated: the rest of the id is left alone.
    EXPECT_EQ(globalizeIdText(QStringLiteral("~.~.a"), dsd), QStringLiteral("br.defs.~.a"));
    const IdType<ComponentPhantom> typed = globalizeId(IdType<ComponentPhantom>(QStringLiteral("~.c")),
                                                       IdType<DsdPhantom>(dsd));
    EXPECT_EQ(typed.toString(), QStringLiteral("br.defs.c"));
}

TEST(GlobalIdTest, checkedReadingReportsEachStatus)
{
    // This id sits on two limits at once: 2 + 1 + 15 + 1 + 12 = 31 characters, with a middle
    // section of exactly 15. One more character in the last section breaks only the total.
    const QString thirtyOne = QStringLiteral("br.abcdefghijklmno.abcdefghijkl");
    ASSERT_EQ(thirtyOne.size(), 31);
    struct Case { QString id; IdCheck check; QString error; };
    // In the first row "~.a" becomes "br.defs.a" before the origin is compared, which is why it
    // passes the strictest check. The id "other.a" is well formed and fails only when the origin
    // is checked too. With NoCheck even an empty section is accepted.
    const Case cases[] = {
        {QStringLiteral("~.a"), CheckRulesAndOrigin, QString()},
        {thirtyOne, CheckRules, QString()},
        {thirtyOne + QLatin1Char('x'), CheckRules, QStringLiteral("Id \"%1\" too long (max 31 chars)").arg(thirtyOne + QLatin1Char('x'))},
        {QString(), CheckRules, QStringLiteral("Id must not be empty")},
        {QString(), CheckRulesAndOrigin, QStringLiteral("Id must not be empty")},
        {QStringLiteral("br.d$f"), CheckRules, QStringLiteral("Id \"br.d$f\" contains illegal characters (allowed are [a-zA-Z0-9_.+-])")},
        {QStringLiteral("br.abcdefghijklmnop"), CheckRules, QStringLiteral("Id \"br.abcdefghijklmnop\" contains overly long section(s) (max 15 chars)")},
        {QStringLiteral("br..a"), CheckRules, QStringLiteral("Id \"br..a\" contains empty section(s)")},
        {QStringLiteral(".br.a"), CheckRules, QStringLiteral("Id \".br.a\" contains empty section(s)")},
        {QStringLiteral("br.a."), CheckRules, QStringLiteral("Id \"br.a.\" contains empty section(s)")},
        {QStringLiteral("abcdefghi.x"), CheckRules, QString()},
        {QStringLiteral("abcdefghij.x"), CheckRules, QStringLiteral("Brand id (first section of global id) in \"abcdefghij.x\" is too long (max 9 chars)")},
        {QStringLiteral("other.a"), CheckRules, QString()},
        {QStringLiteral("other.a"), CheckRulesAndOrigin, QStringLiteral("Global id must start with dsd_id or ~")},
        {QStringLiteral("br.defs.a"), CheckRulesAndOrigin, QString()},
        {QStringLiteral("br..a"), NoCheck, QString()},
    };
    for (const Case &c : cases) {
        const QString error = readingError(c.id, c.check);
        // Accepted ids need their own branch, because endsWith with an empty text is true for any
        // message. Errors are compared by their end since the location comes before the message.
        if (c.error.isEmpty())
            EXPECT_TRUE(error.isEmpty()) << c.id.toStdString() << ": " << error.toStdString();
        else
            EXPECT_TRUE(error.endsWith(c.error)) << c.id.toStdString() << ": " << error.toStdString();
    }
}

TEST(GlobalIdTest, errorsNameTheMemberPathAndEmptyPassesUnchecked)
{
    const QString error = readingError(QStringLiteral("br..a"), CheckRules);
    EXPECT_TRUE(error.contains(QStringLiteral("f.json")) && error.contains(QStringLiteral("id"))) << error.toStdString();
    // The start value shows that the empty id was really handed back and that the variable was not
    // just left untouched.
    QString read = QStringLiteral("unset");
    EXPECT_TRUE(readingError(QString(), NoCheck, &read).isEmpty());
    EXPECT_TRUE(read.isEmpty());
    // NoCheck skips the id rules but not the type: a number is still rejected.
    EXPECT_TRUE(readingError(42, NoCheck).endsWith(QStringLiteral("Expected a string.")));
}

TEST(ParseUInt16Test, acceptsTheSixteenBitRangeOnly)
{
    struct Case { QJsonValue value; int expected; QString error; };
    // Values outside the range are reported and not wrapped; a plain cast would turn 70000 into
    // 4464. For the rejected rows the expected number is not looked at.
    const Case cases[] = {
        {0, 0, QString()},
        {65535, 65535, QString()},
        {65536, 0, QStringLiteral("Value 65536 outside allowed range.")},
        {-1, 0, QStringLiteral("Value -1 outside allowed range.")},
        {70000, 0, QStringLiteral("Value 70000 outside allowed range.")},
        {QStringLiteral("5"), 0, QStringLiteral("Expected an integer.")},
    };
    for (const Case &c : cases) {
        try {
            EXPECT_EQ(Zan::parseUInt16(objectWith(c.value), QStringLiteral("id")), c.expected);
            // A value that should have been rejected but was returned gets here with a non-empty
            // error text and fails.
            EXPECT_TRUE(c.error.isEmpty());
        } catch (const Zan::ConfigurationErrorJP &e) {
            EXPECT_TRUE(e.message().endsWith(c.error)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("id"))) << e.message().toStdString();
        }
    }
}

TEST(JoinPresetIdTest, joinsTheTripleWithDots)
{
    // The first part contains a dot itself, so the joined text has four sections and cannot be
    // split back into the triple by counting dots alone.
    const Zan::XoverPresetInfoProvider::FullId id(IdType<ProductLinePhantom>(QStringLiteral("zelvo.rk")),
                                                  IdType<CompShortPhantom>(QStringLiteral("top")),
                                                  IdType<PresetPhantom>(QStringLiteral("std_v2")));
    EXPECT_EQ(joinPresetId(id), QStringLiteral("zelvo.rk.top.std_v2"));
}

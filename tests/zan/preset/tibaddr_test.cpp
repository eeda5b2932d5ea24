/*
 * Tests batches of address patterns, which are parsed from comma-separated text or built from tags
 * and then matched against plain addresses. A wildcard is stored as the index -1 and matches any
 * index of its step, while an index left out still means 0. For contains an address has to match a
 * whole pattern; for containsDescendant it is enough to match the start of one. Patterns are
 * independent, so one match in the batch suffices.
 */
#include "zan/preset/tibaddr.h"

#include "zan/common/exception.h"

#include <QHash>

#include <gtest/gtest.h>

using Zan::TIAddr;
using Zan::TIBAddr;

namespace {

TIAddr addr(const char *text)
{
    return TIAddr::fromString(QString::fromUtf8(text));
}

std::string batchParseError(const QString &text)
{
    try {
        TIBAddr::fromString(text);
    } catch (const Zan::TreeItemAddressError &e) {
        return e.what();
    }
    return {};
}

TEST(TIBAddrParse, CommaSeparatedPatternsWithWildcards)
{
    // Blanks and tabs around a pattern are dropped, at the ends of the text as well as next to the
    // comma.
    const TIBAddr batch = TIBAddr::fromString(QStringLiteral("  /device/input[*]/gain , /device/output[3]\t"));
    ASSERT_EQ(batch.count(), 2);
    EXPECT_EQ(batch.at(0).steps(), (TIAddr::Steps{{"device", 0}, {"input", -1}, {"gain", 0}}));
    EXPECT_EQ(batch.at(1), addr("/device/output[3]"));
    // The steps hold the table's strings, not copies of the text.
    const Zan::Tag *tags[] = {&Zan::DeviceTag, &Zan::InputTag, &Zan::GainTag};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(batch.at(0).at(i).first.constData(), tags[i]->name().constData()) << i;
    EXPECT_EQ(batch.at(1).last().first.constData(), Zan::OutputTag.name().constData());

    QStringList printed;
    for (const TIAddr &pattern : batch)
        printed << pattern.toString();
    // A wildcard prints as [-1], which the batch parser refuses, so a printed pattern with a
    // wildcard does not read back.
    EXPECT_EQ(printed, QStringList({"/device[0]/input[-1]/gain[0]", "/device[0]/output[3]"}));
}

TEST(TIBAddrParse, MalformedTextsThrowWithTextAndReason)
{
    struct Case { QString text; const char *message; };
    // The message quotes different texts. A pattern without its '/' quotes the whole batch, and so
    // does the empty piece between or after commas. Later checks quote just the pattern concerned,
    // without blanks and leading '/': " /eq, /gain//mute " reports "gain//mute".
    const Case cases[] = {
        {"", R"(Address "" invalid: must start with a '/')"},
        {"/gain,,/mute", R"(Address "/gain,,/mute" invalid: must start with a '/')"},
        {"/gain, mute", R"(Address "/gain, mute" invalid: must start with a '/')"},
        {"/gain,", R"(Address "/gain," invalid: must start with a '/')"},
        {"/gain[x]", R"(Address "gain[x]" invalid: TIBA parse error)"},
        {" /eq, /gain//mute ", R"(Address "gain//mute" invalid: TIBA parse error)"},
        {"/gain[-1]", R"(Address "gain[-1]" invalid: TIBA parse error)"},
        {"/gain[**]", R"(Address "gain[**]" invalid: TIBA parse error)"},
        {"/gain\n/mute", "Address \"gain\n/mute\" invalid: TIBA parse error"},
        {"/gain[99999999999]", R"(Address "gain[99999999999]" invalid: index out of range)"},
        // A well-formed step whose tag no preset tree has, in any pattern of the batch.
        {"/device/input[*]/gian", R"(Address "device/input[*]/gian" invalid: no preset tree has the tag "gian")"},
        {"/device/input[*]/gain, /Mute[*]", R"(Address "Mute[*]" invalid: no preset tree has the tag "Mute")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(batchParseError(c.text), c.message);
    }
}

TEST(TIBAddrMatch, ContainsAndContainsDescendant)
{
    const TIBAddr batch = TIBAddr::fromString(QStringLiteral("/device/input[*]/gain"));
    struct Case { const char *address; bool contains; bool containsDescendant; };
    // A full match also counts for containsDescendant. A shorter address matches there if its
    // steps fit the start of the pattern, as "/device[0]/input[3]" does. A step beyond the pattern
    // matches neither way, and gain[1] fails because the pattern's gain means index 0.
    const Case cases[] = {
        {"/device[0]/input[3]/gain[0]", true, true},
        {"/device[1]/input[3]/gain[0]", false, false},
        {"/device[0]/input[3]", false, true},
        {"/device[0]", false, true},
        {"/device[0]/input[3]/gain[1]", false, false},
        {"/device[0]/input[3]/gain[0]/mute[0]", false, false},
        {"/device[0]/output[3]", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(batch.contains(addr(c.address)), c.contains);
        EXPECT_EQ(batch.containsDescendant(addr(c.address)), c.containsDescendant);
    }
    // The empty address is the start of the pattern but not a full match of it.
    EXPECT_TRUE(batch.containsDescendant(TIAddr()));
    EXPECT_FALSE(batch.contains(TIAddr()));
}

TEST(TIBAddrMatch, StepWithoutBracketsMeansIndexZeroNotEveryIndex)
{
    const TIBAddr batch = TIBAddr::fromString(QStringLiteral("/device/output/eq[*]/frequency"));
    EXPECT_TRUE(batch.contains(addr("/device/output[0]/eq[5]/frequency")));
    EXPECT_FALSE(batch.contains(addr("/device/output[1]/eq[5]/frequency")));
}

TEST(TIBAddrMatch, EmptyBatchMatchesNothingAndEmptyPatternMatchesRoot)
{
    // A batch without patterns has nothing to match, not even for the empty address. One empty
    // pattern is different: it matches the empty address in full and nothing below it.
    const TIBAddr none;
    EXPECT_FALSE(none.contains(TIAddr()));
    EXPECT_FALSE(none.containsDescendant(TIAddr()));
    EXPECT_FALSE(none.contains(addr("/gain")));

    TIBAddr root;
    root << TIAddr();
    EXPECT_TRUE(root.contains(TIAddr()));
    EXPECT_FALSE(root.contains(addr("/gain")));
    EXPECT_FALSE(root.containsDescendant(addr("/gain")));
}

TEST(TIBAddrMatch, LaterPatternsAreTried)
{
    TIBAddr batch = TIBAddr::fromString(QStringLiteral("/gain[1]"));
    // The operator takes a single address or a whole batch and appends the patterns of the latter
    // one by one, so the count is 1 + 1 + 2 = 4.
    batch << addr("/mute[2]") << TIBAddr::fromString(QStringLiteral("/delay[*], /name"));
    ASSERT_EQ(batch.size(), 4);
    EXPECT_TRUE(batch.contains(addr("/mute[2]")));
    EXPECT_TRUE(batch.contains(addr("/delay[9]")));
    EXPECT_TRUE(batch.contains(addr("/name[0]")));
    EXPECT_FALSE(batch.contains(addr("/name[1]")));
}

TEST(TIBAddrBuild, InitializerListBuildsOnePattern)
{
    // The wildcard sets the index of the step before it, as a number would, so this list gives a
    // single pattern with input at -1.
    const TIBAddr built{Zan::DeviceTag, Zan::InputTag, TIBAddr::Wildcard{}, Zan::GainTag};
    EXPECT_EQ(built, TIBAddr::fromString(QStringLiteral("/device/input[*]/gain")));

    const TIAddr prefix{Zan::DeviceTag, Zan::OutputTag, 1};
    const TIBAddr fromAddress{prefix, Zan::EqTag, TIBAddr::Wildcard{}, Zan::FrequencyTag, 2};
    ASSERT_EQ(fromAddress.count(), 1);
    EXPECT_EQ(fromAddress.at(0).steps(),
              (TIAddr::Steps{{"device", 0}, {"output", 1}, {"eq", -1}, {"frequency", 2}}));
    // A wildcard after an address part replaces that address's last index.
    EXPECT_EQ((TIBAddr{prefix, TIBAddr::Wildcard{}}), TIBAddr::fromString(QStringLiteral("/device/output[*]")));
    EXPECT_TRUE(TIBAddr().isEmpty());
}

TEST(TIBAddrCompare, UsableAsHashKey)
{
    QHash<TIBAddr, int> hash;
    hash.insert(TIBAddr{Zan::DeviceTag, Zan::InputTag, TIBAddr::Wildcard{}}, 1);
    // Equal to the key built from tags, so it replaces the value 1 by 2.
    hash.insert(TIBAddr::fromString(QStringLiteral("/device/input[*]")), 2);
    // Without brackets this is input[0], a key of its own beside the wildcard, which makes the
    // size 2.
    hash.insert(TIBAddr::fromString(QStringLiteral("/device/input")), 3);
    EXPECT_EQ(hash.size(), 2);
    EXPECT_EQ(hash.value(TIBAddr::fromString(QStringLiteral("/device/input[*]"))), 2);
}

} // namespace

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
    const TIBAddr batch = TIBAddr::fromString(QStringLiteral("  /device/input[*]/gain , /device/output[3]\t"));
    ASSERT_EQ(batch.count(), 2);
    EXPECT_EQ(batch.at(0).steps(), (TIAddr::Steps{{"device", 0}, {"input", -1}, {"gain", 0}}));
    EXPECT_EQ(batch.at(1), addr("/device/output[3]"));

    QStringList printed;
    for (const TIAddr &pattern : batch)
        printed << pattern.toString();
    EXPECT_EQ(printed, QStringList({"/device[0]/input[-1]/gain[0]", "/device[0]/output[3]"}));
}

TEST(TIBAddrParse, MalformedTextsThrowWithTextAndReason)
{
    struct Case { QString text; const char *message; };
    const Case cases[] = {
        {"", R"(Address "" invalid: must start with a '/')"},
        {"/a,,/b", R"(Address "/a,,/b" invalid: must start with a '/')"},
        {"/a, b", R"(Address "/a, b" invalid: must start with a '/')"},
        {"/a,", R"(Address "/a," invalid: must start with a '/')"},
        {"/a[x]", R"(Address "a[x]" invalid: TIBA parse error)"},
        {" /ok, /a//b ", R"(Address "a//b" invalid: TIBA parse error)"},
        {"/a[-1]", R"(Address "a[-1]" invalid: TIBA parse error)"},
        {"/a[**]", R"(Address "a[**]" invalid: TIBA parse error)"},
        {"/a\n/b", "Address \"a\n/b\" invalid: TIBA parse error"},
        {"/a[99999999999]", R"(Address "a[99999999999]" invalid: index out of range)"},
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
    const Case cases[] = {
        {"/device[0]/input[3]/gain[0]", true, true},
        {"/device[1]/input[3]/gain[0]", false, false},
        {"/device[0]/input[3]", false, true},
        {"/device[0]", false, true},
        {"/device[0]/input[3]/gain[1]", false, false},
        {"/device[0]/input[3]/gain[0]/x[0]", false, false},
        {"/device[0]/output[3]", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(batch.contains(addr(c.address)), c.contains);
        EXPECT_EQ(batch.containsDescendant(addr(c.address)), c.containsDescendant);
    }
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
    const TIBAddr none;
    EXPECT_FALSE(none.contains(TIAddr()));
    EXPECT_FALSE(none.containsDescendant(TIAddr()));
    EXPECT_FALSE(none.contains(addr("/a")));

    TIBAddr root;
    root << TIAddr();
    EXPECT_TRUE(root.contains(TIAddr()));
    EXPECT_FALSE(root.contains(addr("/a")));
    EXPECT_FALSE(root.containsDescendant(addr("/a")));
}

TEST(TIBAddrMatch, LaterPatternsAreTried)
{
    TIBAddr batch = TIBAddr::fromString(QStringLiteral("/a[1]"));
    batch << addr("/b[2]") << TIBAddr::fromString(QStringLiteral("/c[*], /d"));
    ASSERT_EQ(batch.size(), 4);
    EXPECT_TRUE(batch.contains(addr("/b[2]")));
    EXPECT_TRUE(batch.contains(addr("/c[9]")));
    EXPECT_TRUE(batch.contains(addr("/d[0]")));
    EXPECT_FALSE(batch.contains(addr("/d[1]")));
}

TEST(TIBAddrBuild, InitializerListBuildsOnePattern)
{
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
    hash.insert(TIBAddr::fromString(QStringLiteral("/device/input[*]")), 2);
    hash.insert(TIBAddr::fromString(QStringLiteral("/device/input")), 3);
    EXPECT_EQ(hash.size(), 2);
    EXPECT_EQ(hash.value(TIBAddr::fromString(QStringLiteral("/device/input[*]"))), 2);
}

} // namespace

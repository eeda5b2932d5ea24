/*
 * Pins down how tree item addresses are parsed, printed, built from tags, derived, compared,
 * hashed and registered with Qt's meta type system. Most cases go through fromString and then
 * check the steps, the canonical text or the message of the thrown error. A step is a pair of tag
 * text and index; an index left out reads as 0 and printing writes it out, so "/gain" and
 * "/gain[0]" are one address. Parser and tag constants draw on one tag table, whose strings the
 * steps share, and some tests check that sharing by pointer.
 */
#include "zan/preset/tiaddr.h"

#include "zan/common/exception.h"
#include "zan/preset/tiaddr_p.h"
#include "zan/preset/tibaddr.h"

#include <QElapsedTimer>

#include <QHash>
#include <QSet>
#include <QVariant>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <climits>

using Zan::TIAddr;

namespace Zan {
// Readable failures: print addresses in their text form.
void PrintTo(const TIAddr &address, std::ostream *os)
{
    *os << '"' << address.toString().toStdString() << '"';
}
} // namespace Zan

namespace {

// Gives a braced list its type, so that expected steps can be written inside a macro argument,
// where plain braces have no type to convert to.
TIAddr::Steps steps(std::initializer_list<TIAddr::Step> list)
{
    return TIAddr::Steps(list);
}

// Runs the parse and answers the message of the error it throws (empty when it does not throw).
template<typename Parse>
std::string parseError(Parse parse)
{
    // Just the address error becomes text. An exception of another type leaves the helper and
    // fails the test instead of passing as a message.
    try {
        parse();
    } catch (const Zan::TreeItemAddressError &e) {
        return e.what();
    }
    return {};
}

TEST(TIAddrParse, ValidTextsGiveStepsAndCanonicalText)
{
    struct Case { const char *text; TIAddr::Steps steps; const char *canonical; };
    // Leading zeros are dropped, so "[07]" prints as "[7]". The last two cases tell value from
    // length: INT_MAX is the largest index that still reads, and a long run of zeros before a 1 is
    // still index 1, so a limit on the number of digits would be wrong.
    const Case cases[] = {
        {"/device/input[2]/eq/gain",
         steps({{"device", 0}, {"input", 2}, {"eq", 0}, {"gain", 0}}),
         "/device[0]/input[2]/eq[0]/gain[0]"},
        {"/fir-latency[07]", steps({{"fir-latency", 7}}), "/fir-latency[7]"},
        {"/gain[2147483647]", steps({{"gain", INT_MAX}}), "/gain[2147483647]"},
        {"/gain[0000000000000000000001]", steps({{"gain", 1}}), "/gain[1]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const TIAddr address = TIAddr::fromString(QString::fromUtf8(c.text));
        EXPECT_EQ(address.steps(), c.steps);
        EXPECT_EQ(address.toString(), QLatin1String(c.canonical));
        // Printing and parsing have to be inverse: the canonical text reads back as an equal
        // address.
        EXPECT_EQ(TIAddr::fromString(address.toString()), address);
    }
}

TEST(TIAddrParse, MalformedTextsThrowWithTextAndReason)
{
    struct Case { QString text; const char *message; };
    // Once the leading '/' is found, the message quotes the text without it. The empty text and
    // "/" therefore both show as "", and just the reason tells them apart: the first lacks the
    // slash, the second has no step behind it.
    const Case cases[] = {
        {"device/input", R"(Address "device/input" invalid: must begin with '/')"},
        {"", R"(Address "" invalid: must begin with '/')"},
        {"/", R"(Address "" invalid: TIA parse error)"},
        {"/device//input", R"(Address "device//input" invalid: TIA parse error)"},
        {"/device/", R"(Address "device/" invalid: TIA parse error)"},
        {"/eq[ 2]", R"(Address "eq[ 2]" invalid: TIA parse error)"},
        {"/eq[2]x", R"(Address "eq[2]x" invalid: TIA parse error)"},
        {"/eq[-1]", R"(Address "eq[-1]" invalid: TIA parse error)"},
        {"/eq[*]", R"(Address "eq[*]" invalid: TIA parse error)"},
        {"/eq[]", R"(Address "eq[]" invalid: TIA parse error)"},
        {"/ eq", R"(Address " eq" invalid: TIA parse error)"},
        // "$" alone would accept a trailing newline.
        {"/eq\n", "Address \"eq\n\" invalid: TIA parse error"},
        // Only ASCII letters and digits form tags and indices.
        {QString::fromUtf8("/g\xC3\xA4in"), "Address \"g\xC3\xA4in\" invalid: TIA parse error"},
        {QString::fromUtf8("/eq[\xD9\xA3]"), "Address \"eq[\xD9\xA3]\" invalid: TIA parse error"},
        // A well-formed step whose tag no preset tree has: a misspelling, another case, a name the step
        // pattern allows but the table lacks. The message names the tag.
        {"/gian", R"(Address "gian" invalid: no preset tree has the tag "gian")"},
        {"/device/input[2]/eq/gian[3]", R"(Address "device/input[2]/eq/gian[3]" invalid: no preset tree has the tag "gian")"},
        {"/Gain", R"(Address "Gain" invalid: no preset tree has the tag "Gain")"},
        {"/Eq_1-a[07]", R"(Address "Eq_1-a[07]" invalid: no preset tree has the tag "Eq_1-a")"},
        {"/device/input[2]/Input", R"(Address "device/input[2]/Input" invalid: no preset tree has the tag "Input")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(parseError([&] { TIAddr::fromString(c.text); }), c.message);
    }
}

// An index that does not fit an int must not silently address item 0.
TEST(TIAddrParse, IndexOverflowThrowsInsteadOfReadingZero)
{
    // The digits satisfy the step pattern, so the refusal has to come from the number conversion
    // and carries its own reason instead of the parse error.
    EXPECT_EQ(parseError([] { TIAddr::fromString(QStringLiteral("/device/eq[99999999999]/gain")); }),
              R"(Address "device/eq[99999999999]/gain" invalid: index out of range)");
    // One more than INT_MAX, the smallest index that must be refused.
    EXPECT_EQ(parseError([] { TIAddr::fromString(QStringLiteral("/gain[2147483648]")); }),
              R"(Address "gain[2147483648]" invalid: index out of range)");
    // 4294967296 is 2 to the power of 32. A wider conversion cut down to 32 bits would turn it
    // into index 0.
    EXPECT_EQ(parseError([] { TIAddr::fromString(QStringLiteral("/eq[4294967296]")); }),
              R"(Address "eq[4294967296]" invalid: index out of range)");
}

// A controller file's address of "/device" and 115,000 "/input[1]" steps froze the window for 78 s:
// each step copied the whole address. An address deeper than any device's tree is refused at once,
// with its start and the bound in the message, and one within the bound reads in full.
TEST(TIAddrParse, AnAddressDeeperThanAnyTreeIsRefusedAtOnce)
{
    // Builds a text with the given number of steps, the device step included: 3 gives
    // "/device/input[1]/input[1]" and 1 gives "/device" alone.
    const auto address = [](int steps) {
        return QStringLiteral("/device") + QStringLiteral("/input[1]").repeated(steps - 1);
    };
    // The expected wording takes its number from the constant, so the test follows a changed
    // bound. The fixed cases still need a bound from 6 to 14999, because they expect 6 steps to
    // read and 15000 to be refused.
    const QString bound = QStringLiteral("more than %1 steps").arg(Zan::Detail::MaxAddressSteps);
    const struct
    {
        int steps;
        bool read;
    } cases[] = {{1, true}, {6, true}, {Zan::Detail::MaxAddressSteps, true}, {Zan::Detail::MaxAddressSteps + 1, false},
                 {15000, false}, {100000, false}, {115000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.steps);
        const QString text = address(c.steps);
        QElapsedTimer clock;
        clock.start();
        if (c.read) {
            const TIAddr parsed = TIAddr::fromString(text);
            EXPECT_EQ(parsed.level(), c.steps);
            // A single step is "/device" without brackets, hence index 0; a longer address ends in
            // input[1].
            EXPECT_EQ(parsed.last(), TIAddr::Step(c.steps == 1 ? QStringLiteral("device") : QStringLiteral("input"), c.steps == 1 ? 0 : 1));
        } else {
            // parseError answers an empty text if nothing is thrown, and the search for the bound
            // then fails, so a missing refusal is reported too.
            const std::string message = parseError([&] { TIAddr::fromString(text); });
            EXPECT_NE(message.find(bound.toStdString()), std::string::npos) << message;
            // The message shows the address's start, not a megabyte of it.
            EXPECT_LT(message.size(), 300u);
            EXPECT_NE(message.find("device/input[1]/input[1]"), std::string::npos) << message;
            // The batch parser has to refuse the same text with the same type of error, since a
            // pattern can be just as deep.
            EXPECT_THROW(Zan::TIBAddr::fromString(text), Zan::TreeItemAddressError);
        }
        // Generous: the quadratic parser took over a minute for 100,000 steps, this one takes milliseconds.
        EXPECT_LT(clock.elapsed(), 1000) << "ms for " << c.steps << " steps";
    }
}

TEST(TIAddrDerive, DescendantAppendsRelativeSteps)
{
    const TIAddr base = TIAddr::fromString(QStringLiteral("/device/input[1]"));
    EXPECT_EQ(base.descendant(TIAddr{Zan::EqTag, 2, Zan::GainTag}).toString(),
              QStringLiteral("/device[0]/input[1]/eq[2]/gain[0]"));
    // The derived address is a new value, so base still has its two steps.
    EXPECT_EQ(base.level(), 2);
}

// Every tag of the table reads back from its text, as the table's own tag: the steps of a parsed
// address share the table's string instead of holding a copy of the file's text.
TEST(TIAddrParse, EveryTagOfTheTableReadsBackSharingTheTablesText)
{
    // The tag is held by reference, because the test compares its address with the pointer that
    // find returns. A copied tag would have another address.
    struct Entry { const Zan::Tag &tag; const char *text; };
// The tag list applies this macro to each pair of member name and text, so a tag added to the list
// is tested without an edit here.
#define TIADDR_TEST_ENTRY(tagName, tagText) {Zan::TagTable::tagName, tagText},
    const Entry table[] = {ZAN_PRESET_TREE_TAGS(TIADDR_TEST_ENTRY)};
#undef TIADDR_TEST_ENTRY
    for (const Entry &entry : table) {
        SCOPED_TRACE(entry.text);
        const Zan::Tag *found = Zan::Tag::find(QLatin1String(entry.text));
        // Compares pointers: find has to answer the table's own object. The test stops here on a
        // mismatch, because a null result would be dereferenced below.
        ASSERT_EQ(found, &entry.tag);
        const TIAddr built{Zan::DeviceTag, *found, 3};
        const QString text = QStringLiteral("/device[0]/%1[3]").arg(QLatin1String(entry.text));
        EXPECT_EQ(built.toString(), text);
        const TIAddr parsed = TIAddr::fromString(text);
        EXPECT_EQ(parsed, built);
        EXPECT_EQ(parsed.toString(), text);
        // These two lines compare the data pointers of the strings, not their characters.
        // Implicitly shared strings point to the same data until one detaches, so a step holding
        // its own copy of the text would fail here although the addresses are equal.
        EXPECT_EQ(parsed.last().first.constData(), entry.tag.name().constData());
        EXPECT_EQ(built.last().first.constData(), entry.tag.name().constData());
    }
}

TEST(TIAddrText, EmptyAddressPrintsEmptyAndNegativeIndexPrintsAsIs)
{
    EXPECT_EQ(TIAddr().toString(), QString());
    // A built address can hold an index that the parser refuses, so this text does not read back.
    // Address batches store a wildcard as -1, and it prints in this form.
    EXPECT_EQ(TIAddr({Zan::GainTag, -1}).toString(), QStringLiteral("/gain[-1]"));
}

TEST(TIAddrBuild, InitializerListAppendsAddressesTagsAndIndices)
{
    // A tag opens a step with index 0 and a number after it sets that step's index, so this gives
    // device[0] and input[2].
    const TIAddr prefix{Zan::DeviceTag, Zan::InputTag, 2};
    EXPECT_EQ(prefix.steps(), steps({{"device", 0}, {"input", 2}}));
    // The parentheses around the braced value keep the preprocessor from taking its commas for
    // separators between macro arguments.
    EXPECT_EQ((TIAddr{Zan::DeviceTag, Zan::InputTag, 2, Zan::EqTag, 0, Zan::GainTag}),
              TIAddr::fromString(QStringLiteral("/device/input[2]/eq/gain")));
    // An address in the list adds its steps wherever it stands, here at the start and again behind
    // eq[3].
    EXPECT_EQ((TIAddr{prefix, Zan::EqTag, 3, prefix}).toString(),
              QStringLiteral("/device[0]/input[2]/eq[3]/device[0]/input[2]"));
    EXPECT_TRUE(TIAddr{}.isEmpty());
}

TEST(TIAddrDerive, DerivedAddressesLeaveTheOriginalUnchanged)
{
    const TIAddr a = TIAddr::fromString(QStringLiteral("/device/input[2]/gain"));
    // Taken before the calls below and compared again at the end, so a derivation that changed
    // shared steps in place would show.
    const QString original = a.toString();

    EXPECT_EQ(a.child(Zan::MuteTag).toString(), original + QStringLiteral("/mute[0]"));
    EXPECT_EQ(a.child(Zan::MuteTag, 5).toString(), original + QStringLiteral("/mute[5]"));
    EXPECT_EQ(a.descendant(TIAddr{Zan::EqTag, 1}).toString(), original + QStringLiteral("/eq[1]"));
    EXPECT_EQ(a.descendant(TIAddr()), a);
    EXPECT_EQ(a.parent().toString(), QStringLiteral("/device[0]/input[2]"));
    // Replaces the index of the last step and keeps its tag.
    EXPECT_EQ(a.sibling(4).toString(), QStringLiteral("/device[0]/input[2]/gain[4]"));
    // Replaces the index of the step with the given tag, here further up the path, and keeps the
    // steps below it: input[2] becomes input[3] and gain[0] stays.
    EXPECT_EQ(a.cousin(Zan::InputTag, 3).toString(), QStringLiteral("/device[0]/input[3]/gain[0]"));
    // Drops the given number of steps from the front. With three steps, 1 leaves input[2] and
    // gain[0], and 3 leaves nothing.
    EXPECT_EQ(a.relativeFromLevel(1).toString(), QStringLiteral("/input[2]/gain[0]"));
    EXPECT_EQ(a.relativeFromLevel(0), a);
    EXPECT_TRUE(a.relativeFromLevel(3).isEmpty());
    EXPECT_TRUE(a.upToLevel(0).isEmpty());
    EXPECT_EQ(a.upToLevel(2), a.parent());
    // Keeps at most the given number of steps from the front. A number beyond the address's length
    // gives the whole address, not an error.
    EXPECT_EQ(a.upToLevel(10), a);

    EXPECT_EQ(a.toString(), original);
}

TEST(TIAddrQuery, StepsTagsAndDescendants)
{
    // The input tag occurs twice, at positions 1 and 3, so that positionOf has to show it answers
    // the first of them.
    const TIAddr a = TIAddr::fromString(QStringLiteral("/device/input[2]/gain/input[5]"));
    EXPECT_EQ(a.level(), 4);
    EXPECT_EQ(a.first(), TIAddr::Step("device", 0));
    EXPECT_EQ(a.last(), TIAddr::Step("input", 5));
    EXPECT_EQ(a.at(2), TIAddr::Step("gain", 0));
    EXPECT_EQ(a.positionOf(Zan::InputTag), 1);
    EXPECT_EQ(a.positionOf(Zan::GainTag), 2);
    EXPECT_EQ(a.positionOf(Zan::EqTag), -1);
    EXPECT_TRUE(a.contains(Zan::GainTag));
    EXPECT_FALSE(a.contains(Zan::EqTag));

    const TIAddr ab = TIAddr::fromString(QStringLiteral("/output[0]/eq[1]"));
    EXPECT_TRUE(ab.isDescendantOf(TIAddr::fromString(QStringLiteral("/output[0]"))));
    // The relation is a test for a common start, not for a strictly deeper address: an address is
    // its own descendant, and the empty address is an ancestor of them all.
    EXPECT_TRUE(ab.isDescendantOf(ab));
    EXPECT_TRUE(ab.isDescendantOf(TIAddr()));
    EXPECT_FALSE(ab.isDescendantOf(TIAddr::fromString(QStringLiteral("/output[1]"))));
    EXPECT_FALSE(ab.isDescendantOf(ab.child(Zan::GainTag)));
    EXPECT_FALSE(TIAddr().isDescendantOf(ab));
}

// Comparing the printed texts would give another order: '[' is 91 and '-' is 45, so the text
// "/delay-locked[0]" sorts before "/delay[0]". Steps are compared instead, where "delay" is the
// start of "delay-locked" and comes first. The first step that differs decides, so "/amp[0]/eq[0]"
// precedes "/amp[1]" although it is longer.
TEST(TIAddrCompare, OrderingIsLexicographicOverTagsThenIndices)
{
    // Strictly ascending. Tags compare by their characters' codes, not as a locale would sort them: "-"
    // comes before the digits, so "delay-locked" before "delay192".
    const QStringList ascending = {"/amp[0]",      "/amp[0]/eq[0]", "/amp[1]",       "/delay[0]",  "/delay-locked[0]",
                                   "/delay192[0]", "/eq[0]",        "/eq[0]/amp[0]", "/eqtype[0]"};
    const TIAddr empty;
    for (int i = 0; i < ascending.size(); ++i) {
        const TIAddr a = TIAddr::fromString(ascending[i]);
        EXPECT_TRUE(empty < a) << ascending[i].toStdString();
        EXPECT_FALSE(a < a) << ascending[i].toStdString();
        // Compares each entry with all later ones, not just its neighbour, so an order that is not
        // transitive would fail as well.
        for (int j = i + 1; j < ascending.size(); ++j) {
            const TIAddr b = TIAddr::fromString(ascending[j]);
            EXPECT_TRUE(a < b) << ascending[i].toStdString() << " < " << ascending[j].toStdString();
            EXPECT_FALSE(b < a) << ascending[j].toStdString() << " < " << ascending[i].toStdString();
            EXPECT_NE(a, b);
        }
    }
    EXPECT_FALSE(empty < empty);
    EXPECT_NE(TIAddr::fromString(QStringLiteral("/eq")), TIAddr::fromString(QStringLiteral("/eqtype")));
}

TEST(TIAddrCompare, EqualAddressesHashEquallyAndWorkAsKeys)
{
    const TIAddr a = TIAddr::fromString(QStringLiteral("/device/input[2]/gain"));
    // The same value reached by another route. The hash has to depend on the steps and not on how
    // the address was put together.
    const TIAddr same = TIAddr{Zan::DeviceTag, Zan::InputTag, 2}.child(Zan::GainTag);
    EXPECT_EQ(qHash(a), qHash(same));
    // Equal addresses must also agree under a seed, because QHash passes one of its own.
    EXPECT_EQ(qHash(a, 17), qHash(same, 17));

    QHash<TIAddr, int> hash;
    hash.insert(a, 1);
    hash.insert(a.sibling(1), 2);
    hash.insert(a.cousin(Zan::InputTag, 1), 3);
    // Equal to the first key, so it replaces the value 1 by 4 and the size stays 3.
    hash.insert(same, 4);
    EXPECT_EQ(hash.size(), 3);
    EXPECT_EQ(hash.value(a), 4);

    // Tag and index must both take part; swapping steps must change the address's hash key.
    const QSet<TIAddr> set{TIAddr{Zan::AmpTag, 1, Zan::EqTag, 2}, TIAddr{Zan::EqTag, 2, Zan::AmpTag, 1},
                           TIAddr{Zan::AmpTag, 2, Zan::EqTag, 1}};
    EXPECT_EQ(set.size(), 3);
}

TEST(TIAddrMetaType, RegisteredByNameWithComparators)
{
    // The lookup by name comes before qMetaTypeId, because that call registers a declared type
    // itself and would hide a missing registration.
    const int id = QMetaType::type("Zan::TIAddr");
    ASSERT_NE(id, int(QMetaType::UnknownType));
    EXPECT_EQ(id, qMetaTypeId<TIAddr>());
    EXPECT_TRUE(QMetaType::hasRegisteredComparators(id));

    const TIAddr a = TIAddr::fromString(QStringLiteral("/amp[0]"));
    const TIAddr b = TIAddr::fromString(QStringLiteral("/amp[0]/eq[0]"));
    int result = 0;
    // The returned bool says whether the type could be compared at all; the order is in result,
    // negative when the first operand is less.
    ASSERT_TRUE(QMetaType::compare(&a, &b, id, &result));
    EXPECT_LT(result, 0);
    ASSERT_TRUE(QMetaType::compare(&b, &a, id, &result));
    EXPECT_GT(result, 0);

    // Equality inside QVariant goes through the registered comparator, not the address of the data.
    EXPECT_EQ(QVariant::fromValue(a), QVariant::fromValue(TIAddr::fromString(QStringLiteral("/amp"))));
    EXPECT_NE(QVariant::fromValue(a), QVariant::fromValue(b));
}

// A plain function from text to text, which blockingMapped can call on its worker threads.
QString reprint(const QString &text)
{
    return TIAddr::fromString(text).toString();
}

TEST(TIAddrParse, ParsesConcurrentlyOnPoolThreads)
{
    // The texts share their tags and differ in their indices, so the workers use the same table
    // strings at once. The value i is in the eq index: 6 gives input[2] and eq[6], and a result
    // that reached the wrong place would show.
    QStringList texts;
    for (int i = 0; i < 200; ++i)
        texts << QStringLiteral("/device/input[%1]/eq[%2]/gain").arg(i % 4).arg(i);
    // blockingMapped waits for all results and keeps the order of the input, so the entry at i
    // belongs to the text at i.
    const QStringList printed = QtConcurrent::blockingMapped<QStringList>(texts, reprint);
    ASSERT_EQ(printed.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(printed[i], QStringLiteral("/device[0]/input[%1]/eq[%2]/gain[0]").arg(i % 4).arg(i));
}

} // namespace

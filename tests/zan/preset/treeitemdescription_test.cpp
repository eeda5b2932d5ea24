/*
 * Pins down how a TreeItemDescription judges, repairs and converts values, mostly by comparing
 * results, exception texts and captured log lines against tables of cases. For numbers the binary
 * value is the input times the factor plus the offset, rounded to an int; for value lists it is a
 * position, and other tests take the way back. Small helpers build the recurring descriptions,
 * which a test then gives limits, defaults or lists before it queries them. Case tables, parent
 * descriptions and tree items refer to descriptions by pointer, so those are locals that outlive
 * their users. Child connections, FloatVector variants and accepted number ranges have tests of
 * their own.
 */
#include "zan/common/dspenums.h"
#include "zan/common/exception.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include "support/logcapture.h"

#include <QColor>
#include <QSequentialIterable>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Zan::TreeItemDescription;

// Reads the half-open range from begin to end, so two equal pointers give an empty list. The order
// must be kept, because the position of a text in the list is its binary value.
QStringList toStringList(const char *const *begin, const char *const *end)
{
    QStringList list;
    for (auto it = begin; it != end; ++it)
        list << QString::fromLatin1(*it);
    return list;
}

// N is deduced from the table, so a text added to it reaches the tests without a length to update
// here.
template<std::size_t N>
QStringList toStringList(const std::array<const char *, N> &texts)
{
    return toStringList(texts.data(), texts.data() + N);
}

// The "ir-windowing" kind of the built-in descriptions, with its two legacy texts.
TreeItemDescription irWindowing()
{
    // The arguments are name, tag and type. Refusal messages quote the name, while the log lines
    // checked below carry the tag, so a test needs the right one of the two.
    TreeItemDescription d(QStringLiteral("IR windowing"), QStringLiteral("ir-windowing"),
                          TreeItemDescription::EnumerationType);
    // The list puts "Off", "Automatic" and "Manual" at 0, 1 and 2. The legacy texts map straight
    // to a position and do not appear among the choices that a refusal names.
    d.setValueList(toStringList(Zan::IrWindowingTexts), {{QStringLiteral("false"), 0}, {QStringLiteral("true"), 1}});
    return d;
}

// Uses the tag as the name too, so refusals of these descriptions quote the tag, as in "plain". No
// limits are set; a test that needs them adds them afterwards.
TreeItemDescription numeric(const char *tag, int type, double factor, double offset)
{
    TreeItemDescription d(QString::fromLatin1(tag), QString::fromLatin1(tag), type);
    d.setTransformFactor(factor);
    d.setTransformOffset(offset);
    return d;
}

// Checks the state right after construction, before a setter has run. The other tests build on it
// when they leave out limits or a transform.
TEST(TreeItemDescription, NewDescriptionStartsUnlimitedWithIdentityTransform)
{
    const TreeItemDescription d(QStringLiteral("Delay"), QStringLiteral("delay"), QMetaType::Double);
    // The two literals are the lowest and the highest finite double, so "unlimited" is stored as
    // ordinary finite limits and not as infinities.
    EXPECT_EQ(d.min(), -1.7976931348623157e308);
    EXPECT_EQ(d.max(), 1.7976931348623157e308);
    EXPECT_EQ(d.transformFactor(), 1.0);
    EXPECT_EQ(d.transformOffset(), 0.0);
    EXPECT_TRUE(d.unit().isEmpty());
    EXPECT_TRUE(d.children().isEmpty());
    EXPECT_EQ(d.defaultValue().userType(), QMetaType::Double);
    EXPECT_EQ(d.defaultValue().toDouble(), 0.0);
    EXPECT_EQ(d.name(), QStringLiteral("Delay"));
    EXPECT_EQ(d.xmlTag(), QStringLiteral("delay"));
}

TEST(TreeItemDescription, InitialDefaultFollowsTheType)
{
    // The type id is handed out at run time, so the registration has to come before the table that
    // uses the id both as a type and to hold a value.
    const int floatVectorId = Zan::registerFloatVectorMetaType();
    struct Case {
        int type;
        QVariant expected; // invalid: no default
    } const cases[] = {
        {QMetaType::Bool, false},
        {QMetaType::Int, 0},
        {QMetaType::QString, QString()},
        {QMetaType::QColor, QColor()},
        {QMetaType::Void, QVariant()},
        {floatVectorId, Zan::variantFromFloatVector({})},
    };
    for (const Case &c : cases) {
        const TreeItemDescription d(QStringLiteral("n"), QStringLiteral("t"), c.type);
        const QVariant value = d.defaultValue();
        // Validity and type are compared apart from the value, because QVariant equality may
        // convert between numeric types: a 0 could pass for false and hide a default of the wrong
        // type.
        EXPECT_EQ(value.isValid(), c.expected.isValid()) << c.type;
        EXPECT_EQ(value.userType(), c.expected.userType()) << c.type;
        EXPECT_EQ(value, c.expected) << c.type;
    }
    // An enumeration has no default until its value list gives one.
    const TreeItemDescription bare(QStringLiteral("n"), QStringLiteral("t"), TreeItemDescription::EnumerationType);
    EXPECT_THROW(bare.defaultValue(), Zan::IllegalItemData);
}

TEST(TreeItemDescription, TypeQueries)
{
    const TreeItemDescription e(QStringLiteral("n"), QStringLiteral("t"), TreeItemDescription::EnumerationType);
    // An enumeration reports its own type id, which is no Qt type, and names Int as the type its
    // values are held in. Code that creates or compares values needs the internal type; code that
    // chooses a rule needs the declared one.
    EXPECT_EQ(e.qType(), -2);
    EXPECT_EQ(e.internalQType(), int(QMetaType::Int));
    // isNumeric() follows the declared type, so an enumeration is not a number although its values
    // are ints.
    EXPECT_FALSE(e.isNumeric());
    for (int type : {int(QMetaType::Int), int(QMetaType::Double)})
        EXPECT_TRUE(TreeItemDescription(QStringLiteral("n"), QStringLiteral("t"), type).isNumeric());
    EXPECT_FALSE(TreeItemDescription(QStringLiteral("n"), QStringLiteral("t"), QMetaType::Bool).isNumeric());
}

TEST(TreeItemDescription, EnumerationDefaultIsThePositionOfItsText)
{
    TreeItemDescription d = irWindowing();
    EXPECT_EQ(d.defaultValue(), QVariant(0)); // the first text became the default
    // The default is given as text and read back as a position; the lookup ignores case, so
    // "manual" finds "Manual" at 2.
    d.setDefaultValue(QStringLiteral("manual"));
    EXPECT_EQ(d.defaultValue(), QVariant(2));
    // "true" is not in the list itself, but the alternatives map it to 1.
    d.setDefaultValue(QStringLiteral("true"));
    EXPECT_EQ(d.defaultValue(), QVariant(1));
    // Setting an unknown text is accepted without complaint. The error comes when the default is
    // read, which lets a caller set text and list in either order.
    d.setDefaultValue(QStringLiteral("Semi"));
    EXPECT_THROW(d.defaultValue(), Zan::IllegalItemData);

    // A default set before the list stays.
    TreeItemDescription list(QStringLiteral("n"), QStringLiteral("samplerate"), QMetaType::Int);
    // A list on a type other than the enumeration keeps texts as values: the default reads back as
    // "48000", neither its position 1 nor the first text "44100".
    list.setDefaultValue(QStringLiteral("48000"));
    list.setValueList({QStringLiteral("44100"), QStringLiteral("48000")}, {});
    EXPECT_EQ(list.defaultValue(), QVariant(QStringLiteral("48000")));
}

// The position is looked up when the text or the list changes, not per item made.
TEST(TreeItemDescription, EnumerationDefaultFollowsItsTextAndItsList)
{
    TreeItemDescription d(QStringLiteral("IR windowing"), QStringLiteral("ir-windowing"),
                          TreeItemDescription::EnumerationType);
    EXPECT_THROW(d.defaultValue(), Zan::IllegalItemData); // no list, no text
    d.setDefaultValue(QStringLiteral("MANUAL"));
    EXPECT_THROW(d.defaultValue(), Zan::IllegalItemData); // a text set before its list
    d.setValueList(toStringList(Zan::IrWindowingTexts), {{QStringLiteral("false"), 0}});
    EXPECT_EQ(d.defaultValue(), QVariant(2)); // found once the list comes, case ignored
    // The stored text is still "MANUAL", but its position moves from 2 to 0. A position kept from
    // the old list would now point outside the two new texts.
    d.setValueList({QStringLiteral("manual"), QStringLiteral("auto")}, {});
    EXPECT_EQ(d.defaultValue(), QVariant(0)); // the same text in a new list
    // The alternative's number is returned as it stands and not checked against the length of the
    // list: 7 comes back although the list holds one text.
    d.setValueList({QStringLiteral("auto")}, {{QStringLiteral("MANUAL"), 7}});
    EXPECT_EQ(d.defaultValue(), QVariant(7)); // an alternative text (these match case)
    d.setValueList({QStringLiteral("auto")}, {});
    // The copy is taken while the default has no position, so it must carry the failure along with
    // the name, text and list that the message below is built from.
    const TreeItemDescription copy = d;
    EXPECT_THROW(d.defaultValue(), Zan::IllegalItemData);
    try {
        copy.defaultValue();
        // Records the failure and goes on, whereas FAIL() would return from the test and skip the
        // checks that follow.
        ADD_FAILURE() << "no throw";
    } catch (const Zan::IllegalItemData &e) {
        // The message repeats the default in the case it was set with, although the lookup ignores
        // case.
        EXPECT_STREQ(e.what(), "\"IR windowing\" cannot start from \"MANUAL\"; it takes \"auto\".");
    }
    EXPECT_THROW(Zan::TreeItem(&copy, false), Zan::IllegalItemData); // an item cannot start from it
    // A fitting text is enough to recover; the list need not be set again. The item then starts
    // from the position 0, not from the text "auto".
    d.setDefaultValue(QStringLiteral("auto"));
    EXPECT_EQ(d.defaultValue(), QVariant(0));
    EXPECT_EQ(Zan::TreeItem(&d, false).data(), QVariant(0));
}

TEST(TreeItemDescription, ValueListStringIgnoresCaseAndAcceptsAlternatives)
{
    const TreeItemDescription d = irWindowing();
    // Two lookups with different rules are at work: list texts match in any case, alternatives
    // match exactly. "AUTOMATIC" is found in the list, "true" among the alternatives, and "TRUE"
    // in neither.
    EXPECT_EQ(d.binaryValueFromValueListString(QStringLiteral("AUTOMATIC")), 1);
    EXPECT_EQ(d.binaryValueFromValueListString(QStringLiteral("true")), 1);
    EXPECT_EQ(d.binaryValueFromValueListString(QStringLiteral("false")), 0);
    EXPECT_THROW(d.binaryValueFromValueListString(QStringLiteral("TRUE")), Zan::IllegalItemData); // exact only
    try {
        d.binaryValueFromValueListString(QStringLiteral("Semi"));
        FAIL() << "no throw";
    } catch (const Zan::IllegalItemData &e) {
        EXPECT_STREQ(e.what(), "\"IR windowing\" cannot be \"Semi\"; it takes \"Off\", \"Automatic\" or \"Manual\".");
    }
}

TEST(TreeItemDescription, EnumerationLegality)
{
    const TreeItemDescription d = irWindowing();
    // Legal values are the positions 0 to 2. A text is refused even when it names a choice, since
    // texts are turned into positions by binaryValueFromValueListString() first.
    EXPECT_TRUE(d.isLegalValue(0));
    EXPECT_TRUE(d.isLegalValue(2));
    EXPECT_FALSE(d.isLegalValue(3));
    EXPECT_FALSE(d.isLegalValue(-1));
    EXPECT_FALSE(d.isLegalValue(QStringLiteral("Manual")));
    EXPECT_EQ(d.binaryValueFromVariant(2), 2);
    EXPECT_THROW(d.binaryValueFromVariant(3), Zan::IllegalItemData);
    EXPECT_THROW(d.binaryValueFromVariant(QStringLiteral("Manual")), Zan::IllegalItemData);
}

// The enumerations of the DSP parameters are positions in the value lists built from their tables.
TEST(TreeItemDescription, DspEnumerationsArePositionsOfTheirTexts)
{
    // Ties enumerators to text tables that are written separately. A text inserted in the middle
    // of a table without its enumerator shifts the later positions, and a row that names one of
    // those then fails.
    struct Case {
        const char *tag;
        QStringList texts;
        const char *text;
        int expected;
    } const cases[] = {
        {"eqtype", toStringList(Zan::EqtypeTexts), "Bell", Zan::EqBell},
        {"eqtype", toStringList(Zan::EqtypeTexts), "Allpass 12", Zan::EqAllpass12},
        {"filtertype", toStringList(Zan::FiltertypeTexts), "High Pass", Zan::FilterHighPass},
        {"characteristic", toStringList(Zan::CharacteristicTexts), "Linkwitz-Riley", Zan::CharLinkwitzRiley},
        {"window-type", toStringList(Zan::WindowTypeTexts), "Planck", Zan::WindowPlanck},
        {"inputtype", toStringList(Zan::InputtypeTexts), "AesSum34", Zan::InputAesSum34},
        {"speaker-channel-category", toStringList(Zan::SpeakerChannelCategoryTexts), "MON", Zan::ChannelMon},
        {"op-mode", toStringList(Zan::OpModeTexts), "BTL12_34", Zan::OpModeBTL12_34},
    };
    for (const Case &c : cases) {
        TreeItemDescription d(QString::fromLatin1(c.tag), QString::fromLatin1(c.tag),
                              TreeItemDescription::EnumerationType);
        d.setValueList(c.texts, {});
        EXPECT_EQ(d.binaryValueFromValueListString(QString::fromLatin1(c.text)), c.expected) << c.tag;
        // The way back gives the int and not the text, because an enumeration's value in the tree
        // is its position.
        EXPECT_EQ(d.variantFromBinaryValue(c.expected), QVariant(c.expected)) << c.tag;
    }
}

TEST(TreeItemDescription, LegalityOfNumbersTextsAndLists)
{
    // Limits apply to the value before the transform: 24000 is legal although its binary value
    // with factor 2 is 48000.
    TreeItemDescription freq = numeric("frequency", QMetaType::Double, 2, 0);
    freq.setMin(20);
    freq.setMax(24000);
    TreeItemDescription name(QStringLiteral("Name"), QStringLiteral("name"), QMetaType::QString);
    // For a text the maximum is a length: 22 characters pass and 23 do not.
    name.setMax(22);
    TreeItemDescription rate(QStringLiteral("Samplerate"), QStringLiteral("samplerate"), QMetaType::Int);
    // Despite the Int type, membership in the list decides: the number 44100 is legal because its
    // text is listed, and 32000 is refused.
    rate.setValueList({QStringLiteral("44100"), QStringLiteral("48000")}, {{QStringLiteral("48k"), 1}});
    const TreeItemDescription node(QStringLiteral("Node"), QStringLiteral("node"), QMetaType::Void);
    const TreeItemDescription colour(QStringLiteral("Colour"), QStringLiteral("colour"), QMetaType::QColor);

    // Both limits belong to the range, and a text counts as a number if it parses. NaN has to be
    // caught on its own, since it compares false with either limit. In texts, tab, line feed,
    // carriage return and characters beyond the 16-bit range pass, while a control character such
    // as U+0007, the noncharacter U+FFFE and half a surrogate pair do not.
    struct Case {
        const TreeItemDescription *d;
        QVariant value;
        bool legal;
        const char *log; // a piece of the debug line that tells why, or null
    } const cases[] = {
        {&freq, 20.0, true, nullptr},
        {&freq, 24000, true, nullptr},
        {&freq, QStringLiteral("1000"), true, nullptr},
        {&freq, 19.99, false, "Out of range:"},
        {&freq, 24000.01, false, "Out of range:"},
        {&freq, QStringLiteral("loud"), false, "is not a number (in"},
        {&freq, std::nan(""), false, "is not a number (in"},
        {&freq, QColor(Qt::red), false, "Wrong type:"},
        {&name, QString(22, QLatin1Char('x')), true, nullptr},
        {&name, QString(23, QLatin1Char('x')), false, "String too long for"},
        {&name, QStringLiteral("a\tb\nc\r\u00e9\u20ac"), true, nullptr},
        {&name, QStringLiteral("bell\u0007"), false, "Illegal characters in"},
        {&name, QStringLiteral("\uFFFE"), false, "Illegal characters in"},
        {&name, QString::fromUcs4(U"\U0001F600"), true, nullptr},
        {&name, QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), false, "Illegal characters in"},
        {&rate, QStringLiteral("48000"), true, nullptr},
        {&rate, 44100, true, nullptr},
        {&rate, QStringLiteral("48k"), false, "Missing value:"}, // alternatives are not values
        {&rate, QStringLiteral("32000"), false, "Missing value:"},
        {&node, QVariant(), true, nullptr},
        {&colour, QColor(Qt::red), true, nullptr},
    };
    for (const Case &c : cases) {
        // A new capture for each case keeps a line logged by an earlier case from satisfying this
        // one.
        LogCapture log;
        EXPECT_EQ(c.d->isLegalValue(c.value), c.legal) << c.d->xmlTag().toStdString() << " " << c.value.toString().toStdString();
        // Legal cases carry a null here and say nothing about the log.
        if (c.log) {
            EXPECT_TRUE(log.has(QtDebugMsg, {c.log})) << log.text().toStdString();
        }
    }
}

TEST(TreeItemDescription, CleanData)
{
    TreeItemDescription freq = numeric("frequency", QMetaType::Double, 1, 0);
    freq.setMin(20);
    freq.setMax(24000);
    TreeItemDescription count = numeric("count", QMetaType::Int, 1, 0);
    // Set so that the input 9 lies above it: the case below shows that an Int comes back unchanged
    // even when it breaks its limit.
    count.setMax(4);
    const TreeItemDescription text(QStringLiteral("Name"), QStringLiteral("name"), QMetaType::QString);
    const TreeItemDescription windowing = irWindowing();
    // With a list on a text type, cleaning replaces an alternative by the list text at its
    // position, so "no" becomes "Off". An unknown text such as "maybe" comes back as it was, so a
    // cleaned value may still be outside the list.
    TreeItemDescription state(QStringLiteral("State"), QStringLiteral("state"), QMetaType::QString);
    state.setValueList({QStringLiteral("Off"), QStringLiteral("On")}, {{QStringLiteral("no"), 0}});

    // For a Double the input is read as a number first and clamped afterwards. That order explains
    // why "loud" ends at 20: it reads as 0, which lies below the minimum.
    struct Case {
        const TreeItemDescription *d;
        QVariant in;
        QVariant out;
    } const cases[] = {
        {&freq, 30000, 24000.0},
        {&freq, 5, 20.0},
        {&freq, QStringLiteral("loud"), 20.0}, // reads as 0
        {&freq, std::nan(""), 20.0},
        {&freq, QStringLiteral("440"), 440.0},
        {&count, 9, 9},                          // ints are not clamped
        {&text, QStringLiteral("a\u0007b"), QStringLiteral("a?b")},
        {&text, QString::fromUcs4(U"x\U0001FFFEy"), QStringLiteral("x?y")}, // one code point, one "?"
        {&text, QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b"), QStringLiteral("a?b")}, // lone surrogate
        {&windowing, 7, 7},                         // enumerations stay
        {&state, QStringLiteral("no"), QStringLiteral("Off")},
        {&state, QStringLiteral("On"), QStringLiteral("On")},
        {&state, QStringLiteral("maybe"), QStringLiteral("maybe")},
    };
    for (const Case &c : cases) {
        const QVariant cleaned = c.d->cleanData(c.in);
        EXPECT_EQ(cleaned, c.out) << c.d->xmlTag().toStdString() << " " << c.in.toString().toStdString();
        // The type matters as well as the value: the int 30000 must come back as the double
        // 24000.0, which a comparison of values alone might not show.
        EXPECT_EQ(cleaned.userType(), c.out.userType()) << c.d->xmlTag().toStdString();
    }

    // Created after the loop, because the table already cleans "no" once and that line must not
    // count here.
    LogCapture log;
    state.cleanData(QStringLiteral("no"));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Patching old value", "no", "->", "Off"})) << log.text().toStdString();
}

TEST(TreeItemDescription, BinaryValueFromVariant)
{
    TreeItemDescription rate(QStringLiteral("Samplerate"), QStringLiteral("samplerate"), QMetaType::Int);
    rate.setValueList({QStringLiteral("44100"), QStringLiteral("48000"), QStringLiteral("88200"),
                       QStringLiteral("96000"), QStringLiteral("176400"), QStringLiteral("192000")},
                      {});
    // Factor 10 and offset 800 give -80 * 10 + 800 = 0 and 20 * 10 + 800 = 1000, so one binary
    // step is 0.1.
    const TreeItemDescription gain = numeric("gain", QMetaType::Double, 10, 800);
    const TreeItemDescription frequency = numeric("frequency", QMetaType::Double, 2, 0);
    // A negative factor turns the direction round: -10 becomes 10.
    const TreeItemDescription threshold = numeric("pilot-threshold", QMetaType::Double, -1, 0);
    const TreeItemDescription plain = numeric("plain", QMetaType::Double, 1, 0);
    const TreeItemDescription integer = numeric("taps", QMetaType::Int, 1, 0);
    const TreeItemDescription active(QStringLiteral("Active"), QStringLiteral("active"), QMetaType::Bool);
    const TreeItemDescription colour(QStringLiteral("Colour"), QStringLiteral("colour"), QMetaType::QColor);

    // Halves round towards plus infinity, not away from zero: 2.5 gives 3 but -2.5 gives -2. Both
    // ends of the int range still convert. A colour becomes its ARGB value with the alpha byte set
    // to FF, which is negative as an int, hence the casts from unsigned.
    struct Case {
        const TreeItemDescription *d;
        QVariant value;
        int expected;
    } const cases[] = {
        {&gain, -80, 0},
        {&gain, 0, 800},
        {&gain, 20.0, 1000},
        {&gain, -79.95, 1}, // 0.5 rounds upwards
        {&frequency, 1000, 2000},
        {&frequency, 20.3, 41},
        {&threshold, -10, 10},
        {&plain, 2.5, 3},
        {&plain, -2.5, -2},
        {&plain, 0.49999999999999994, 0}, // floor(x + 0.5) would give 1
        {&plain, QStringLiteral("-7.4"), -7},
        {&plain, 2147483647.0, 2147483647},
        {&plain, -2147483648.0, std::numeric_limits<int>::min()},
        {&integer, 12, 12},
        {&rate, 48000, 1},
        {&rate, QStringLiteral("192000"), 5},
        {&active, true, 1},
        {&active, false, 0},
        {&colour, QColor(0x12, 0x34, 0x56), int(0xFF123456u)},
        {&colour, QColor(0x12, 0x34, 0x56, 0x20), int(0xFF123456u)}, // alpha forced opaque
        {&colour, QStringLiteral("#abcdef"), int(0xFFABCDEFu)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.d->binaryValueFromVariant(c.value), c.expected)
            << c.d->xmlTag().toStdString() << " " << c.value.toString().toStdString();
}

TEST(TreeItemDescription, ValuesWithoutBinaryValueThrow)
{
    const TreeItemDescription plain = numeric("plain", QMetaType::Double, 1, 0);
    const TreeItemDescription gain = numeric("gain", QMetaType::Double, 10, 800);
    const TreeItemDescription text(QStringLiteral("Name"), QStringLiteral("name"), QMetaType::QString);
    const TreeItemDescription node(QStringLiteral("Node"), QStringLiteral("node"), QMetaType::Void);
    const TreeItemDescription fir(QStringLiteral("FIR"), QStringLiteral("fir"), Zan::registerFloatVectorMetaType());

    // Each refusal says in the user's words what the item takes.
    const TreeItemDescription windowing = irWindowing();
    TreeItemDescription named(QStringLiteral("Input gain"), QStringLiteral("gain"), QMetaType::Double);
    // With this factor 1e300 scales far beyond an int. The message must quote 1e+300 as the user
    // entered it, not the scaled number.
    named.setTransformFactor(10);
    TreeItemDescription many(QStringLiteral("Input"), QStringLiteral("input-type"), TreeItemDescription::EnumerationType);
    // Long enough to make the message cut its list: it names the first six texts and then the
    // total of 26, where the three choices of the windowing are written out in full.
    many.setValueList(toStringList(Zan::InputtypeTexts), {});
    const struct
    {
        const TreeItemDescription *d;
        QVariant value;
        const char *message;
    } refusals[] = {
        {&plain, QStringLiteral("loud"), "\"plain\" takes a number, not \"loud\"."},
        {&plain, std::nan(""), "\"plain\" takes a number, not \"nan\"."},
        {&named, 1e300, "\"Input gain\" cannot be 1e+300: that is beyond what a device stores."},
        {&text, QStringLiteral("x"), "\"Name\" is not a setting a device stores as a number."},
        {&windowing, 3, "\"IR windowing\" has no choice number 3; it takes \"Off\", \"Automatic\" or \"Manual\"."},
        {&many, 40, "\"Input\" has no choice number 40; it takes \"User1\", \"User2\", \"UserSum\", \"Analog1\", "
                    "\"Analog2\", \"AnalogSum\", \u2026 (26 choices)."},
    };
    for (const auto &c : refusals) {
        try {
            c.d->binaryValueFromVariant(c.value);
            // Does not leave the loop, so one refusal that fails to throw does not hide the
            // results of the later rows.
            ADD_FAILURE() << "no throw for " << c.message;
        } catch (const Zan::IllegalItemData &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Numbers whose binary value does not fit 32 bits, or is not a number at all.
    EXPECT_THROW(plain.binaryValueFromVariant(2147483648.0), Zan::IllegalItemData);
    // 1e300 is a finite double, so the scaled result has to be checked against the int range
    // before the cast; converting an out-of-range double to int is undefined in C++.
    EXPECT_THROW(gain.binaryValueFromVariant(1e300), Zan::IllegalItemData);
    EXPECT_THROW(plain.binaryValueFromVariant(std::nan("")), Zan::IllegalItemData);
    EXPECT_THROW(plain.binaryValueFromVariant(std::numeric_limits<double>::infinity()), Zan::IllegalItemData);
    EXPECT_THROW(text.binaryValueFromVariant(QStringLiteral("x")), Zan::IllegalItemData);
    // The invalid variant is a legal value for this type, as the legality test shows, yet it has
    // no binary form. Being legal does not imply being convertible.
    EXPECT_THROW(node.binaryValueFromVariant(QVariant()), Zan::IllegalItemData);
    EXPECT_THROW(fir.binaryValueFromVariant(Zan::variantFromFloatVector({1.f})), Zan::IllegalItemData);
}

TEST(TreeItemDescription, VariantFromBinaryValue)
{
    TreeItemDescription list(QStringLiteral("Samplerate"), QStringLiteral("samplerate"), QMetaType::Int);
    list.setValueList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                       QStringLiteral("e"), QStringLiteral("f")},
                      {});
    const TreeItemDescription frequency = numeric("frequency", QMetaType::Double, 2, 0);
    // Declared as Int on purpose: (805 - 800) / 10 is 0.5, which an int result would cut to 0.
    const TreeItemDescription gain = numeric("gain", QMetaType::Int, 10, 800);
    const TreeItemDescription active(QStringLiteral("Active"), QStringLiteral("active"), QMetaType::Bool);
    const TreeItemDescription colour(QStringLiteral("Colour"), QStringLiteral("colour"), QMetaType::QColor);
    const TreeItemDescription windowing = irWindowing();

    // A list on a type other than the enumeration gives back the text at the position, as a string
    // even though the type is Int.
    EXPECT_EQ(list.variantFromBinaryValue(5), QVariant(QStringLiteral("f")));
    EXPECT_EQ(list.variantFromBinaryValue(5).userType(), QMetaType::QString);
    const QVariant g = gain.variantFromBinaryValue(805);
    EXPECT_EQ(g.userType(), QMetaType::Double); // int kinds give doubles too
    EXPECT_EQ(g.toDouble(), 0.5);
    // Quantised to the binary grid.
    EXPECT_EQ(frequency.variantFromBinaryValue(frequency.binaryValueFromVariant(20.3)).toDouble(), 20.5);
    // Any nonzero integer reads as true, so 7 does not survive a round trip.
    EXPECT_EQ(active.variantFromBinaryValue(7), QVariant(true));
    EXPECT_EQ(active.variantFromBinaryValue(0), QVariant(false));
    EXPECT_EQ(colour.variantFromBinaryValue(int(0xFF123456u)).value<QColor>(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(windowing.variantFromBinaryValue(9), QVariant(9)); // enumerations pass the int through

    {
        LogCapture log;
        // Unlike an enumeration, a list has to look the position up. With six texts, 6 and -1 have
        // none, and the result is an invalid variant plus a critical log line, not an exception.
        EXPECT_FALSE(list.variantFromBinaryValue(6).isValid());
        EXPECT_FALSE(list.variantFromBinaryValue(-1).isValid());
        EXPECT_TRUE(log.has(QtCriticalMsg, {"binaryValue", "6", "not in list for", "samplerate"})) << log.text().toStdString();
    }
    {
        // The block ends the previous capture before this one starts, so the two do not overlap.
        LogCapture log;
        const TreeItemDescription text(QStringLiteral("Name"), QStringLiteral("name"), QMetaType::QString);
        EXPECT_FALSE(text.variantFromBinaryValue(1).isValid());
        // The 10 is Qt's type id for QString.
        EXPECT_TRUE(log.has(QtWarningMsg, {"variantFromBinaryValue: Unsupported qtype:", "10"})) << log.text().toStdString();
    }
}

TEST(TreeItemDescription, Connections)
{
    const TreeItemDescription eq(QStringLiteral("EQ"), QStringLiteral("eq"), QMetaType::Void);
    const TreeItemDescription delay(QStringLiteral("Delay"), QStringLiteral("delay"), QMetaType::Double);
    const TreeItemDescription gain(QStringLiteral("Gain"), QStringLiteral("gain"), QMetaType::Double);
    TreeItemDescription output(QStringLiteral("Output"), QStringLiteral("output"), QMetaType::Void);
    // The two numbers are the least and the greatest count of that child. A minimum of 0 makes the
    // child optional.
    output.addChildItem(&gain, 0, 1);
    output.addChildItem(&eq, 3, 16);
    output.addChildItem(&delay, 1, 1);
    output.addChildItem(&eq, 5, 5); // no duplicate check

    EXPECT_EQ(output.children().size(), 4);
    // Each connection, in the order it was added, contributes its child as often as its minimum
    // says: gain 0 times, eq 3, delay 1 and eq 5, nine entries in all. Gain is therefore absent.
    const QList<const TreeItemDescription *> expected{&eq, &eq, &eq, &delay, &eq, &eq, &eq, &eq, &eq};
    EXPECT_EQ(output.defaultChildren(), expected);
    EXPECT_EQ(output.childDescriptionByXmlTag(QStringLiteral("delay")), &delay);
    EXPECT_EQ(output.childDescriptionByXmlTag(QStringLiteral("mute")), nullptr);
    EXPECT_TRUE(output.hasChild(QStringLiteral("eq")));
    EXPECT_FALSE(output.hasChild(QStringLiteral("mute")));

    // Searching by pointer and by tag must agree. The search stops at the first match, so the
    // later eq connection with 5 and 5 cannot be reached this way.
    for (const Zan::TreeItemConnection &c : {output.connectionTo(&eq), output.connectionTo(QStringLiteral("eq"))}) {
        EXPECT_EQ(c.child, &eq);
        EXPECT_EQ(c.minElements, 3); // the first of the two
        EXPECT_EQ(c.maxElements, 16);
    }
    // An unknown child gives a connection with a null child and zero counts instead of an
    // exception, so a caller has to test the pointer before using it.
    for (const Zan::TreeItemConnection &c : {output.connectionTo(&output), output.connectionTo(QStringLiteral("mute"))}) {
        EXPECT_EQ(c.child, nullptr);
        EXPECT_EQ(c.minElements, 0);
        EXPECT_EQ(c.maxElements, 0);
    }
}

TEST(TreeItemDescription, FloatVectorMetaType)
{
    const int id = Zan::registerFloatVectorMetaType();
    // The id must be the same whether it is found by the name "FloatVector" or by the C++ type;
    // otherwise variants made one way would not be recognised the other way.
    EXPECT_EQ(QMetaType::type("FloatVector"), id);
    EXPECT_EQ(qMetaTypeId<FloatVector>(), id);

    // These values are exact in both float and double, so the comparisons below need no tolerance.
    const FloatVector coefficients{1.f, -0.5f, 0.25f};
    const QVariant held = Zan::variantFromFloatVector(coefficients);
    EXPECT_EQ(held.userType(), id);
    // Generic iteration through the sequential iterable.
    ASSERT_TRUE(held.canConvert<QVariantList>());
    QVector<double> iterated;
    for (const QVariant &element : held.value<QSequentialIterable>())
        iterated << element.toDouble();
    EXPECT_EQ(iterated, (QVector<double>{1.0, -0.5, 0.25}));

    // Read back shares the data; equal contents compare equal inside variants.
    const FloatVector back = Zan::variantToFloatVector(held);
    EXPECT_EQ(back, coefficients);
    EXPECT_TRUE(back.isSharedWith(coefficients));
    // The right side has storage of its own, so this equality can come only from the contents.
    EXPECT_EQ(held, Zan::variantFromFloatVector(FloatVector{1.f, -0.5f, 0.25f}));
    EXPECT_NE(held, Zan::variantFromFloatVector(FloatVector{1.f}));

    // A variant of another type, or an invalid one, reads as an empty vector. An empty result
    // therefore does not tell whether the variant held a FloatVector at all.
    EXPECT_TRUE(Zan::variantToFloatVector(QVariant(42)).isEmpty());
    EXPECT_TRUE(Zan::variantToFloatVector(QVariant()).isEmpty());
}

} // namespace

// What a door takes from outside: the limits, narrowed to what a 32-bit binary value holds, and every end
// of that range itself converts; the refusal names the number, the range and the unit.
TEST(TreeItemDescription, AcceptedNumbersAreTheLimitsWithinWhatADeviceStores)
{
    TreeItemDescription frequency(QStringLiteral("Frequency"), QStringLiteral("frequency"), QMetaType::Double);
    frequency.setTransformFactor(2);
    frequency.setUnit(QStringLiteral("Hz"));
    frequency.setMin(20);
    frequency.setMax(24000);
    const TreeItemDescription unlimited = numeric("plain", QMetaType::Double, 10, 800);
    // Dividing by a negative factor swaps the ends: the largest binary value gives the minimum,
    // 2147483646 / -4 = -536870911.5.
    const TreeItemDescription inverted = numeric("inverted", QMetaType::Int, -4, 0);
    // With factor 0 each finite number has the binary value 5, so there is nothing to divide by
    // and the limits stay as they are.
    const TreeItemDescription flat = numeric("flat", QMetaType::Double, 0, 5);
    const TreeItemDescription text(QStringLiteral("Name"), QStringLiteral("name"), QMetaType::QString);
    // The ends are computed from -2147483647 and 2147483646, one step inside the int range. That
    // leaves room for the rounding of dividing here and multiplying again in the conversion.
    const struct
    {
        const TreeItemDescription *d;
        double min;
        double max;
    } ranges[] = {
        {&frequency, 20, 24000},
        {&unlimited, (-2147483647.0 - 800) / 10, (2147483646.0 - 800) / 10},
        {&inverted, 2147483646.0 / -4, -2147483647.0 / -4},
        {&flat, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()},
    };
    for (const auto &r : ranges) {
        SCOPED_TRACE(r.d->xmlTag().toStdString());
        const TreeItemDescription::NumberRange range = r.d->acceptedRange();
        EXPECT_DOUBLE_EQ(range.min, r.min);
        EXPECT_DOUBLE_EQ(range.max, r.max);
        // Converts the computed ends themselves, which is where a rounding error would show as a
        // throw.
        EXPECT_NO_THROW(r.d->binaryValueFromVariant(range.min));
        EXPECT_NO_THROW(r.d->binaryValueFromVariant(range.max));
        EXPECT_TRUE(r.d->numberRefusal(range.min).isEmpty());
        EXPECT_TRUE(r.d->numberRefusal(range.max).isEmpty());
        EXPECT_FALSE(r.d->numberRefusal(std::nan("")).isEmpty());
    }
    // A type that takes no numbers answers with NaN, so comparisons with its range are false and a
    // caller has to ask for isnan.
    EXPECT_TRUE(std::isnan(text.acceptedRange().min));
    EXPECT_EQ(text.numberRefusal(1), QStringLiteral("\"Name\" takes no number."));
    // storableRange() leaves out the limits that were set: it gives 1073741823 here, although the
    // maximum is 24000.
    EXPECT_EQ(frequency.storableRange().max, 2147483646.0 / 2);
    // An empty "what" makes the message start with the quoted name; other words replace it
    // unquoted. The number must stay recognisable: 1e6 is written out as 1000000, and 1e-300 must
    // not shrink to 0. NaN gets a sentence of its own because there is no number to quote.
    const struct
    {
        double number;
        const char *what;
        const char *message;
    } refusals[] = {
        {1e308, "", "\"Frequency\" cannot be 1e+308 Hz: it must lie between 20 and 24000 Hz."},
        {-1e308, "", "\"Frequency\" cannot be -1e+308 Hz: it must lie between 20 and 24000 Hz."},
        {1e6, "The frequency of band 2", "The frequency of band 2 cannot be 1000000 Hz: it must lie between 20 and 24000 Hz."},
        {1e-300, "", "\"Frequency\" cannot be 1e-300 Hz: it must lie between 20 and 24000 Hz."},
        {0, "", "\"Frequency\" cannot be 0 Hz: it must lie between 20 and 24000 Hz."},
        {std::nan(""), "", "\"Frequency\" is not a number: it must lie between 20 and 24000 Hz."},
        {19.999, "", "\"Frequency\" cannot be 19.999 Hz: it must lie between 20 and 24000 Hz."},
    };
    for (const auto &c : refusals)
        EXPECT_EQ(frequency.numberRefusal(c.number, QString::fromLatin1(c.what)), QString::fromUtf8(c.message));
}

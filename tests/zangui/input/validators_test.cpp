/*
 * Feeds tables of text to the IP, netmask and name validators and compares the state they return.
 * The state tables go through one shared helper, so a row also checks that validation leaves text
 * and cursor alone. The functions that rewrite text, one for addresses and one for names, are
 * tested on their own, and the last test hands a repaired name back to the validator to show that
 * it is then accepted.
 */
#include "zangui/input/validators.h"

#include <gtest/gtest.h>

namespace {

struct ValidationCase {
    const char *input;
    QValidator::State expected;
};

QValidator::State validated(const QValidator &validator, const QString &input)
{
    QString text = input;
    // QValidator::validate takes text and cursor by non-const reference, so both are locals here.
    // The cursor starts away from 0 to make a reset to the start visible; for the empty input it
    // lies past the end.
    int pos = 3;
    const QValidator::State state = validator.validate(text, pos);
    EXPECT_EQ(text, input) << "the input is never changed";
    EXPECT_EQ(pos, 3) << "the cursor is never moved";
    return state;
}

} // namespace

TEST(IpValidator, JudgesAddressesWithMaskBlanks)
{
    const ValidationCase cases[] = {
        {"192.168.001.010", QValidator::Acceptable},
        {"192.168.1.10", QValidator::Acceptable},
        {"0.0.0.0", QValidator::Intermediate},
        {"___.___.___.___", QValidator::Intermediate},
        {"10.___.___.1__", QValidator::Acceptable},
        {"256.1.1.1", QValidator::Invalid},
        {"1.2.3.4.5", QValidator::Invalid},
        {"abc", QValidator::Invalid},
        {"", QValidator::Invalid},
        {"::1", QValidator::Invalid},
    };
    ZanGui::IpValidator validator;
    for (const auto &c : cases)
        EXPECT_EQ(validated(validator, c.input), c.expected) << c.input;
}

TEST(IpValidator, NormalisingDropsLeadingZerosOnlyOfDottedAddresses)
{
    // A group of zeros keeps one digit: 001 becomes 1, but 000 becomes 0.
    EXPECT_EQ(ZanGui::normalizedIpAddress("192.168.001.010"), "192.168.1.10");
    EXPECT_EQ(ZanGui::normalizedIpAddress("000.000.000.000"), "0.0.0.0");
    // Text that is not a valid dotted address comes back whole: 256 is out of range, so even the
    // 001 beside it keeps its zeros, and a leading blank has the same effect.
    EXPECT_EQ(ZanGui::normalizedIpAddress("256.001.1.1"), "256.001.1.1");
    EXPECT_EQ(ZanGui::normalizedIpAddress(" 1.1.1.1"), " 1.1.1.1");
}

TEST(NetmaskValidator, AcceptsOnlyContiguousMasksOfOneToThirtyOnes)
{
    const ValidationCase cases[] = {
        {"255.255.255.0", QValidator::Acceptable},
        {"128.0.0.0", QValidator::Acceptable},
        {"255.255.255.252", QValidator::Acceptable},
        {"255.255.255.___", QValidator::Acceptable},
        {"255.0.255.0", QValidator::Intermediate},
        {"255.255.255.254", QValidator::Intermediate},
        {"255.255.255.255", QValidator::Intermediate},
        {"0.0.0.0", QValidator::Intermediate},
        {"0.0.0.1", QValidator::Intermediate},
        {"255.255.256.0", QValidator::Invalid},
        {"mask", QValidator::Invalid},
    };
    ZanGui::NetmaskValidator validator;
    for (const auto &c : cases)
        EXPECT_EQ(validated(validator, c.input), c.expected) << c.input;
}

TEST(NameValidator, NamesMustBeShorterThanTheMaximumAndLatin1)
{
    const struct {
        QString input;
        QValidator::State expected;
    } cases[] = {
        {QString(), QValidator::Intermediate},
        {QString(19, 'a'), QValidator::Invalid},
        {QString(18, 'a'), QValidator::Acceptable},
        {QString::fromUtf8("Bühne links"), QValidator::Acceptable},
        {QString::fromUtf8("Stage \u2192 left"), QValidator::Invalid},
    };
    // The maximum is exclusive: with 19, a name of 18 letters passes and one of 19 fails.
    ZanGui::NameValidator validator(19);
    for (const auto &c : cases)
        EXPECT_EQ(validated(validator, c.input), c.expected) << c.input.toStdString();
}

TEST(NameValidator, FixupCollapsesBlanksThenCutsAndReplacesWhatLatin1Lacks)
{
    // Blanks are collapsed only in a name that is too long, which is why "short  name" keeps both
    // of its own. With a maximum of 12 the result is cut to 11 characters, "too long na".
    const struct {
        QString input;
        int maximum;
        QString expected;
    } cases[] = {
        {"short  name", 19, "short  name"},
        {" too   long  name  of words ", 12, "too long na"},
        {QString(20, 'x'), 19, QString(18, 'x')},
        {QString::fromUtf8("Stage \u2192 left"), 19, "Stage ? left"},
        {QString::fromUtf8("B\u00fchne \u2192"), 19, QString::fromUtf8("B\u00fchne ?")},
    };
    for (const auto &c : cases) {
        QString text = c.input;
        ZanGui::NameValidator::fixupName(text, c.maximum);
        EXPECT_EQ(text, c.expected) << c.input.toStdString();
    }

    ZanGui::NameValidator validator(5);
    QString text = QString::fromUtf8("a  \u2192  b c");
    validator.fixup(text);
    EXPECT_EQ(text, "a ? ");
    int pos = 0;
    EXPECT_EQ(validator.validate(text, pos), QValidator::Acceptable);
}

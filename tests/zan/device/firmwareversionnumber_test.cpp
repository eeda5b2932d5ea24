/*
 * Checks how a firmware version is read from text, packed into 32 bits, printed, ordered and
 * tested for compatibility. A text that cannot be read does not throw; it leaves -1 in major,
 * which also sorts below 0.0.0.0.
 */
#include "zan/device/firmwareversionnumber.h"

#include <gtest/gtest.h>

using Zan::FirmwareVersionNumber;

namespace {
struct Parts { int major, minor, patch, build; };
// Comparing part by part makes a failure name the part that differs.
void expectParts(const FirmwareVersionNumber &v, Parts p)
{
    EXPECT_EQ(v.major, p.major);
    EXPECT_EQ(v.minor, p.minor);
    EXPECT_EQ(v.patch, p.patch);
    EXPECT_EQ(v.build, p.build);
}
} // namespace

TEST(FirmwareVersionNumberTest, parsesFourDotSeparatedNumbers)
{
    struct Case { const char *text; Parts parts; };
    // A wrong number of parts sets all four to -1. With four parts of which one is unreadable,
    // that part becomes 0, major becomes -1 and the others keep their values, so major is the one
    // to test for failure.
    const Case cases[] = {
        {"1.2.3.4", {1, 2, 3, 4}},
        {"1.2.3", {-1, -1, -1, -1}},
        {"1.2.3.4.5", {-1, -1, -1, -1}},
        {"1.x.3.4", {-1, 0, 3, 4}},
        {"1..3.4", {-1, 0, 3, 4}},
        {"", {-1, -1, -1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        expectParts(FirmwareVersionNumber(QString::fromLatin1(c.text)), c.parts);
    }
}

TEST(FirmwareVersionNumberTest, packsAndPrints)
{
    const FirmwareVersionNumber v(QStringLiteral("1.2.3.4"));
    // Each part takes one byte, with major in the highest: 1, 2, 3, 4 gives 0x01020304.
    EXPECT_EQ(v.toUint32(), 0x01020304u);
    EXPECT_EQ(v.toString(), QStringLiteral("1.2.3.4"));
    // The top byte is read as unsigned, so 0xff gives major 255 and not the -1 of a failed parse.
    EXPECT_EQ(FirmwareVersionNumber::fromUint32(0xff020304u), FirmwareVersionNumber(255, 2, 3, 4));
    // A part above 255 spills into the next byte.
    EXPECT_EQ(FirmwareVersionNumber(0, 0, 1, 256).toUint32(), 0x00000200u);
}

TEST(FirmwareVersionNumberTest, displaySuffixByBuild)
{
    struct Case { int build; const char *text; };
    // The rows sit on the borders: builds from 100 to 127 are marked beta, and 128 already counts
    // as DEV.
    const Case cases[] = {{99, "1.0.0.99"}, {100, "1.0.0.100-beta"}, {127, "1.0.0.127-beta"}, {128, "1.0.0.128-DEV"},
                          {255, "1.0.0.255-DEV"}};
    for (const Case &c : cases)
        EXPECT_EQ(FirmwareVersionNumber(1, 0, 0, c.build).toDisplayString(), QString::fromLatin1(c.text));
}

TEST(FirmwareVersionNumberTest, orderAndBackwardCompatibility)
{
    const FirmwareVersionNumber v(2, 1, 5, 0);
    EXPECT_TRUE(v.isBackwardCompatibleTo(FirmwareVersionNumber(2, 1, 3, 9)));
    EXPECT_TRUE(v.isBackwardCompatibleTo(v));
    EXPECT_FALSE(v.isBackwardCompatibleTo(FirmwareVersionNumber(2, 2, 0, 0)));
    EXPECT_FALSE(v.isBackwardCompatibleTo(FirmwareVersionNumber(2, 1, 5, 1)));
    EXPECT_FALSE(FirmwareVersionNumber(3, 0, 0, 0).isBackwardCompatibleTo(FirmwareVersionNumber(2, 9, 9, 9)));

    EXPECT_LT(FirmwareVersionNumber(-1, 9, 9, 9), FirmwareVersionNumber(0, 0, 0, 0));
    EXPECT_LT(FirmwareVersionNumber(1, 2, 3, 4), FirmwareVersionNumber(1, 2, 4, 0));
    EXPECT_LE(v, v);
    EXPECT_GE(v, v);
    EXPECT_GT(FirmwareVersionNumber(1, 0, 0, 1), FirmwareVersionNumber(1, 0, 0, 0));
    EXPECT_NE(v, FirmwareVersionNumber(2, 1, 5, 1));
}

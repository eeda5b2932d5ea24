/*
 * Checks how DeviceError reads, prints and compares the error word of a device. The word is four
 * bytes, lowest first: 16 bits of code, 8 bits of flags and a top byte that is only carried along.
 * Data too short for a word gives the code 0xFFFF, which counts as no error.
 */
#include "zan/protocol/deviceerror.h"

#include <gtest/gtest.h>

using Zan::DeviceError;

namespace {

struct TextCase
{
    quint16 code;
    const char *text;
};

class DeviceErrorTextTest : public ::testing::TestWithParam<TextCase>
{
};

} // namespace

TEST_P(DeviceErrorTextTest, CodeText)
{
    EXPECT_EQ(DeviceError(GetParam().code).toString(), QString::fromLatin1(GetParam().text));
}

// Besides the named codes 1 to 7, the values just outside them and just below 0xFFFF are tried,
// which must print as unknown with their decimal number.
INSTANTIATE_TEST_SUITE_P(
    Codes, DeviceErrorTextTest,
    ::testing::Values(TextCase{1, "BAD_REQUEST"}, TextCase{2, "UNKNOWN_RESOURCE"}, TextCase{3, "BUSY"},
                      TextCase{4, "OUT_OF_RESOURCE"}, TextCase{5, "INTERNAL"}, TextCase{6, "INCONSISTENT_BOOTLOADER"},
                      TextCase{7, "SYNC_LOST"}, TextCase{0xFFFF, "(no error code)"}, TextCase{0, "UNKNOWN (0)"},
                      TextCase{8, "UNKNOWN (8)"}, TextCase{0xFFFE, "UNKNOWN (65534)"}));

TEST(DeviceErrorTest, ShortDataGivesNoErrorCode)
{
    // The first two bytes alone would read as BUSY, but three bytes are no whole word, so nothing
    // is taken from them.
    const DeviceError e(QByteArray::fromHex("030001"));
    EXPECT_EQ(e.code(), 0xFFFF);
    EXPECT_EQ(e.extraFlags(), 0);
    EXPECT_FALSE(e.isError());
    EXPECT_EQ(e.toString(), QStringLiteral("(no error code)"));
}

TEST(DeviceErrorTest, WordFromFirstFourBytesLittleEndian)
{
    const DeviceError busy(QByteArray::fromHex("03000100ee"));
    EXPECT_EQ(busy.toString(), QStringLiteral("BUSY"));
    EXPECT_TRUE(busy.checkExtraFlag(0));
    EXPECT_FALSE(busy.checkExtraFlag(1));

    // The bytes give 0xC3A50005: code 5, flags 0xA5 with bits 0, 2, 5 and 7 set, and top byte
    // 0xC3.
    const DeviceError full(QByteArray::fromHex("0500a5c3"));
    EXPECT_EQ(full.code(), DeviceError::Internal);
    EXPECT_EQ(full.extraFlags(), 0xA5);
    EXPECT_EQ(full.value(), 0xC3A50005u);
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(full.checkExtraFlag(bit), bool((0xA5 >> bit) & 1)) << bit;
    EXPECT_FALSE(full.checkExtraFlag(8)) << "bits above the flag byte are not flags";
    EXPECT_FALSE(full.checkExtraFlag(-1));
    EXPECT_EQ(full.toBytes(), QByteArray::fromHex("0500a5c3")) << "the top byte is carried along";
}

TEST(DeviceErrorTest, FromCodeHasNoFlags)
{
    const DeviceError e(DeviceError::SyncLost);
    EXPECT_EQ(e.code(), 7);
    EXPECT_EQ(e.extraFlags(), 0);
    EXPECT_EQ(e.toBytes(), QByteArray::fromHex("07000000"));
    EXPECT_EQ(DeviceError(), DeviceError(DeviceError::NoErrCode));
    // Same code, but one has flag 0 set: the flags count in the comparison.
    EXPECT_NE(DeviceError(QByteArray::fromHex("03000100")), DeviceError(DeviceError::Busy));
}

#include "zan/binary/cusconvaluecoding.h"

#include "support/hexbytes.h"
#include "support/logcapture.h"
#include "support/testrepository.h"
#include "zan/common/exception.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscon/tcusconctlvalueheader.h"

#include <gtest/gtest.h>

using namespace Zan;

namespace {

CusConValue gainValue(bool muted, double db, bool bypass = false)
{
    return {CusConCtlType::Gain, QVariant::fromValue(qMakePair(muted, db)), bypass};
}

CusConEqValue eqOf(int nBands)
{
    auto bands = std::make_unique<CusConEqValue::Bands>();
    for (int i = 0; i < nBands; ++i)
        bands->push_back({BiquadParam{250.0 * (i + 1), EqBell, 2.0, -1.5 * i}, i % 2 == 0});
    return CusConEqValue(std::move(bands));
}

TEST(CusConValueCodingWrite, ControllerWithGainAndDelayMatchesTheDeviceBytes)
{
    const CusConValueCoding coding(&testRepository());
    CusConValues values;
    values.ctlValues = {gainValue(false, -3.0), {CusConCtlType::Delay, 192, false}};
    EXPECT_EQ(coding.convertCusConValuesToBinaryPlusHeader(values).toHex(' '),
              QByteArray("01 00 00 00 03 00 02 03 01 00 04 c0 00 00 00"));

    values.isBypass = true;
    EXPECT_EQ(coding.convertCusConValuesToBinaryPlusHeader(values).left(2), hex("0300"));

    const std::optional<CusConValues> back = coding.buildCusConValuesFromBinaryPlusHeader(
        hex("0100" "000003000203" "010004c0000000"));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isBypass);
    ASSERT_EQ(back->ctlValues.size(), 2);
    EXPECT_EQ(back->ctlValues[0].type, CusConCtlType::Gain);
    EXPECT_EQ((back->ctlValues[0].value.value<QPair<bool, double>>()), qMakePair(false, -3.0));
    EXPECT_EQ(back->ctlValues[1].type, CusConCtlType::Delay);
    EXPECT_EQ(back->ctlValues[1].value.toInt(), 192);
}

TEST(CusConValueCodingWrite, EntriesPerKind)
{
    const CusConValueCoding coding(&testRepository());
    struct Case
    {
        CusConValue value;
        const char *bytes;
    };
    const Case cases[] = {
        {gainValue(true, 0.0, true), "000103012003"},
        {{CusConCtlType::Mute, QVariant::fromValue(CusConMuteValue::PartiallyMuted), false}, "02000102"},
        {{CusConCtlType::Mute, true, false}, "02000101"}, // a file-read controller holds a bool
        {{CusConCtlType::LevelMeter, {}, false}, "030000"},
        {{CusConCtlType::LevelMeter, {}, true}, "030100"},
        {{CusConCtlType::Gain, QStringLiteral("not a gain"), false}, "000003002003"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(coding.convertCusConValuesToBinary({c.value}), hex(c.bytes)) << c.bytes;
}

TEST(CusConValueCodingEq, EqEntriesRoundTripUpToTheLengthByteLimit)
{
    const CusConValueCoding coding(&testRepository());
    for (int nBands : {0, 1, 2, 21}) {
        const CusConValue eq{CusConCtlType::EqParametric, QVariant::fromValue(eqOf(nBands)), false};
        const QByteArray bytes = coding.convertCusConValuesToBinary({eq});
        ASSERT_EQ(bytes.size(), 3 + 12 * nBands);
        EXPECT_EQ(quint8(bytes.at(2)), 12 * nBands);
        const auto back = coding.buildCusConValuesFromBinary(bytes);
        ASSERT_TRUE(back) << nBands;
        ASSERT_EQ(back->size(), 1);
        EXPECT_EQ(back->at(0).value.value<CusConEqValue>(), eqOf(nBands));
        EXPECT_EQ(coding.convertSingleValueToBinary(eq), coding.convertCusConEqValueToBinary(eqOf(nBands)));
    }
    // 22 bands would wrap the length byte to 8 and corrupt every following entry.
    const CusConValue tooLong{CusConCtlType::EqParametric, QVariant::fromValue(eqOf(22)), false};
    EXPECT_THROW(coding.convertCusConValuesToBinary({gainValue(false, 0), tooLong}), IllegalCusConValue);
}

TEST(CusConValueCodingRead, MalformedEntriesGiveNothingWithTheirDebugLine)
{
    const CusConValueCoding coding(&testRepository());
    struct Case
    {
        const char *bytes;
        std::initializer_list<const char *> message;
    };
    const Case cases[] = {
        {"0000050000000000", {"Unsupported gain format of", "5", "bytes"}},
        {"0200040000", {"Received bogus length in TLV:", "4", ", but only", "2", "bytes left"}},
        {"0100020000", {"Unsupported \"delay192\" format of", "2", "bytes"}},
        {"0200020000", {"Unsupported mute-format:", "2", "bytes"}},
        {"040014" "0000000000000000000000000000000000000000", {"Unsupported EQ format of", "20", "bytes"}},
        {"04000c" "000000000004000000000000", {"Failed reading CusConEqValue:", "tBiquad invalid"}},
    };
    for (const Case &c : cases) {
        LogCapture log;
        EXPECT_FALSE(coding.buildCusConValuesFromBinary(hex(c.bytes))) << c.bytes;
        EXPECT_TRUE(log.has(QtDebugMsg, c.message)) << c.bytes << "\n" << log.text().toStdString();
    }
}

TEST(CusConValueCodingRead, LevelMetersUnknownTypesAndStrayBytes)
{
    const CusConValueCoding coding(&testRepository());
    const auto values = coding.buildCusConValuesFromBinary(hex("030100" "070002abcd" "02000101" "ffff"));
    ASSERT_TRUE(values);
    ASSERT_EQ(values->size(), 3);
    EXPECT_EQ(values->at(0).type, CusConCtlType::LevelMeter);
    EXPECT_TRUE(values->at(0).isBypass);
    EXPECT_FALSE(values->at(0).value.isValid());
    EXPECT_EQ(int(values->at(1).type), 7);
    EXPECT_FALSE(values->at(1).value.isValid());
    EXPECT_EQ(values->at(2).value.value<CusConMuteValue>(), CusConMuteValue::Muted);

    const auto eq = coding.buildCusConValuesFromBinary(coding.convertCusConValuesToBinary(
        {{CusConCtlType::EqParametric, QVariant::fromValue(eqOf(2)), false}}));
    ASSERT_TRUE(eq);
    EXPECT_EQ(eq->at(0).value.value<CusConEqValue>().nBands(), 2);
}

TEST(CusConValueCodingRead, ValuesHeaderMustBeOneOrThree)
{
    const CusConValueCoding coding(&testRepository());
    EXPECT_FALSE(coding.buildCusConValuesFromBinaryPlusHeader(hex("02" "00" "030000")));
    EXPECT_FALSE(coding.buildCusConValuesFromBinaryPlusHeader(hex("01")));
    EXPECT_FALSE(coding.buildCusConValuesFromBinaryPlusHeader(hex("0100" "000005")));
    const auto bypassed = coding.buildCusConValuesFromBinaryPlusHeader(hex("0300" "030000"));
    ASSERT_TRUE(bypassed);
    EXPECT_TRUE(bypassed->isBypass);
    EXPECT_EQ(bypassed->ctlValues.size(), 1);
    const auto empty = coding.buildCusConValuesFromBinaryPlusHeader(hex("0100"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->ctlValues.isEmpty());
}

TEST(CusConValueCodingSingle, BareValuesTakeOnlyTheirBytes)
{
    CusConValueCoding coding(&testRepository());
    QByteArray bytes = hex("012003" "c0000000" "02" "ab");
    auto gain = coding.trySplitOffSingleCusConValue(bytes, CusConCtlType::Gain, 6502);
    ASSERT_TRUE(gain);
    EXPECT_EQ((gain->value<QPair<bool, double>>()), qMakePair(true, 0.0));
    auto delay = coding.trySplitOffSingleCusConValue(bytes, CusConCtlType::Delay, 6502);
    ASSERT_TRUE(delay);
    EXPECT_EQ(delay->toInt(), 192);
    EXPECT_FALSE(coding.trySplitOffSingleCusConValue(bytes, CusConCtlType::LevelMeter, 6502));
    auto mute = coding.trySplitOffSingleCusConValue(bytes, CusConCtlType::Mute, 6502);
    ASSERT_TRUE(mute);
    EXPECT_EQ(mute->value<CusConMuteValue>(), CusConMuteValue::PartiallyMuted);
    EXPECT_EQ(bytes, hex("ab"));
    EXPECT_FALSE(coding.trySplitOffSingleCusConValue(bytes, CusConCtlType::Gain, 6502));
    EXPECT_FALSE(coding.trySplitOffSingleCusConValue(bytes, CusConCtlType::Delay, 6502));
    EXPECT_EQ(bytes, hex("ab"));

    // EQ: as many whole biquads as the bytes hold.
    QByteArray eqBytes = coding.convertCusConEqValueToBinary(eqOf(2)) + hex("0102");
    auto eq = coding.trySplitOffSingleCusConValue(eqBytes, CusConCtlType::EqParametric, 6502);
    ASSERT_TRUE(eq);
    EXPECT_EQ(eq->value<CusConEqValue>(), eqOf(2));
    EXPECT_EQ(eqBytes, hex("0102"));
}

TEST(CusConValueCodingSingle, SplitOffEqPastTheEndThrows)
{
    const CusConValueCoding coding(&testRepository());
    QByteArray bytes = coding.convertCusConEqValueToBinary(eqOf(1));
    try {
        coding.splitOffCusConEqValue(bytes, 2);
        FAIL() << "no exception";
    } catch (const SplitOffParseFailed &e) {
        EXPECT_STREQ(e.what(), "Failed parsing binary data: Tried reading 12 bytes, but only 0 bytes left");
    }
}

} // namespace

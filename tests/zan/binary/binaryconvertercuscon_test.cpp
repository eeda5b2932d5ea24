// The converter is the program's entry point for controller values as well: it must code them with
// its own repository's descriptions and consume the caller's bytes like the coding does.

#include "zan/binary/binaryconverter.h"

#include "support/testrepository.h"
#include "zan/common/exception.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscon/tcusconctlvalueheader.h"

#include <gtest/gtest.h>

using namespace Zan;

namespace {

// One shared converter, created on first use and never deleted. It is const, so calls through it
// are limited to const methods.
const BinaryConverter &converter()
{
    static const BinaryConverter *c = new BinaryConverter(&testRepository());
    return *c;
}

// Varies the bands so that a mix-up shows: eqOf(2) has 500 and 1000 in the first field and 0 and
// -2 in the last.
CusConEqValue eqOf(int nBands)
{
    auto bands = std::make_unique<CusConEqValue::Bands>();
    for (int i = 0; i < nBands; ++i)
        bands->push_back({BiquadParam{500.0 * (i + 1), EqBell, 1.5, -2.0 * i}, true});
    return CusConEqValue(std::move(bands));
}

TEST(BinaryConverterCusCon, ControllerValuesInDeviceForm)
{
    CusConValues values;
    values.ctlValues = {{CusConCtlType::Gain, QVariant::fromValue(qMakePair(false, -3.0)), false},
                        {CusConCtlType::Delay, 192, false},
                        {CusConCtlType::EqParametric, QVariant::fromValue(eqOf(2)), true}};
    const QByteArray bytes = converter().convertCusConValuesToBinaryPlusHeader(values);
    // After the two header bytes 01 00, each value has a type byte, a bypass byte and a length
    // byte before its payload. Gain takes three bytes: the flag 00 and 02 03, which is 0x0302 =
    // 770 = 800 + 10 * -3. Delay 192 is c0 in four little-endian bytes.
    EXPECT_EQ(bytes.left(15).toHex(' '), QByteArray("01 00 00 00 03 00 02 03 01 00 04 c0 00 00 00"));
    // Type 04, bypass 01 and length 0x18 = 24, which is two bands of 12 bytes.
    EXPECT_EQ(bytes.mid(15, 3).toHex(' '), QByteArray("04 01 18"));
    EXPECT_EQ(bytes.mid(18), converter().convertCusConEqValueToBinary(eqOf(2)));
    EXPECT_EQ(bytes.mid(2), converter().convertCusConValuesToBinary(values.ctlValues));
    EXPECT_EQ(converter().convertSingleValueToBinary(values.ctlValues[1]).toHex(), QByteArray("c0000000"));

    const std::optional<CusConValues> back = converter().buildCusConValuesFromBinaryPlusHeader(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->ctlValues.size(), 3);
    EXPECT_EQ((back->ctlValues[0].value.value<QPair<bool, double>>()), qMakePair(false, -3.0));
    EXPECT_EQ(back->ctlValues[1].value.toInt(), 192);
    EXPECT_EQ(back->ctlValues[2].value.value<CusConEqValue>(), eqOf(2));
    EXPECT_TRUE(back->ctlValues[2].isBypass);
    EXPECT_EQ(converter().buildCusConValuesFromBinary(bytes.mid(2))->size(), 3);
    // Any other leading pair, here 02 00, yields an empty optional instead of values, although the
    // rest is intact.
    EXPECT_FALSE(converter().buildCusConValuesFromBinaryPlusHeader(QByteArray::fromHex("0200") + bytes.mid(2)));
}

TEST(BinaryConverterCusCon, SplittingConsumesTheCallersBytes)
{
    TestRepository repository;
    BinaryConverter mutableConverter(&repository);
    // 01 is the flag and 20 03 is 0x0320 = 800, the code for 0 dB. These three bytes are removed
    // from the array and ab stays.
    QByteArray bytes = QByteArray::fromHex("012003ab");
    const std::optional<QVariant> gain = mutableConverter.trySplitOffSingleCusConValue(bytes, CusConCtlType::Gain, 6502);
    ASSERT_TRUE(gain);
    EXPECT_EQ((gain->value<QPair<bool, double>>()), qMakePair(true, 0.0));
    EXPECT_EQ(bytes, QByteArray::fromHex("ab"));

    // The extra ff shows that exactly 24 bytes are taken for two bands.
    QByteArray eqBytes = converter().convertCusConEqValueToBinary(eqOf(2)) + QByteArray::fromHex("ff");
    const std::optional<QVariant> eq = converter().readEqParametric(eqBytes, 2);
    ASSERT_TRUE(eq);
    EXPECT_EQ(eq->value<CusConEqValue>(), eqOf(2));
    EXPECT_EQ(eqBytes, QByteArray::fromHex("ff"));

    tCusConCtlValueHeader header;
    header.type = CusConCtlType::EqParametric;
    // 20 bytes are one band of 12 and a rest of 8, so no whole number of bands fits and no value
    // is returned.
    header.length = 20;
    QByteArray odd(20, '\0');
    EXPECT_FALSE(converter().checkHeaderAndReadEqParametric(header, odd));

    // One band gives 12 bytes where two bands need 24. This call reports the shortage by throwing,
    // unlike the ones above that return an empty optional.
    QByteArray short1 = converter().convertCusConEqValueToBinary(eqOf(1));
    EXPECT_THROW(converter().splitOffCusConEqValue(short1, 2), SplitOffParseFailed);
}

} // namespace

/*
 * Pins the binary form of two small structures: the 32-byte controller info record and the header
 * word that describes a control value. The record is filled through its setters and then compared
 * byte by byte, so a setter that writes past its field shows up in a neighbour. The header is
 * derived from a CusConValue, whose type and payload decide the type and length bytes.
 */
#include "zan/cuscon/tcusconinfo.h"

#include "zan/common/exception.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscon/tcusconctlvalueheader.h"

#include <QDebug>

#include <gtest/gtest.h>

using namespace Zan;

namespace {

QByteArray bytesOf(const tCusConInfo &info)
{
    return QByteArray(reinterpret_cast<const char *>(info.bytes), 32);
}

TEST(tCusConInfoRecord, FieldsAtTheirOffsets)
{
    tCusConInfo info;
    EXPECT_EQ(bytesOf(info), QByteArray(32, '\0'));
    // The count has one byte, so 300 devices become 300 - 256 = 44.
    info.setNDevicesInvolved(quint8(300 % 256));
    info.setId("AbCdEfGhIjKlMnOpQrStUv"); // 22 characters
    info.setTrailerSize(36);
    const QByteArray bytes = bytesOf(info);
    EXPECT_EQ(quint8(bytes[0]), 44);
    EXPECT_EQ(bytes.mid(1, 6), QByteArray(6, '\0'));
    EXPECT_EQ(bytes.mid(7, 22), QByteArray("AbCdEfGhIjKlMnOpQrStUv"));
    EXPECT_EQ(bytes[29], '\0');
    // 36 is 0x24, stored low byte first. The explicit length keeps the zero byte, which would
    // otherwise end the literal.
    EXPECT_EQ(bytes.mid(30, 2), QByteArray("\x24\x00", 2));
    EXPECT_EQ(info.id(), QByteArray("AbCdEfGhIjKlMnOpQrStUv"));
    EXPECT_EQ(info.trailerSize(), 36);
}

TEST(tCusConInfoRecord, IdIsCutToItsFieldAndShorterIdsClearTheRest)
{
    tCusConInfo info;
    info.setId(QByteArray(30, 'x'));
    EXPECT_EQ(info.id(), QByteArray(23, 'x'));
    EXPECT_EQ(info.trailerSize(), 0); // the long id did not run into the trailer size
    info.setId("AbC");
    EXPECT_EQ(info.id(), QByteArray("AbC"));
    // The three letters fill bytes 7 to 9, so bytes 10 to 29 must be zero again, or the old x
    // characters would be read as part of the id.
    EXPECT_EQ(bytesOf(info).mid(10, 20), QByteArray(20, '\0'));
}

TEST(tCusConCtlValueHeaderDefault, TypeAndLengthPerKind)
{
    struct Case
    {
        CusConValue value;
        quint8 type;
        quint8 length;
    };
    // An EQ takes 12 bytes per band: 3 bands give 36, and 21 bands give 252, the longest list that
    // fits the length byte.
    const Case cases[] = {
        {{CusConCtlType::Gain, QVariant::fromValue(qMakePair(false, -3.0)), true}, 0, 3},
        {{CusConCtlType::Delay, 192, false}, 1, 4},
        {{CusConCtlType::Mute, QVariant::fromValue(CusConMuteValue::Muted), false}, 2, 1},
        {{CusConCtlType::LevelMeter, {}, false}, 3, 0},
        {{CusConCtlType::EqParametric, QVariant::fromValue(CusConEqValue::buildZeroEq(3)), false}, 4, 36},
        {{CusConCtlType::EqParametric, QVariant::fromValue(CusConEqValue::buildZeroEq(21)), false}, 4, 252},
        {{CusConCtlType::NOTSET, {}, false}, 255, 0},
    };
    for (const Case &c : cases) {
        const tCusConCtlValueHeader header = tCusConCtlValueHeader::defaultFromCusConValue(c.value);
        EXPECT_EQ(quint8(header.type), c.type);
        EXPECT_EQ(header.flags, 0); // the value's bypass flag is the writer's business
        EXPECT_EQ(header.length, c.length) << int(c.type);
        // The type is the lowest byte and the length the third, so three EQ bands give 4 | 36 <<
        // 16 = 0x00240004.
        EXPECT_EQ(header.toWord(), quint32(c.type) | quint32(c.length) << 16);
    }
}

// 22 bands would need 264 bytes, which the length byte would wrap to 8.
TEST(tCusConCtlValueHeaderDefault, EqTooLongForTheLengthByteIsRefused)
{
    const CusConValue eq{CusConCtlType::EqParametric, QVariant::fromValue(CusConEqValue::buildZeroEq(22)), false};
    EXPECT_THROW(tCusConCtlValueHeader::defaultFromCusConValue(eq), IllegalCusConValue);
}

TEST(tCusConCtlValueHeaderDefault, DebugNames)
{
    QString text;
    // 7 has no enumerator, so its number is printed. QDebug puts a space after each item, hence
    // the one at the end.
    QDebug(&text) << CusConCtlType::EqParametric << CusConMuteValue::PartiallyMuted << CusConCtlType(7);
    EXPECT_EQ(text, QStringLiteral("CusConCtlType::EqParametric CusConMuteValue::PartiallyMuted CusConCtlType::7 "));
}

} // namespace

#include "zan/protocol/blocktransfer.h"
#include "zan/protocol/responseheader.h"
#include "zan/protocol/tdevparheader.h"
#include "zan/protocol/v1commandheader.h"
#include "zan/protocol/v1headertype.h"

#include "support/hexbytes.h"

#include <gtest/gtest.h>

#include <functional>

using Zan::tDevParHeader;

namespace {

QByteArray seqBytes(quint16 seq)
{
    QByteArray b(2, '\0');
    b[0] = char(seq & 0xFF);
    b[1] = char(seq >> 8);
    return b;
}

// A 12-byte command record whose check word holds the CRC of bytes 0..9, low byte first.
QByteArray withCrc(QByteArray ten, bool lowFirst = true)
{
    const quint16 crc = Zan::v1HeaderCrc(ten.constData(), 10);
    ten.append(char(lowFirst ? crc & 0xFF : crc >> 8));
    ten.append(char(lowFirst ? crc >> 8 : crc & 0xFF));
    return ten;
}

} // namespace

TEST(tDevParHeaderTest, FactoriesGoldenBytes)
{
    struct Case { const char *name; std::function<tDevParHeader()> make; const char *first10; bool request; bool block; };
    const Case cases[] = {
        {"retrievePreset", [] { return tDevParHeader::createRetrievePresetHeader(9); }, "0100" "0500" "00FFFF09" "0000", true, true},
        {"sendPreset", [] { return tDevParHeader::createSendPresetHeader(3, 1000); }, "0100" "0400" "00FFFF03" "E803", false, true},
        {"sendDeviceData", [] { return tDevParHeader::createSendDeviceDataHeader(); }, "2D00" "0400" "FFFFFFFF" "4400", false, true},
        {"retrieveDeviceData", [] { return tDevParHeader::createRetrieveDeviceDataHeader(); }, "2D00" "0500" "FFFFFFFF" "0000", true, true},
        {"reorderPresets", [] { return tDevParHeader::createReorderPresetsHeader(); }, "2E00" "0400" "01FFFFFF" "0000", false, true},
        {"eraseFlash", [] { return tDevParHeader::createEraseFlashHeader(); }, "3100" "0000" "FFFFFFFF" "0000", false, false},
        {"erasePreset", [] { return tDevParHeader::createErasePresetHeader(char(0x85)); }, "3200" "0000" "FFFFFF85" "0000", false, false},
        {"recallPreset", [] { return tDevParHeader::createRecallPresetHeader(4, true); }, "2F00" "0000" "FFFFFF04" "0100", false, false},
        {"recallPresetNoFlag", [] { return tDevParHeader::createRecallPresetHeader(4, false); }, "2F00" "0000" "FFFFFF04" "0000", false, false},
        {"ping", [] { return tDevParHeader::createPing(); }, "0000" "0000" "FFFFFFFF" "0000", false, false},
        {"updateFirmware", [] { return tDevParHeader::createUpdateFirmwareHeader(); }, "0000" "0000" "FFFFFFFF" "55CC", false, false},
        {"liveMode", [] { return tDevParHeader::createLiveModeHeader(0x1234, 7); }, "3400" "0000" "07000000" "3412", false, false},
    };
    for (const Case &c : cases) {
        tDevParHeader::sequence = 0xBEEF;
        const tDevParHeader h = c.make();
        EXPECT_EQ(h.toByteArray(), hex(c.first10) + seqBytes(0xBEEF)) << c.name;
        EXPECT_EQ(h.isRequest(), c.request) << c.name;
        EXPECT_EQ(h.isBlockTransfer(), c.block) << c.name;
        EXPECT_EQ(tDevParHeader::sequence, 0xBEF0) << c.name;
    }
}

TEST(tDevParHeaderTest, SequenceCounterIncrementsAndWraps)
{
    tDevParHeader::sequence = 65534;
    EXPECT_EQ(tDevParHeader::createPing().seqNumber, 65534);
    EXPECT_EQ(tDevParHeader::createEraseFlashHeader().seqNumber, 65535);
    EXPECT_EQ(tDevParHeader(1, false, false).seqNumber, 0);
    EXPECT_EQ(tDevParHeader::sequence, 1);
}

TEST(tDevParHeaderTest, ConstructorFlags)
{
    tDevParHeader::sequence = 0;
    EXPECT_EQ(tDevParHeader(0x0102, true, false).toByteArray(), hex("0201" "0400" "FFFFFFFF" "0000" "0000"));
    EXPECT_EQ(tDevParHeader(0x0102, false, true).toByteArray(), hex("0201" "0100" "FFFFFFFF" "0000" "0100"));
}

TEST(V1CommandHeaderTest, PrefixUnlessWholeDevice)
{
    tDevParHeader::sequence = 0x0203;
    const tDevParHeader record = tDevParHeader::createRetrievePresetHeader(2);
    const Zan::V1CommandHeader whole(record, 254);
    EXPECT_EQ(whole.data(), record.toByteArray());
    EXPECT_EQ(whole.data().size(), 12);
    const Zan::V1CommandHeader one(record, 1);
    EXPECT_EQ(one.data(), hex("DBDA0100") + record.toByteArray());
    EXPECT_EQ(one.data(), hex("DBDA0100" "0100" "0500" "00FFFF02" "0000" "0302"));
}

TEST(V1CommandHeaderTest, InterfaceAnswers)
{
    tDevParHeader::sequence = 0x2a;
    const Zan::V1CommandHeader h(tDevParHeader::createSendPresetHeader(3, 1000), 5);
    EXPECT_EQ(h.protocolVersion(), Zan::AbstractHeader::V1);
    EXPECT_FALSE(h.isFinal());
    EXPECT_TRUE(h.hasError());
    EXPECT_FALSE(h.isRequest());
    EXPECT_TRUE(h.isBlockTransfer());
    EXPECT_TRUE(h.isFlagSet(2));
    EXPECT_FALSE(h.isFlagSet(0));
    EXPECT_FALSE(h.isFlagSet(40));
    EXPECT_EQ(h.deviceError().code(), 0xFFFF);
    EXPECT_EQ(h.uniqueId(), Zan::DeviceUniqueId(0xFFFFFFFF));
    EXPECT_EQ(h.seqNo(), 0x2a);
    EXPECT_EQ(h.componentId(), 5);
    EXPECT_EQ(h.msgType(), 1);
    EXPECT_TRUE(h.msgData().isEmpty());
    EXPECT_EQ(h.toString(), "V1Command(type=0x1, status=0b100, value=0x3e8, seqNumber=0x2a)");
}

TEST(ResponseHeaderTest, FieldsAtTheirOffsets)
{
    Zan::tHeaderResponse r;
    r.type = 0x0102;
    r.status = 0xC000;
    r.uniqueId = Zan::DeviceUniqueId(0xA1B2C3D4);
    r.seqNumber = 0x0304;
    r.data = {{0x01, 0x07}};
    const Zan::ResponseHeader h(r);
    EXPECT_EQ(h.data(), hex("0201" "00C0" "D4C3B2A1" "0403" "0107"));
    EXPECT_EQ(h.msgType(), 0x0102);
    EXPECT_EQ(h.uniqueId(), Zan::DeviceUniqueId(0xA1B2C3D4));
    EXPECT_EQ(h.seqNo(), 0x0304);
    EXPECT_EQ(h.msgData(), hex("0107"));
    EXPECT_EQ(h.componentId(), 255);
    EXPECT_FALSE(h.isRequest());
    EXPECT_FALSE(h.isBlockTransfer());
    EXPECT_EQ(h.protocolVersion(), Zan::AbstractHeader::V1);
    EXPECT_EQ(h.toString(), "V1Response(type=0x102, status=0b1100000000000000, uniqueId=0xa1b2c3d4, seqNumber=0x304)");

    const Zan::ResponseHeader longer(hex("0000" "0080" "01000000" "0500" "0100" "EEEE"));
    EXPECT_EQ(longer.data().size(), 14);
    EXPECT_EQ(longer.msgData(), hex("0100"));
}

TEST(ResponseHeaderTest, ErrorAndFinalFromStatus)
{
    struct Case { quint16 status; bool error; bool final; };
    for (const Case &c : {Case{0xC000, false, true}, Case{0xE000, true, true}, Case{0x8000, true, true},
                          Case{0x4000, false, false}, Case{0x0000, true, false}}) {
        Zan::tHeaderResponse r;
        r.status = c.status;
        const Zan::ResponseHeader h(r);
        EXPECT_EQ(h.hasError(), c.error) << std::hex << c.status;
        EXPECT_EQ(h.isFinal(), c.final) << std::hex << c.status;
    }
}

TEST(ResponseHeaderTest, ShortDatagramReadsZero)
{
    for (const QByteArray &bytes : {QByteArray(), hex("01"), hex("010000C0"), hex("0100" "00C0" "0100")}) {
        const Zan::ResponseHeader h(bytes);
        EXPECT_EQ(h.seqNo(), 0);
        EXPECT_EQ(h.uniqueId(), Zan::DeviceUniqueId(0));
        EXPECT_TRUE(h.msgData().isEmpty());
        h.toString();
    }
}

TEST(DetermineCommandHeaderTypeTest, Classification)
{
    const QByteArray block = hex("DEADBABE0815FF");
    EXPECT_EQ(Zan::BlockTransfer::BlockTxHeader, block) << "the classifier and the transfer share one block header";
    struct Case { const char *name; QByteArray data; Zan::HeaderType expected; };
    const Case cases[] = {
        {"empty", QByteArray(), Zan::HeaderTypeUnknown},
        {"blockHeaderOnly", block, Zan::HeaderTypeUnknown},
        {"blockWithNumber", block + hex("05"), Zan::HeaderTypeBlockData},
        {"shortBlockWithData", block + hex("050102"), Zan::HeaderTypeBlockData},
        {"longBlock", block + hex("00") + QByteArray(504, 'x'), Zan::HeaderTypeBlockData},
        {"elevenOther", hex("0001000000000000000000"), Zan::HeaderTypeUnknown},
        {"v2", hex("0001000000000000000000AA"), Zan::HeaderTypeBasic},
        {"v2AnyBytes", hex("DC01FFFFFFFFFFFFFFFFFFFF"), Zan::HeaderTypeBasic},
        {"blockTxResponse", hex("DCFE" "FFFFFFFFFFFFFFFF" "0080"), Zan::HeaderTypeBlockTxResponse},
        {"blockTxResponseBit15", hex("DCFE" "0080000000000000" "0000"), Zan::HeaderTypeBlockTxResponse},
        {"response", hex("0500" "00C0" "01020304" "0700" "0000"), Zan::HeaderTypeResponse},
        {"command", withCrc(hex("0100" "0400" "00FFFF03" "E803")), Zan::HeaderTypeCommand},
        {"commandCrcSwapped", withCrc(hex("0100" "0400" "00FFFF03" "E803"), false), Zan::HeaderTypeUnknown},
        {"noCrc", hex("0100" "0400" "00FFFF03" "E803" "0000"), Zan::HeaderTypeUnknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Zan::determineCommandHeaderType(c.data), c.expected) << c.name;
}

TEST(DetermineCommandHeaderTypeTest, CrcIsCcittFalse)
{
    EXPECT_EQ(Zan::v1HeaderCrc("123456789", 9), 0x29B1);
}

TEST(DetermineCommandHeaderTypeTest, BuildUniqueId)
{
    EXPECT_EQ(Zan::buildUniqueId(0x1234, 0x5678), Zan::DeviceUniqueId(0x12345678));
    EXPECT_EQ(Zan::buildUniqueId(0x10000, 1), Zan::DeviceUniqueId(1));
}

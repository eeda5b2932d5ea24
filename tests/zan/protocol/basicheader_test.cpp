#include "zan/protocol/basicheader.h"

#include "support/hexbytes.h"

#include <gtest/gtest.h>

using Zan::BasicHeader;

namespace {

quint16 statusField(const BasicHeader &h)
{
    const QByteArray d = h.data();
    return quint16(quint8(d.at(2)) | quint8(d.at(3)) << 8);
}

} // namespace

TEST(BasicHeaderTest, DefaultHeaderIsTwelveBytesWithMarker)
{
    const BasicHeader h;
    EXPECT_EQ(h.data(), hex("000100000000000000000000"));
    EXPECT_TRUE(h.isValid());
    EXPECT_TRUE(h.isFinal());
    EXPECT_FALSE(h.hasError());
    EXPECT_EQ(h.protocolVersion(), Zan::AbstractHeader::V2);
    EXPECT_TRUE(h.msgData().isEmpty());
    EXPECT_EQ(h.deviceError().code(), 0xFFFF);
}

TEST(BasicHeaderTest, SettersWriteEveryFieldAtItsOffset)
{
    BasicHeader h;
    h.setMsgType(BasicHeader::MsgCusConValues);
    h.setFlag(BasicHeader::REQ, true);
    h.setFlag(BasicHeader::BLS, true);
    h.setUniqueId(0x11223344);
    h.setSeqNo(0xA1B2);
    h.setComponentId(0xFE);
    h.setActionNo(0x42);
    h.addByteArray(hex("CAFE"));
    // type 16, marker, status REQ|BLS|ANS = 0x0114, uid, seq, component, action, payload
    EXPECT_EQ(h.data(), hex("1001" "1401" "44332211" "B2A1" "FE" "42" "CAFE"));
}

TEST(BasicHeaderTest, ReadsEveryFieldOfReceivedBytes)
{
    const BasicHeader h(hex("0A01" "8100" "78563412" "3412" "02" "09" "0102030405"));
    EXPECT_EQ(h.msgType(), 10);
    EXPECT_EQ(h.msgTypeEnum(), BasicHeader::MsgMonitoringData);
    EXPECT_TRUE(h.isFlagSet(BasicHeader::RES));
    EXPECT_TRUE(h.isFlagSet(BasicHeader::NTF));
    EXPECT_FALSE(h.isFlagSet(BasicHeader::EXP));
    EXPECT_EQ(h.uniqueId(), Zan::DeviceUniqueId(0x12345678));
    EXPECT_EQ(h.seqNo(), 0x1234);
    EXPECT_EQ(h.componentId(), 2);
    EXPECT_EQ(h.actionNo(), 9);
    EXPECT_EQ(h.msgData(), hex("0102030405"));
}

TEST(BasicHeaderTest, ShortOrHostileBytesReadAsZeroWithoutReadingPastTheEnd)
{
    for (const QByteArray &bytes : {QByteArray(), hex("07"), hex("0701FF"), hex("070100000000000000")}) {
        const BasicHeader h(bytes);
        EXPECT_EQ(h.seqNo(), 0);
        EXPECT_EQ(h.componentId(), 0);
        EXPECT_EQ(h.actionNo(), 0);
        EXPECT_TRUE(h.msgData().isEmpty());
        EXPECT_FALSE(h.genericMsg().has_value());
        EXPECT_FALSE(h.isFlagSet(-1));
        EXPECT_FALSE(h.isFlagSet(16));
        h.toString();
    }
    BasicHeader shortOne(hex("0501"));
    shortOne.setSeqNo(3);
    EXPECT_EQ(shortOne.data(), hex("050100000000000003000000"));
}

TEST(BasicHeaderTest, HasBasicHeaderNeedsTwelveBytesAndMarkerOne)
{
    EXPECT_FALSE(Zan::hasBasicHeader(hex("0001000000000000000000")));
    EXPECT_TRUE(Zan::hasBasicHeader(hex("000100000000000000000000")));
    EXPECT_FALSE(Zan::hasBasicHeader(hex("000000000000000000000000")));
    EXPECT_FALSE(Zan::hasBasicHeader(hex("000200000000000000000000")));
}

TEST(BasicHeaderTest, ActionNumberSetsAns)
{
    BasicHeader h;
    h.setActionNo(7);
    EXPECT_EQ(statusField(h), 0x0100);
    EXPECT_EQ(quint8(h.data().at(11)), 7);
    EXPECT_EQ(h.actionNo(), 7);
}

TEST(BasicHeaderTest, ErrorAppendsWordAndSetsErr)
{
    BasicHeader h;
    h.setError(Zan::DeviceError(3));
    EXPECT_EQ(h.msgData(), hex("03000000"));
    EXPECT_EQ(statusField(h), 0x0008);
    EXPECT_TRUE(h.hasError());
    EXPECT_EQ(h.deviceError().code(), 3);

    BasicHeader shortError;
    shortError.setFlag(BasicHeader::ERR, true);
    shortError.addByteArray(hex("0300"));
    EXPECT_EQ(shortError.deviceError().code(), 0xFFFF);
    EXPECT_EQ(shortError.deviceError().toString(), "(no error code)");
}

TEST(BasicHeaderTest, SetBlockExpRule)
{
    struct Case { bool req; quint16 no; quint16 count; quint16 expectedStatus; };
    const Case cases[] = {
        {true, 2, 5, 0x0027},  // RES|EXP|REQ|BLO
        {true, 5, 5, 0x0025},  // RES|REQ|BLO
        {false, 5, 5, 0x0023}, // RES|EXP|BLO
        {false, 0, 1, 0x0023},
    };
    for (const Case &c : cases) {
        BasicHeader h;
        h.setFlag(BasicHeader::REQ, c.req);
        h.setFlag(BasicHeader::EXP, !c.req); // setBlock decides EXP itself
        h.addByteArray(hex("DEADBEEF"));
        h.setBlock(Zan::tV2BlockMsg{c.no, c.count}, hex("AABB"));
        EXPECT_EQ(statusField(h), c.expectedStatus) << c.no << "/" << c.count;
        QByteArray payload(4, '\0');
        payload[0] = char(c.no);
        payload[2] = char(c.count);
        EXPECT_EQ(h.msgData(), payload + hex("AABB"));
    }
}

TEST(BasicHeaderTest, BlockSizeGoesInFrontAndShiftsGenericWord)
{
    BasicHeader h;
    h.addByteArray(hex("AABB"));
    h.insertBlockSize(1000);
    EXPECT_EQ(h.msgData(), hex("E8030000AABB"));
    h.addByteArray(hex("0102"));
    EXPECT_EQ(h.genericMsg(), std::optional<quint32>(1000));
    h.setFlag(BasicHeader::BLS, true);
    EXPECT_EQ(h.genericMsg(), std::optional<quint32>(0x0201BBAA));
    h.setFlag(BasicHeader::BLS, false);
    EXPECT_EQ(h.genericMsg(), std::optional<quint32>(1000));
    EXPECT_TRUE(BasicHeader().isFinal());
}

TEST(BasicHeaderTest, GenericMessage)
{
    BasicHeader h;
    h.addGenericMsg(BasicHeader::MsgIdentify);
    EXPECT_EQ(h.data(), hex("11010000000000000000000000000000"));
    EXPECT_EQ(h.genericMsg(), std::optional<quint32>(0));

    BasicHeader three;
    three.addByteArray(hex("010203"));
    EXPECT_FALSE(three.genericMsg().has_value());

    BasicHeader bls;
    bls.setFlag(BasicHeader::BLS, true);
    bls.addByteArray(hex("1000000001000000"));
    EXPECT_EQ(bls.genericMsg(), std::optional<quint32>(1));
    bls.clearPayload();
    EXPECT_EQ(bls.data().size(), 12);
}

TEST(BasicHeaderTest, FinalUnlessExpOrWai)
{
    for (auto bit : {BasicHeader::EXP, BasicHeader::WAI}) {
        BasicHeader h;
        h.setFlag(bit, true);
        EXPECT_FALSE(h.isFinal());
        h.clearFlags();
        EXPECT_TRUE(h.isFinal());
    }
}

TEST(BasicHeaderTest, CopiesDoNotShareModifications)
{
    BasicHeader a;
    BasicHeader b = a;
    b.setSeqNo(9);
    EXPECT_EQ(a.seqNo(), 0);
    EXPECT_EQ(b.seqNo(), 9);
}

TEST(BasicHeaderTest, TextForm)
{
    BasicHeader h;
    h.setMsgType(BasicHeader::MsgPreset);
    h.setFlag(BasicHeader::RES, true);
    h.setFlag(BasicHeader::BLO, true);
    h.setSeqNo(31);
    h.setUniqueId(0x1a2b);
    h.setComponentId(254);
    h.setActionNo(3);
    h.addByteArray(hex("00"));
    EXPECT_EQ(h.toString(), "BH(type=0x6 (RES|BLO|ANS), seq=0x1f, uid=0x1a2b, cpnt=254)");
    h.clearFlags();
    h.setFlag(BasicHeader::RES, true);
    h.setFlag(BasicHeader::BLO, true);
    EXPECT_EQ(h.toString(), "BH(type=0x6 (RES|BLO), seq=0x1f, uid=0x1a2b, cpnt=254)");
    EXPECT_EQ(BasicHeader().toString(), "BH(type=0x0 (), seq=0x0, uid=0x0, cpnt=0)");
}

TEST(BasicHeaderTest, BlockMessageRecord)
{
    EXPECT_EQ((Zan::tV2BlockMsg{0x0102, 0x0304}.toBytes()), hex("02010403"));
    const auto parsed = Zan::tV2BlockMsg::fromBytes(hex("FF02010403"), 1);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->blockNo, 0x0102);
    EXPECT_EQ(parsed->blockCount, 0x0304);
    EXPECT_FALSE(Zan::tV2BlockMsg::fromBytes(hex("020104"), 0).has_value());
    EXPECT_FALSE(Zan::tV2BlockMsg::fromBytes(hex("02010403"), 1).has_value());
}

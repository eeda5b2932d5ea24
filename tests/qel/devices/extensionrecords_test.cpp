#include "qel/devices/extensionrecords.h"
#include "qel/devices/whichvendorserial.h"

#include "support/hexbytes.h"
#include "zan/common/exception.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"

#include <gtest/gtest.h>

#include <functional>

using Qel::WhichVendorSerial;
using Zan::DeviceDataExtension;

namespace {

DeviceDataExtension single(const QByteArray &block)
{
    return DeviceDataExtension(QVector<QByteArray>{block});
}

QString replaceFailure(DeviceDataExtension &ext, quint8 tag, int size, const QByteArray &record)
{
    try {
        Qel::replaceExtensionRecord(ext, 0, tag, size, record);
    } catch (const Zan::ExtensionReplaceFailed &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

const QByteArray GainA = hex("03 06 1111 0100");
const QByteArray GainB = hex("03 06 2222 0200");
const QByteArray GainNew = hex("03 06 3333 0300");
const QByteArray Uptime = hex("09 06 01020304");

} // namespace

TEST(ExtensionRecordsTest, readerTakesTheLastCompleteRecordAndZerosOtherwise)
{
    struct Case
    {
        const char *name;
        QByteArray block;
        QByteArray expected;
    };
    const QByteArray zeros(6, '\0');
    const Case cases[] = {
        {"empty block", QByteArray(), zeros},
        {"one byte", hex("03"), zeros},
        {"two bytes", hex("03 06"), zeros},
        {"only", GainA, GainA},
        {"after another tag", Uptime + GainA, GainA},
        {"two records: the later", GainA + GainB, GainB},
        {"later one cut off", GainA + GainB.left(5), GainA},
        {"cut off first", GainA.left(5), zeros},
        {"short record padded", hex("03 04 7788"), hex("03 04 7788 0000")},
        {"long record cut", hex("03 08 1122 3344 5566"), hex("03 08 1122 3344")},
        {"chain broken by zero length", hex("09 00 0000") + GainA, zeros},
        {"tail of two bytes not scanned", Uptime + hex("03 06"), zeros},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Qel::readMasterGainBlock(single(c.block), 0), c.expected);
        EXPECT_EQ(Qel::hasExtensionRecord(single(c.block), 0, 3), c.expected != zeros);
    }
}

TEST(ExtensionRecordsTest, readersOfEachKindTakeTheirTagAndSize)
{
    const QByteArray input = hex("01 04 05 aa");
    const QByteArray lock = hex("0a 0e 0f 000000 0102030405060708");
    const DeviceDataExtension ext(QVector<QByteArray>{Uptime + input + GainA + lock, input});
    EXPECT_EQ(Qel::readInputSelectionTlv(ext, 0), input);
    EXPECT_EQ(Qel::readMasterGainBlock(ext, 0), GainA);
    EXPECT_EQ(Qel::readLockStateBlock(ext, 0), lock);
    EXPECT_EQ(Qel::readInputSelectionTlv(ext, 1), input);
    EXPECT_EQ(Qel::readMasterGainBlock(ext, 1), QByteArray(6, '\0'));
    // Components that do not exist read as zeros.
    EXPECT_EQ(Qel::readInputSelectionTlv(ext, 2), QByteArray(4, '\0'));
    EXPECT_EQ(Qel::readInputSelectionTlv(ext, -1), QByteArray(4, '\0'));
    EXPECT_FALSE(Qel::hasExtensionRecord(ext, 2, 1));
}

TEST(ExtensionRecordsTest, replacementChangesTheRecordTheReaderReturns)
{
    DeviceDataExtension ext = single(Uptime + GainA + GainB + Uptime);
    Qel::replaceExtensionMasterGain(ext, GainNew, 0);
    EXPECT_EQ(Qel::readMasterGainBlock(ext, 0), GainNew);
    EXPECT_EQ(ext.at(0), Uptime + GainA + GainNew + Uptime);

    // With the later record cut off the reader takes the earlier one, and so does the replacer.
    DeviceDataExtension cut = single(GainA + GainB.left(5));
    Qel::replaceExtensionMasterGain(cut, GainNew, 0);
    EXPECT_EQ(cut.at(0), GainNew + GainB.left(5));
    EXPECT_EQ(Qel::readMasterGainBlock(cut, 0), GainNew);
}

TEST(ExtensionRecordsTest, replacementTouchesOnlyItsOwnExtensionAndComponent)
{
    const DeviceDataExtension original(QVector<QByteArray>{GainA, GainB});
    DeviceDataExtension copy = original;
    Qel::replaceExtensionMasterGain(copy, GainNew, 0);
    EXPECT_EQ(original.at(0), GainA);
    EXPECT_EQ(copy.at(0), GainNew);
    EXPECT_EQ(copy.at(1), GainB);
}

TEST(ExtensionRecordsTest, failedReplacementsGiveTheirReasonAndChangeNothing)
{
    struct Case
    {
        const char *name;
        quint8 tag;
        int size;
        QByteArray block;
        const char *message;
    };
    const QByteArray resource = QByteArray(1, char(5)) + QByteArray(1, char(66)) + QByteArray(64, '\x11');
    const Case cases[] = {
        {"empty", 3, 6, QByteArray(), "Failed to replace extension: not available."},
        {"one byte", 3, 6, hex("03"), "Failed to replace extension: not available."},
        {"two bytes", 3, 6, hex("03 06"), "Failed to replace extension: not available."},
        {"no such tag", 3, 6, Uptime, "Failed to replace extension: not available."},
        {"zero length before it", 3, 6, hex("09 00 0000") + GainA, "Failed to replace extension: not available."},
        {"tag-4 record of 49 bytes", 4, 50, hex("04 31") + QByteArray(47, 'x'),
         "Failed to replace extension: size mismatch."},
        {"tag-3 record of length 0", 3, 6, hex("03 00 0000"), "Failed to replace extension: size mismatch."},
        {"tag-5 record 40 bytes before the end", 5, 66, Uptime + resource.left(40),
         "Failed to replace extension: current value incomplete."},
        {"cut-off record of another length", 5, 66, Uptime + hex("05 50") + QByteArray(30, 'y'),
         "Failed to replace extension: size mismatch."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceDataExtension ext = single(c.block);
        QByteArray record(c.size, '\x42');
        EXPECT_EQ(replaceFailure(ext, c.tag, c.size, record), QString::fromUtf8(c.message));
        EXPECT_EQ(ext.at(0), c.block);
    }
    DeviceDataExtension none;
    EXPECT_EQ(replaceFailure(none, 3, 6, GainNew), QStringLiteral("Failed to replace extension: not available."));
}

TEST(ExtensionRecordsTest, eachReplacerWritesItsKind)
{
    struct Case
    {
        const char *name;
        quint8 tag;
        int size;
        std::function<void(DeviceDataExtension &, const QByteArray &)> replace;
    };
    const Case cases[] = {
        {"input", 1, 4, [](auto &e, auto &r) { Qel::replaceExtensionInput(e, r, 0); }},
        {"master gain", 3, 6, [](auto &e, auto &r) { Qel::replaceExtensionMasterGain(e, r, 0); }},
        {"model identity", 4, 50, [](auto &e, auto &r) { Qel::replaceModelIdentBlock(e, r, 0); }},
        {"resource state", 5, 66, [](auto &e, auto &r) { Qel::replaceResourceStateBlock(e, r, 0); }},
        {"input priority levels", 8, 66, [](auto &e, auto &r) { Qel::replaceInputSelectPlusBlock(e, r, 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray old(c.size, '\0');
        old[0] = char(c.tag);
        old[1] = char(c.size);
        QByteArray fresh(c.size, '\x5a');
        fresh[0] = char(c.tag);
        fresh[1] = char(c.size);
        DeviceDataExtension ext = single(Uptime + old + Uptime);
        c.replace(ext, fresh);
        EXPECT_EQ(ext.at(0), Uptime + fresh + Uptime);
        // Another kind's record of the same size is not taken for this one.
        DeviceDataExtension other = single(Uptime);
        EXPECT_THROW(c.replace(other, fresh), Zan::ExtensionReplaceFailed);
    }
}

TEST(ExtensionRecordsTest, replacementWithAMisshapenRecordKeepsTheChain)
{
    DeviceDataExtension ext = single(GainA + Uptime);
    Qel::replaceExtensionMasterGain(ext, hex("03 08 4444 0500 ffff"), 0);
    EXPECT_EQ(ext.at(0), hex("03 06 4444 0500") + Uptime);
    Qel::replaceExtensionMasterGain(ext, hex("03 04 5555"), 0);
    EXPECT_EQ(ext.at(0), hex("03 06 5555 0000") + Uptime);
}

TEST(ExtensionRecordsTest, modelIdentBlockLayout)
{
    const QByteArray full = Qel::buildModelIdentBlock(QStringLiteral("Stage 12"), 0x1234, quint16(0xBEEF),
                                                      QStringLiteral("SN-0042"));
    QByteArray expected(50, '\0');
    expected[0] = 4;
    expected[1] = 50;
    expected.replace(2, 8, "Stage 12");
    expected[26] = 0x34;
    expected[27] = 0x12;
    expected[28] = 1;
    expected[30] = char(0xEF);
    expected[31] = char(0xBE);
    expected.replace(32, 7, "SN-0042");
    EXPECT_EQ(full, expected);

    const QByteArray bare = Qel::buildModelIdentBlock(QString(30, QChar('m')), -1, std::nullopt,
                                                      QString(20, QChar('s')));
    ASSERT_EQ(bare.size(), 50);
    EXPECT_EQ(bare.mid(2, 24), QByteArray(24, 'm')); // no terminating zero
    EXPECT_EQ(bare.mid(26, 2), hex("ffff"));
    EXPECT_EQ(bare.mid(28, 4), QByteArray(4, '\0'));
    EXPECT_EQ(bare.mid(32, 18), QByteArray(18, 's'));
    EXPECT_EQ(Qel::buildModelIdentBlock(QString(), 0x12345, std::nullopt, QString()).mid(26, 2), hex("4523"));
}

TEST(WhichVendorSerialTest, kindFollowsVendorAndFlag)
{
    struct Case
    {
        const char *name;
        int vendor;
        DeviceDataExtension extension;
        WhichVendorSerial expected;
    };
    const QByteArray numbered =
        Qel::buildModelIdentBlock(QStringLiteral("M"), 7, quint16(4711), QStringLiteral("LONG-SERIAL-TEXT-9"));
    const QByteArray textOnly = Qel::buildModelIdentBlock(QStringLiteral("M"), 7, std::nullopt, QStringLiteral("AB"));
    const Case cases[] = {
        {"no record", 0, single(Uptime), {}},
        {"no component", 0, DeviceDataExtension(), {}},
        {"short serial", 0, single(Uptime + numbered), {WhichVendorSerial::Number, 4711, QString()}},
        {"flag clear", 0, single(textOnly), {}},
        {"long serial vendor", 4, single(numbered), {WhichVendorSerial::Text, 0, QStringLiteral("LONG-SERIAL-TEXT-9")}},
        {"long serial vendor, short text", 4, single(textOnly), {WhichVendorSerial::Text, 0, QStringLiteral("AB")}},
        {"record cut off", 0, single(numbered.left(40)), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Zan::tDeviceData record;
        record.vendorId = Zan::VendorId(c.vendor);
        EXPECT_EQ(WhichVendorSerial::fromData(Zan::DeviceData(record), c.extension, 0), c.expected);
    }
}

TEST(ExtensionRecordsTest, lockFlagsBlockLayout)
{
    EXPECT_EQ(Qel::buildLockFlagsBlock(0x0F, hex("0102030405060708")), hex("0a0e0f000000 0102030405060708"));
    EXPECT_EQ(Qel::buildLockFlagsBlock(0x03), hex("0a0e03") + QByteArray(11, '\0'));
    EXPECT_EQ(Qel::buildLockFlagsBlock(0x05, QByteArray(20, 'x')).size(), 14);
}

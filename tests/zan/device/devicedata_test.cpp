/*
 * Tests the 68-byte device record tDeviceData and the class DeviceData, which holds a list of such
 * records, one per component. A byte image written by hand fixes offsets and byte order, and
 * decoding and encoding are both held against it. The plain getters and setters of DeviceData work
 * on the first record, while components and componentData reach the others. Further tests cover
 * which fields count for equality, how setters treat values out of range, the consistency between
 * records and the rules for names.
 */
#include "support/deviceids.h"
#include "zan/common/exception.h"
#include "zan/device/devicedata.h"
#include "zan/device/namerules.h"

#include <QDebug>
#include <QHostAddress>
#include <cstring>
#include <limits>
#include <gtest/gtest.h>

using namespace Zan;

namespace {

// A record with a distinct value in every field, written byte by byte as a device sends it.
QByteArray goldenRecord()
{
    QByteArray b(68, '\0');
    // offset is the lambda's own copy and moves on with each byte, so a call writes its list from
    // that place on. Numbers go low byte first, as 0x34, 0x12 for the serial 0x1234.
    auto put = [&b](int offset, std::initializer_list<int> bytes) {
        for (int v : bytes)
            b[offset++] = char(v);
    };
    put(0, {0xb0, 0x01});                 // typeId 0x01b0
    put(2, {24});                         // subnet prefix
    put(3, {0x21});                       // diagnostic state
    put(4, {4, 3, 2, 1});                 // firmware 1.2.3.4
    put(8, {0x34, 0x12});                 // serial 0x1234
    put(10, {0x05, 0x80});                // generic flags 0x8005
    put(12, {0x01, 0x00});                // meta flags
    put(14, {0x01, 0x00, 0xa8, 0xc0});    // gateway 192.168.0.1
    put(18, {0x2a, 0x00, 0xa8, 0xc0});    // ip 192.168.0.42
    put(22, {0x78, 0x56, 0x34, 0x12});    // hardware features
    put(26, {7});                         // startup preset
    put(27, {3});                         // components claimed
    put(28, {9});                         // firmware variant
    put(29, {0xde, 0xad, 0xbe, 0xef});    // reserved
    put(33, {'A', 'm', 'p', ' ', 0xe9});  // name "Amp é" in Latin-1
    put(65, {0x31});                      // vendor 49
    put(66, {0x55, 0xaa});                // reserved
    return b;
}

tDeviceData recordNamed(const char *name)
{
    tDeviceData r;
    // strncpy fills the rest of the field with zeros. A name of 32 or more characters would be
    // left without a terminating zero.
    std::strncpy(r.name.data(), name, r.name.size());
    return r;
}

} // namespace

TEST(DeviceDataRecord, decodesEveryFieldAtItsOffset)
{
    const tDeviceData r = tDeviceData::fromBytes(goldenRecord());
    EXPECT_EQ(r.typeId, 0x01b0_dti);
    EXPECT_EQ(r.subnetPrefixLength, 24);
    EXPECT_EQ(r.diagnosticState, 0x21);
    EXPECT_EQ(r.firmwareVersion, 0x01020304u);
    EXPECT_EQ(r.serial, 0x1234);
    EXPECT_EQ(r.genericFlags, 0x8005);
    EXPECT_EQ(r.metaFlags, 1);
    EXPECT_EQ(r.gateway, 0xc0a80001u);
    EXPECT_EQ(r.ip, 0xc0a8002au);
    EXPECT_EQ(r.hardwareFeatures, 0x12345678u);
    EXPECT_EQ(r.startupPreset, 7);
    EXPECT_EQ(r.nComponentsClaimed, 3);
    EXPECT_EQ(r.firmwareVariant, 9);
    EXPECT_EQ(r.reserved29, (std::array<quint8, 4>{0xde, 0xad, 0xbe, 0xef}));
    EXPECT_EQ(r.vendorId, 49);
    EXPECT_EQ(r.reserved66, (std::array<quint8, 2>{0x55, 0xaa}));

    const DeviceData d(r);
    EXPECT_EQ(d.name(), QString::fromUtf8("Amp é"));
    EXPECT_EQ(d.ip(), QHostAddress(QStringLiteral("192.168.0.42")));
    EXPECT_EQ(d.gateway(), QHostAddress(QStringLiteral("192.168.0.1")));
    EXPECT_EQ(d.firmwareVersion(), FirmwareVersionNumber(1, 2, 3, 4));
}

TEST(DeviceDataRecord, encodesBackToTheSameBytes)
{
    const QByteArray golden = goldenRecord();
    // The reserved bytes in the image are not zero, so encoding has to carry them through too. Hex
    // text keeps a failure readable.
    EXPECT_EQ(tDeviceData::fromBytes(golden).toBytes().toHex(), golden.toHex());
}

TEST(DeviceDataRecord, decodesAtAnOffsetAndRefusesShortOrHostileInput)
{
    const QByteArray framed = QByteArray("xy") + goldenRecord();
    // Two leading bytes make 70 in all, so offset 2 leaves exactly one record and offset 3 just 67
    // bytes.
    EXPECT_EQ(tDeviceData::fromBytes(framed, 2).serial, 0x1234);
    EXPECT_THROW(tDeviceData::fromBytes(framed, 3), SplitOffParseFailed);
    EXPECT_THROW(tDeviceData::fromBytes(goldenRecord().left(67)), SplitOffParseFailed);
    EXPECT_THROW(tDeviceData::fromBytes(goldenRecord(), -1), SplitOffParseFailed);
    // Adding 68 to this offset would overflow an int, so the length check has to manage without
    // that sum.
    EXPECT_THROW(tDeviceData::fromBytes(goldenRecord(), std::numeric_limits<int>::max()), SplitOffParseFailed);
}

TEST(DeviceDataRecord, equalityIgnoresGatewayOnlyWithoutIp)
{
    tDeviceData a = recordNamed("amp");
    tDeviceData b = a;
    // Both ip fields are still 0, so the different gateway and prefix length do not count. Giving
    // both records the same address below makes the difference matter.
    b.gateway = 0x0a000001;
    b.subnetPrefixLength = 8;
    EXPECT_EQ(a, b);
    a.ip = b.ip = 0x0a000002;
    EXPECT_NE(a, b);

    tDeviceData c = recordNamed("amp");
    // Diagnostic state, meta flags, firmware variant and reserved bytes take no part in equality,
    // so two equal records can still encode to different bytes.
    c.diagnosticState = 0xff;
    c.metaFlags = 1;
    c.firmwareVariant = 4;
    c.reserved29[0] = 1;
    EXPECT_EQ(recordNamed("amp"), c);
    // Bytes after the terminating zero do not count.
    tDeviceData d = recordNamed("amp");
    d.name[10] = 'x';
    EXPECT_EQ(recordNamed("amp"), d);
    EXPECT_NE(recordNamed("amp"), recordNamed("amq"));
}

TEST(DeviceDataRecord, fullLengthNameHasNoTerminator)
{
    const QByteArray name32(32, 'n');
    tDeviceData r;
    // The name uses all 32 bytes, so reading it has to stop at the end of the field and not search
    // for a zero beyond it.
    std::memcpy(r.name.data(), name32.constData(), 32);
    EXPECT_EQ(DeviceData(r).name(), QString(32, QLatin1Char('n')));
}

TEST(DeviceDataSetters, writeOnlyTheFirstRecordAndDetach)
{
    const DeviceData original(QList<tDeviceData>{recordNamed("a"), recordNamed("b")});
    DeviceData d = original;
    d.setSerial(77);
    d.setStartupPreset(5);
    d.setVendorId(VendorId(36));
    d.setSubnetPrefixLength(16);
    d.setIp(QHostAddress(QStringLiteral("10.1.2.3")));
    d.setGateway(QHostAddress(QStringLiteral("10.1.2.254")));
    EXPECT_EQ(d.serial(), 77);
    EXPECT_EQ(d.startupPreset(), 5);
    EXPECT_EQ(d.vendorId(), 36);
    EXPECT_EQ(d.subnetPrefixLength(), 16);
    EXPECT_EQ(d.data().ip, 0x0a010203u);
    EXPECT_EQ(d.data().gateway, 0x0a0102feu);
    // The second record keeps its serial: the setters do not pass a value on to the other
    // components.
    EXPECT_EQ(d.components().at(1).serial, 0);
    // d began as a copy of original, so a write to d must not reach the records of original.
    EXPECT_EQ(original.serial(), 0);
}

TEST(DeviceDataSetters, featureBitsWrapAndGenericFlagsStopAt16)
{
    DeviceData d(tDeviceData{});
    // The bit number is taken modulo 32: 33 sets bit 1, which has the value 2, and clearing bit 1
    // further down removes it again.
    d.setFeature(33, true);
    EXPECT_EQ(d.hardwareFeatures(), 2u);
    d.setFeature(31, true);
    EXPECT_EQ(d.hardwareFeatures(), 0x80000002u);
    d.setFeature(1, false);
    EXPECT_EQ(d.hardwareFeatures(), 0x80000000u);

    d.setGenericFlag(15, true);
    // Numbers outside 0 to 15 have no effect, so 16 and -1 leave just bit 15, which is 0x8000.
    d.setGenericFlag(16, true);
    d.setGenericFlag(-1, true);
    EXPECT_EQ(d.genericFlags(), 0x8000);
    d.setGenericFlag(15, false);
    EXPECT_EQ(d.genericFlags(), 0);
}

TEST(DeviceDataSetters, setNameAcceptsOneTo31Latin1Characters)
{
    DeviceData d(recordNamed("old"));
    // 31 characters leave the last of the 32 bytes for the terminating zero. 0xE9 is one byte in
    // Latin-1, so characters and bytes agree in number.
    const QString name31(31, QChar(0xe9));
    d.setName(name31);
    EXPECT_EQ(d.name(), name31);
    EXPECT_EQ(quint8(d.data().name[30]), 0xe9);
    EXPECT_EQ(d.data().name[31], '\0');

    d.setName(QStringLiteral("ab"));
    EXPECT_EQ(d.name(), QStringLiteral("ab"));
    EXPECT_EQ(d.data().name[2], '\0'); // the old tail is cleared

    // One name is empty, one too long, and one has a euro sign, which Latin-1 lacks. A refused
    // name leaves the old one in place.
    for (const QString &bad : {QString(), QString(32, QLatin1Char('x')), QStringLiteral("amp \u20ac")}) {
        EXPECT_THROW(d.setName(bad), IllegalDeviceName) << bad.toStdString();
        EXPECT_EQ(d.name(), QStringLiteral("ab"));
    }
}

TEST(DeviceDataSetters, emptyDeviceDataAnswersDefaultsAndRefusesWrites)
{
    // Without a record the getters return defaults, and with nothing to contradict it the object
    // counts as consistent. Writing or picking a component has no record to work on and throws.
    DeviceData d;
    EXPECT_FALSE(d.isValid());
    EXPECT_EQ(d.serial(), 0);
    EXPECT_EQ(d.name(), QString());
    EXPECT_TRUE(d.isConsistent());
    EXPECT_THROW(d.setSerial(1), Exception);
    EXPECT_THROW(d.componentData(0), Exception);
}

TEST(DeviceDataConsistency, flagsNamesPresetsAndFirmware)
{
    tDeviceData first = recordNamed("amp");
    first.genericFlags = 0b001;
    first.firmwareVersion = 0x01000000;
    tDeviceData second = first;
    second.genericFlags = 0b101;

    DeviceData d(QList<tDeviceData>{first, second});
    DeviceDataConsistencyState s = d.consistencyState();
    // 0b001 and 0b101 differ in bit 2, which gives the mask 0b100: a set bit means that the
    // records disagree on that flag.
    EXPECT_EQ(s.inconsistentFlags, 0b100);
    EXPECT_FALSE(s.isFlagConsistent(2));
    EXPECT_TRUE(s.isFlagConsistent(0));
    EXPECT_TRUE(s.namesConsistent);
    EXPECT_TRUE(s.startupPresetConsistent);
    EXPECT_FALSE(d.isConsistent());
    EXPECT_TRUE(d.isFirmwareConsistent());

    // Starting again from first brings the flags back into line, so name, preset and firmware are
    // the differences now.
    second = first;
    second.name[1] = 'x';
    second.startupPreset = 4;
    second.firmwareVersion = 0x01000001;
    d = DeviceData(QList<tDeviceData>{first, second});
    s = d.consistencyState();
    EXPECT_FALSE(s.namesConsistent);
    EXPECT_FALSE(s.startupPresetConsistent);
    EXPECT_EQ(s.inconsistentFlags, 0);
    EXPECT_FALSE(d.isConsistent());
    EXPECT_FALSE(d.isFirmwareConsistent());

    EXPECT_TRUE(DeviceData(first).isConsistent());
    EXPECT_TRUE(DeviceData(first).isFirmwareConsistent());
    // componentData returns a DeviceData holding that one record, so its getters answer for the
    // second component.
    EXPECT_EQ(d.componentData(1).startupPreset(), 4);
    EXPECT_EQ(d.componentData(1).components().size(), 1);
}

TEST(DeviceDataVendorId, textAndDebugForms)
{
    EXPECT_EQ(vendorIdToString(VendorId(5)), QStringLiteral("0x05"));
    EXPECT_EQ(vendorIdToString(VendorId(10)), QStringLiteral("0x0a"));
    EXPECT_EQ(vendorIdToString(VendorId(255)), QStringLiteral("0xff"));
    QString text;
    QDebug(&text) << VendorId(10);
    // QDebug adds a space after the item, which is trimmed before comparing.
    EXPECT_EQ(text.trimmed(), QStringLiteral("VendorId(0x0a)"));
}

TEST(DeviceDataNameRules, validateNameStates)
{
    struct Case { QString name; QValidator::State state; };
    // 32 is the field size with its terminating zero, so 31 characters are the longest name. An
    // empty name is Intermediate and not Invalid, though setName refuses it all the same. 0xFF is
    // the last Latin-1 character and 0x100 the first one beyond.
    const Case cases[] = {
        {QString(), QValidator::Intermediate},
        {QString(31, QLatin1Char('a')), QValidator::Acceptable},
        {QString(32, QLatin1Char('a')), QValidator::Invalid},
        {QStringLiteral("\u00ff"), QValidator::Acceptable},
        {QStringLiteral("\u0100"), QValidator::Invalid},
    };
    for (const Case &c : cases)
        EXPECT_EQ(validateName(c.name, 32), c.state) << c.name.toStdString();
    EXPECT_EQ(DeviceData::validateName(QString(31, QLatin1Char('a'))), QValidator::Acceptable);
}

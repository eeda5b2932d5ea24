#include "qel/sync/devicenotificationprocuniversal.h"

#include "support/deviceids.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>

namespace {

Zan::tDeviceData recordOf(Zan::DeviceTypeId type, const char *name)
{
    Zan::tDeviceData record;
    record.typeId = type;
    qstrncpy(record.name.data(), name, record.name.size());
    return record;
}

QByteArray withRecord(quint8 flags, const Zan::tDeviceData &record, const QByteArray &extension = {})
{
    return QByteArray(1, char(flags)) + QByteArray(1, '\0') + record.toBytes() + extension;
}

QByteArray extensionOnly(const QByteArray &extension)
{
    return QByteArray::fromHex("0100") + extension;
}

const QByteArray StoredBlock = QByteArray::fromHex("01040100" "030620030000");

} // namespace

TEST(DeviceNotificationProc, ControlFlagsAndRecords)
{
    struct Case
    {
        const char *name;
        QByteArray payload;
        bool applied;
        QString nameAfter;
        int componentsAfter;
    };
    const std::vector<Case> cases = {
        {"record follows", withRecord(0x00, recordOf(Zan::DeviceTypeId(176), "New")), true, QStringLiteral("New"), 1},
        {"bit 7 is not examined", withRecord(0x80, recordOf(Zan::DeviceTypeId(176), "Seven")), true, QStringLiteral("Seven"), 1},
        {"unknown flag bit", withRecord(0x02, recordOf(Zan::DeviceTypeId(176), "Bad")), false, QStringLiteral("Old"), 2},
        {"no record, empty extension", extensionOnly({}), true, QStringLiteral("Old"), 2},
        {"record cut short", withRecord(0x00, recordOf(Zan::DeviceTypeId(176), "Short")).left(69), false, QStringLiteral("Old"), 2},
        {"empty payload", QByteArray(), false, QStringLiteral("Old"), 2},
    };
    const Qel::DeviceNotificationProcUniversal processor;
    for (const Case &c : cases) {
        Zan::DeviceData data(QList<Zan::tDeviceData>{recordOf(Zan::DeviceTypeId(176), "Old"), recordOf(Zan::DeviceTypeId(176), "Old")});
        Zan::DeviceDataExtension extension({StoredBlock});
        EXPECT_EQ(processor.applyDeviceDataNotification(c.payload, data, extension), c.applied) << c.name;
        EXPECT_EQ(data.name(), c.nameAfter) << c.name;
        EXPECT_EQ(data.components().size(), c.componentsAfter) << c.name;
        if (!c.applied) {
            EXPECT_EQ(extension.first(), StoredBlock) << c.name;
        }
    }
}

TEST(DeviceNotificationProc, ExtensionRecordsReplaceTheStoredOnesInOrder)
{
    const Qel::DeviceNotificationProcUniversal processor;
    Zan::DeviceData data(recordOf(Zan::DeviceTypeId(176), "Amp"));
    Zan::DeviceDataExtension extension({StoredBlock});
    // Input 3, gain code 900 with status 1, identity: features 0b101, type 0x00B0, serial 77, vendor 9;
    // lock state: both flags valid, PIN set, not locked.
    const QByteArray received = QByteArray::fromHex("01040300" "030684030100"
                                                    "021205000000b0004d000900000000000000"
                                                    "0a0e070000000000000000000000");
    ASSERT_TRUE(processor.applyDeviceDataNotification(extensionOnly(received), data, extension));
    EXPECT_EQ(extension.first(), QByteArray::fromHex("01040300" "030684030100"));
    EXPECT_EQ(data.hardwareFeatures(), 5u);
    EXPECT_EQ(data.serial(), 77);
    EXPECT_EQ(int(data.vendorId()), 9);
    EXPECT_TRUE(data.genericFlags() & (1 << 1));
    EXPECT_FALSE(data.genericFlags() & (1 << 2));
}

TEST(DeviceNotificationProc, FailedReplacementStopsTheLaterKindsAndStillCountsAsApplied)
{
    const Qel::DeviceNotificationProcUniversal processor;
    Zan::DeviceData data(recordOf(Zan::DeviceTypeId(176), "Amp"));
    Zan::DeviceDataExtension extension({QByteArray::fromHex("01040100")}); // no master gain record stored
    LogCapture log;
    const QByteArray received = QByteArray::fromHex("030684030100" "0a0e0f0000000000000000000000");
    EXPECT_TRUE(processor.applyDeviceDataNotification(extensionOnly(received), data, extension));
    EXPECT_TRUE(log.has(QtWarningMsg, {"not available.", " - Message may have been partially applied!"}));
    EXPECT_EQ(data.genericFlags(), 0) << "the lock flags after the failure are not applied";
}

TEST(DeviceNotificationProc, OldFirmwareIsIgnoredAndANewTypeDecidesTheNext)
{
    const Qel::DeviceNotificationProcUniversal processor;
    Zan::DeviceData data(recordOf(Zan::DeviceTypeId(150), "Old"));
    Zan::DeviceDataExtension extension({StoredBlock});
    EXPECT_FALSE(processor.applyDeviceDataNotification(withRecord(0, recordOf(Zan::DeviceTypeId(150), "New")), data, extension));
    EXPECT_EQ(data.name(), QStringLiteral("Old"));
    // An identity record turning it into type 176, delivered while it was one.
    Zan::DeviceData amp(recordOf(Zan::DeviceTypeId(176), "Amp"));
    ASSERT_TRUE(processor.applyDeviceDataNotification(
        extensionOnly(QByteArray::fromHex("021200000000" "9600" "0000" "00" "00000000000000")), amp, extension));
    EXPECT_EQ(amp.typeId(), 150_dti);
    EXPECT_FALSE(processor.applyDeviceDataNotification(withRecord(0, recordOf(Zan::DeviceTypeId(176), "Next")), amp, extension));
}

/*
 * Builds mock devices from project files and checks that the project's device data and preset
 * names arrive intact. The first two tests write a project file, open it read-only through
 * DbManager and pass it to buildDeviceFromDb, which also updates the factory's own record. The
 * last one adds presets to a Jov device directly and sends their names through the binary form of
 * the preset list.
 */
#include "qel/virtualdevices/mockdevicefactory.h"

#include "support/projectfile.h"

#include "qel/devices/extensionrecords.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/project/dbmanager.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/sqltestconnection.h"
#include "support/waitfor.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/presetinfolist.h"
#include "zan/device/presetinforecords.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"

#include <QBuffer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Type, firmware, vendor, name and hardware features are compared with the project, both for an
// ordinary vendor number and for ones outside the range of a byte.
TEST(MockDeviceFactoryProjectTest, recordFollowsTheProject)
{
    struct Case
    {
        int type;
        int vendor;
        Zan::FirmwareVersionNumber firmware;
        int expectedVendor;
    };
    // A vendor number that fits in a byte is kept, as with 7. Both 300 and -1 become 255; plain
    // truncation would turn 300 into 44.
    const Case cases[] = {
        {154, 7, Zan::FirmwareVersionNumber(0, 103, 0, 0), 7},
        {130, 300, Zan::FirmwareVersionNumber(1, 0, 6, 0), 255},
        {64, -1, Zan::FirmwareVersionNumber(1, 0, 0, 0), 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        ProjectFile project(c.type, c.vendor, {});
        const auto db = Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), project.fileName());
        Qel::MockDeviceFactory factory(projectTestRepository());
        const auto device = factory.buildDeviceFromDb(db.get());
        const Zan::DeviceData data = device->deviceData();
        EXPECT_EQ(data.typeId().value(), c.type);
        EXPECT_EQ(data.firmwareVersion(), c.firmware);
        EXPECT_EQ(quint8(data.vendorId()), c.expectedVendor);
        EXPECT_EQ(data.name(), "Front Fill");
        EXPECT_EQ(data.hardwareFeatures(), 0x08u | 0x02u) << "bit 3 and has_aes";
        // The factory keeps the record for later builds.
        EXPECT_EQ(factory.deviceData().typeId().value(), c.type);
    }
}

// The project lists one preset, "Speech", whose XML cannot be parsed. A device must still be
// built, with an empty preset list, and the problem must be reported in the log.
TEST(MockDeviceFactoryProjectTest, brokenPresetsInstallNothing)
{
    ProjectFile project(130, 7, {QStringLiteral("Speech")}, QStringLiteral("<not a preset"));
    // Has to exist before the build, because the message checked at the end is logged while the
    // presets are read.
    LogCapture log;
    const auto db = Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), project.fileName());
    Qel::MockDeviceFactory factory(projectTestRepository());
    const auto device = factory.buildDeviceFromDb(db.get());
    EXPECT_TRUE(device->presetInfoList().names().isEmpty());
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Project file used for MockDevice", "contains broken presets. Ignoring."}));
}

// Preset names reach a demo module's preset list as the project's list gives them to the preset
// (written over the preset's own name), and come back whole from the list's wire form: names around
// 16 characters and with doubled letters, up to the 22 characters a preset name may have.
TEST(MockDeviceFactoryProjectTest, PresetNamesReachTheDeviceWhole)
{
    // The first three names are 15, 16 and 17 characters long, one on each side of 16 and one
    // exactly on it. The last has the full 22.
    const QString names[] = {
        QStringLiteral("<Unnamed Preset"),  QStringLiteral("<Unnamed Preset>"), QStringLiteral("<Unnamed Presets>"),
        QStringLiteral("Aabbccddeeffgghh"), QStringLiteral("nnnnnnnnnnnnnnnn"), QStringLiteral("Hall Left Hall Right 2"),
    };
    QFile shipped(QStringLiteral("://resources/presets/default-jov-2way.xml")); // its own name is "Default2"
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray xml = shipped.readAll();
    Qel::MockDeviceFactory factory(projectTestRepository());
    const auto device = factory.buildJovDevice(Zan::DeviceTypeId(141));
    for (const QString &name : names) {
        QBuffer buffer;
        buffer.setData(xml);
        const auto preset = Zan::PresetXmlReader::buildPresetUP(&buffer, projectTestRepository());
        ASSERT_TRUE(preset);
        // The preset read from the file is called "Default2", so each name has to be written
        // before addPreset for the device to list it.
        preset->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/name")), name, true);
        device->addPreset(preset.get(), false);
    }
    const QByteArray wire = device->presetInfoList().toBinary();
    // The number of records is not sent separately here; it follows from the byte count divided by
    // the fixed record size.
    const QVector<Zan::tPresetInfo> records = Zan::tPresetInfo::listFromBytes(wire, wire.size() / Zan::tPresetInfo::Size);
    Zan::PresetInfoList received;
    received.addComponent(records.constData(), records.size(), 0, false);
    const QStringList expected(std::begin(names), std::end(names));
    EXPECT_EQ(device->presetInfoList().names(), expected);
    // Comparing both lists with the same expectation tells a name damaged on entry to the device
    // from one damaged in the binary form. Order counts too.
    EXPECT_EQ(received.names(), expected);
}

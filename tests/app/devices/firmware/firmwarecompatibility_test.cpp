/*
 * Checks the free functions that decide which firmware family a device takes and whether a file or
 * an automatic update suits it. Most tests are tables of type id and firmware version against the
 * expected answer, with rows on both sides of a version boundary. Where a device is needed,
 * deviceOf rewrites the record of one TestDevice before the check, while its network connection
 * stays as constructed.
 */
#include "app/devices/firmware/firmwarecompatibility.h"

#include "support/testdevice.h"
#include "zan/devices/directlyconnecteddevice.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using Family = Zan::FirmwareUploader::FirmwareFamily;
using Zan::FirmwareVersionNumber;

namespace {

// Replaces the device's data and returns the same object, so that the call fits inside an
// assertion. Use a result before the next call, which changes the record under the same pointer.
TestDevice *deviceOf(TestDevice &device, int typeId, const FirmwareVersionNumber &firmware)
{
    Zan::tDeviceData record;
    record.typeId = Zan::DeviceTypeId(typeId);
    record.firmwareVersion = firmware.toUint32();
    device.data = Zan::DeviceData(record);
    return &device;
}

} // namespace

TEST(FirmwareFamily, FollowsTypeFirmwareAndLink)
{
    struct Case
    {
        int typeId;
        FirmwareVersionNumber firmware;
        bool serial;
        Family expected;
    };
    const Case cases[] = {
        {154, {1, 0, 0, 0}, false, Family::RUX},
        {1025, {0, 1, 0, 0}, true, Family::RUX},
        {176, {0, 102, 9, 9}, false, Family::RUX},
        {176, {0, 103, 0, 0}, false, Family::RUY},
        {273, {0, 2, 99, 0}, false, Family::RUX},
        {273, {0, 3, 0, 0}, true, Family::RUY},
        {257, {1, 0, 0, 0}, true, Family::IXO},
        {140, {1, 0, 2, 0}, false, Family::JOV},
        {140, {1, 0, 2, 0}, true, Family::ZEB},
    };
    for (const Case &c : cases)
        EXPECT_EQ(firmwareFamilyFor(c.typeId, c.firmware, c.serial), c.expected)
            << "type " << c.typeId << " at " << c.firmware.toString().toStdString() << (c.serial ? " serial" : " network");
}

TEST(FirmwareFamily, DeviceOverTheNetworkTakesItsFamily)
{
    TestDevice device(nullptr, Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.1"))));
    EXPECT_EQ(firmwareFamilyForDevice(deviceOf(device, 176, {0, 103, 0, 0})), Family::RUY);
    EXPECT_EQ(firmwareFamilyForDevice(deviceOf(device, 140, {1, 0, 2, 0})), Family::JOV);
}

TEST(FirmwareFamily, CompatibilityOfFileAndDevice)
{
    struct Case
    {
        int typeId;
        FirmwareVersionNumber firmware;
        Family file;
        bool compatible;
    };
    const Case cases[] = {
        {176, {0, 102, 1, 0}, Family::RUX, true},   {176, {0, 102, 1, 0}, Family::RUY, false},
        {176, {0, 103, 0, 0}, Family::RUY, true},   {176, {0, 103, 0, 0}, Family::RUX, true},
        {176, {0, 103, 0, 0}, Family::QOR, false},  {273, {0, 3, 0, 0}, Family::RUX, true},
        {154, {1, 0, 0, 0}, Family::RUY, false},    {140, {1, 0, 2, 0}, Family::JOV, true},
        {140, {1, 0, 2, 0}, Family::QOR, false},    {140, {1, 0, 2, 0}, Family::NoFamily, false},
        {257, {1, 0, 0, 0}, Family::IXO, true},     {257, {1, 0, 0, 0}, Family::JOV, false},
    };
    TestDevice device(nullptr, Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.1"))));
    for (const Case &c : cases)
        EXPECT_EQ(isFirmwareFamilyCompatible(c.file, deviceOf(device, c.typeId, c.firmware)), c.compatible)
            << "type " << c.typeId << " at " << c.firmware.toString().toStdString() << ", file family " << int(c.file);
}

TEST(FirmwareFamily, UploaderFileIsJudgedByItsTag)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fw.sfwu"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(")JOV)FWU") + QByteArray(32, 'x'));
    // Closing flushes the buffered bytes to disk before the uploader is given the path.
    file.close();
    Zan::FirmwareUploader uploader(QStringLiteral("tftp_tmp"), nullptr);
    uploader.setFirmwareFile(path);
    TestDevice device(nullptr, Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.1"))));
    EXPECT_TRUE(isFirmwareCompatible(&uploader, deviceOf(device, 140, {1, 0, 2, 0})));
    EXPECT_FALSE(isFirmwareCompatible(&uploader, deviceOf(device, 176, {0, 103, 0, 0})));
}

TEST(FirmwareFamily, AutomaticUpdateNeedsJovFirmwareThatTellsItsVariant)
{
    struct Case
    {
        int typeId;
        FirmwareVersionNumber firmware;
        bool supported;
    };
    const Case cases[] = {
        {140, {1, 0, 1, 9}, false},
        {140, {1, 0, 1, 120}, false},
        {140, {1, 0, 2, 0}, true},
        {176, {0, 1, 0, 0}, true},
        {257, {0, 1, 0, 0}, true},
    };
    TestDevice device(nullptr, Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.1"))));
    for (const Case &c : cases)
        EXPECT_EQ(supportsAutomaticFirmwareUpdate(deviceOf(device, c.typeId, c.firmware)), c.supported)
            << "type " << c.typeId << " at " << c.firmware.toString().toStdString();
}

TEST(FirmwareFamily, VersionIsUnsetWhenAnyPartIsNegative)
{
    EXPECT_TRUE(isFirmwareVersionSet({0, 0, 0, 0}));
    EXPECT_FALSE(isFirmwareVersionSet({-1, -1, -1, -1}));
    EXPECT_FALSE(isFirmwareVersionSet({1, 0, -1, 0}));
}

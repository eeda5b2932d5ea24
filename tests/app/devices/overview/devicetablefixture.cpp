/*
 * Builds the device table's model over the test's device manager and lists device doubles by
 * emitting deviceFound. The model holds a bare pointer to the configuration, so it is made after
 * it and destroyed before it and the doubles.
 */
#include "devicetablefixture.h"

#include "qel/sync/devicemanager.h"

#include <algorithm>

void DeviceTableTest::SetUp()
{
    AppTest::SetUp();
    QDir(folder()).mkpath(QStringLiteral("library"));
    QDir(folder()).mkpath(QStringLiteral("program"));
    configuration = std::make_unique<Qel::ScenarioConfiguration>(repository(), QDir(folder().filePath("library")),
                                                                 QDir(folder().filePath("program")));
    model = std::make_unique<DeviceOverviewModel>(&deviceManager(), configuration.get(), nullptr, nullptr);
}

void DeviceTableTest::TearDown()
{
    model.reset();
    testDevices.clear();
    configuration.reset();
    AppTest::TearDown();
}

TestDevice *DeviceTableTest::addTestDevice(const Zan::tDeviceData &record, const Zan::ConnectionInfo &contact)
{
    testDevices.push_back(std::make_unique<TestDevice>(nullptr, contact));
    TestDevice *device = testDevices.back().get();
    // The record is filled in before the signal, because the model can read it while the row is
    // being inserted.
    device->data = Zan::DeviceData(record);
    emit deviceManager().deviceFound(device);
    return device;
}

Zan::tDeviceData testRecord(Zan::DeviceTypeId type, quint32 firmware)
{
    Zan::tDeviceData record;
    record.typeId = type;
    record.firmwareVersion = firmware;
    const char name[] = "Test";
    // The range includes the closing zero, so five characters are copied.
    std::copy(std::begin(name), std::end(name), record.name.begin());
    return record;
}

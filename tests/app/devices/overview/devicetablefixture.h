#pragma once

// The device table over the test's device manager, with a scenario configuration on the test's folders.

#include "app/devices/overview/deviceoverviewmodel.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "support/app/apptest.h"
#include "support/testdevice.h"

#include <memory>

class DeviceTableTest : public AppTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A device double listed without a sync manager: its record, connection and online state as set.
    TestDevice *addTestDevice(const Zan::tDeviceData &record, const Zan::ConnectionInfo &contact = {});

    std::unique_ptr<Qel::ScenarioConfiguration> configuration;
    std::unique_ptr<DeviceOverviewModel> model;
    std::vector<std::unique_ptr<TestDevice>> testDevices;
};

// A record of that type and packed firmware version, named "Test".
Zan::tDeviceData testRecord(Zan::DeviceTypeId type, quint32 firmware);

#include "app/devices/firmware/devicedoctordialog.h"
#include "app/devices/firmware/deviceinconsistencies.h"

#include "zan/devices/directlyconnecteddevice.h"

#include "support/presetlistsyncerfixture.h"

#include <gtest/gtest.h>

// Which devices the doctor is offered for: components that disagree on their preset list, their name or
// their firmware (the last only where the firmware can be updated directly).
namespace {

Zan::tDeviceData component(const char *name, const Zan::FirmwareVersionNumber &firmware)
{
    Zan::tDeviceData record;
    record.typeId = Zan::DeviceTypeId(273);
    record.firmwareVersion = firmware.toUint32();
    qstrncpy(record.name.data(), name, record.name.size());
    return record;
}

const Zan::FirmwareVersionNumber V1{1, 2, 0, 0};
const Zan::FirmwareVersionNumber V2{1, 3, 0, 0};

class SyncedDevice : public ActiveStateDevice
{
public:
    using ActiveStateDevice::ActiveStateDevice;
    using Zan::Device::setPresetListSyncer;
};

// A two-component device whose syncer holds the lists the test answers, one per component.
class DeviceDoctorPresetListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device.setComponents(2);
        device.data = Zan::DeviceData(QList<Zan::tDeviceData>{component("Amp", V1), component("Amp", V1)});
        device.setPresetListSyncer(&syncer);
    }
    void TearDown() override { device.setPresetListSyncer(nullptr); }

    // Answers every list request the syncer sends, component by component.
    void syncLists(const QList<QList<int>> &perComponent)
    {
        communicator.queued.clear();
        syncer.resyncPresetList();
        for (int c = 0; c < perComponent.size(); ++c) {
            ASSERT_TRUE(waitFor([&] { return communicator.queued.size() > c; })) << "component " << c;
            emit communicator.receivedResponse(communicator.queued.at(c), v2Answer(), listAnswer(perComponent.at(c), 7));
            QTest::qWait(5);
        }
        QTest::qWait(20);
    }

    FakeCommunicator communicator;
    SyncedDevice device{&communicator};
    RecordingSyncer syncer{&device};
};

} // namespace

TEST(DeviceDoctorNeed, ComesFromTheDeviceRecordsAndTheDeviceClass)
{
    struct Case
    {
        const char *what;
        QList<Zan::tDeviceData> records;
        bool direct;
        DeviceInconsistencies expected;
    };
    const Case cases[] = {
        {"no records", {}, true, {}},
        {"one component", {component("Amp", V1)}, true, {}},
        {"agreeing components", {component("Amp", V1), component("Amp", V1), component("Amp", V1)}, true, {}},
        {"names differ", {component("Amp", V1), component("Amp B", V1)}, false, DeviceInconsistency::DeviceName},
        {"firmware differs, direct", {component("Amp", V1), component("Amp", V1), component("Amp", V2)}, true,
         DeviceInconsistency::Firmware},
        {"firmware differs, not direct", {component("Amp", V1), component("Amp", V2)}, false, {}},
        {"both differ", {component("Amp", V2), component("Amp B", V1)}, true,
         DeviceInconsistency::DeviceName | DeviceInconsistency::Firmware},
    };
    for (const Case &c : cases) {
        const Zan::DeviceData data = c.records.isEmpty() ? Zan::DeviceData() : Zan::DeviceData(c.records);
        std::unique_ptr<Zan::Device> device;
        if (c.direct) {
            auto direct = std::make_unique<Zan::DirectlyConnectedDevice>(
                nullptr, Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.1"))), Zan::DeviceUniqueId(7), 1);
            if (data.isValid())
                // One component: more would read the records again, over no link.
                direct->init(data, nullptr, nullptr, 1, {}, nullptr);
            device = std::move(direct);
        } else {
            auto test = std::make_unique<TestDevice>();
            test->data = data;
            device = std::move(test);
        }
        EXPECT_EQ(inconsistenciesOfDevice(device.get()), c.expected) << c.what;
        EXPECT_EQ(DeviceDoctorDialog::isNeededForDevice(device.get()), c.expected != DeviceInconsistencies())
            << c.what;
    }
    EXPECT_FALSE(DeviceDoctorDialog::isNeededForDevice(nullptr));
}

TEST_F(DeviceDoctorPresetListTest, ListsThatDifferPerComponentNeedTheDoctor)
{
    syncLists({{0, 1, 2}, {0, 1, 2}});
    EXPECT_EQ(inconsistenciesOfDevice(&device), DeviceInconsistencies());
    syncLists({{0, 1, 2}, {0, 2}});
    EXPECT_EQ(inconsistenciesOfDevice(&device), DeviceInconsistencies(DeviceInconsistency::PresetLibrary));
    EXPECT_TRUE(DeviceDoctorDialog::isNeededForDevice(&device));
}

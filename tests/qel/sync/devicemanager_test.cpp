#include "qel/sync/devicemanager.h"

#include "support/deviceids.h"
#include "support/projecttestsupport.h"
#include "qel/sync/deviceresourcestate.h"
#include "support/testdevice.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TestDevice> deviceOfType(Zan::DeviceTypeId type)
{
    auto device = std::make_unique<TestDevice>();
    Zan::tDeviceData record;
    record.typeId = type;
    device->data = Zan::DeviceData(record);
    return device;
}

Qel::DCRUniversal *repository()
{
    return const_cast<Qel::DCRUniversal *>(projectTestRepository());
}

} // namespace

TEST(DeviceManagerAnnounce, AnnouncingTwiceKeepsOneResourceStateAndEmitsEachTime)
{
    Qel::DeviceManager manager(repository(), QHostAddress());
    QSignalSpy found(&manager, &Qel::DeviceManager::deviceFound);
    auto amp2 = deviceOfType(Zan::DeviceTypeId(176)); // custom-controller support
    manager.injectDevice(amp2.get());
    Qel::DeviceResourceState *state = manager.resourceStateForDevice(amp2.get());
    ASSERT_NE(state, nullptr);
    manager.injectDevice(amp2.get());
    EXPECT_EQ(manager.resourceStateForDevice(amp2.get()), state);
    EXPECT_EQ(found.count(), 2);
    EXPECT_EQ(manager.devices(), (QSet<Zan::Device *>{amp2.get()}));
}

TEST(DeviceManagerAnnounce, FamiliesWithoutManagerOrControllersGetNothing)
{
    Qel::DeviceManager manager(repository(), QHostAddress());
    for (Zan::DeviceTypeId type : {64_dti, 134_dti, 999_dti}) {
        auto device = deviceOfType(type);
        manager.injectDevice(device.get());
        EXPECT_EQ(manager.syncerForDevice(device.get()), nullptr) << type;
        EXPECT_EQ(manager.resourceStateForDevice(device.get()), nullptr) << type;
        EXPECT_EQ(manager.userPresetListModelForDevice(device.get()), nullptr) << type;
    }
}

TEST(DeviceManagerAnnounce, DestroyedDeviceIsDroppedWithWhatWasKeptForIt)
{
    Qel::DeviceManager manager(repository(), QHostAddress());
    auto device = deviceOfType(Zan::DeviceTypeId(176));
    manager.injectDevice(device.get());
    QPointer<Qel::DeviceResourceState> state = manager.resourceStateForDevice(device.get());
    ASSERT_FALSE(state.isNull());
    const Zan::Device *address = device.get();
    device.reset();
    EXPECT_TRUE(manager.devices().isEmpty());
    EXPECT_TRUE(state.isNull());
    EXPECT_EQ(manager.resourceStateForDevice(address), nullptr);
}

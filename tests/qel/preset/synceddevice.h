#pragma once

#include "qel/virtualdevices/mockdevicefactory.h"
#include "qel/virtualdevices/virtualdevice.h"
#include "support/jovdevicefixture.h"
#include "support/projecttestsupport.h"
#include "support/waitfor.h"
#include "zan/devices/mockdevice.h"
#include "zan/devices/presetlistsyncer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// A virtual device of the type from the factory; it answers at once.
inline std::unique_ptr<Zan::MockDevice> deviceOfType(Zan::DeviceTypeId type)
{
    Qel::MockDeviceFactory factory(projectTestRepository());
    factory.setDeviceTypeId(type);
    auto device = factory.buildDevice(false);
    device->setAnswerDelay(std::chrono::milliseconds(0));
    return device;
}

// Stores module presets of those names on the device and waits until its syncer has the list and
// the active state that follows it.
inline void addPresetsAndSync(Zan::MockDevice &device, const QStringList &presetNames)
{
    for (const QString &name : presetNames)
        dynamic_cast<Qel::VirtualDevice &>(device).addPreset(JovDeviceFixture::factoryPreset(name).get());
    Zan::PresetListSyncer *syncer = device.presetListSyncer();
    qRegisterMetaType<Zan::Device *>();
    QSignalSpy listed(syncer, &Zan::PresetListSyncer::retrievedPresetList);
    syncer->resyncPresetList();
    EXPECT_TRUE(waitFor([&] { return listed.count() > 0 && !syncer->ongoingActivePresetStateReq(); }));
}

inline std::unique_ptr<Zan::MockDevice> syncedDevice(Zan::DeviceTypeId type, const QStringList &presetNames = {})
{
    auto device = deviceOfType(type);
    addPresetsAndSync(*device, presetNames);
    return device;
}

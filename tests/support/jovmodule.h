#pragma once

// A virtual Jov module (type 154, model 2) with two factory presets "P0" and "P1", the first live,
// answering after 1 ms: what the mapping tests and the mapping benchmark stand a scenario amplifier
// for. Needs nothing of the test framework.

#include "qel/devices/extensionrecords.h"
#include "qel/preset/dcruniversal.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "zan/binary/binaryconverter.h"
#include "zan/device/devicedata.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"

#include <chrono>
#include <memory>

namespace MappingDevices {

constexpr Zan::DeviceTypeId JovType{154};
constexpr Zan::PresetTypeId JovPresetType = 6500;

template <class D = Qel::JovMockDevice>
std::unique_ptr<D> makeJovModule(const Qel::DCRUniversal *repository, Zan::DeviceUniqueId uid, const QString &name,
                                 quint32 hardwareFeatures = 0)
{
    Zan::tDeviceData record;
    record.typeId = JovType;
    record.firmwareVersion = Zan::FirmwareVersionNumber(0, 103, 0, 0).toUint32();
    record.startupPreset = 255;
    record.nComponentsClaimed = 1;
    record.vendorId = Zan::VendorId(0x31);
    record.hardwareFeatures = hardwareFeatures;
    Zan::DeviceData data(record);
    data.setName(name);
    auto device = std::make_unique<D>(data, repository, uid);
    for (int position = 0; position < 2; ++position) {
        const std::unique_ptr<Zan::DPreset> preset(repository->createEmptyPreset(JovPresetType));
        preset->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/name")), QStringLiteral("P%1").arg(position),
                           true);
        device->addBinaryPreset(repository->binaryConverter()->convertPresetToBinary(preset.get()));
        if (position == 0)
            device->setLivePreset(preset.get());
    }
    // As a received extension submission: flag byte 1, component 0, then the record.
    device->setDeviceData(QByteArray("\x01\x00", 2)
                          + Qel::buildModelIdentBlock(QStringLiteral("Jov"), 2, std::nullopt, QString()));
    device->setAnswerDelay(std::chrono::milliseconds(1));
    return device;
}

} // namespace MappingDevices

#pragma once

// A Jov virtual device of type 132 with the empty developer preset live, as the factory leaves it
// (without the answer delay: tests call executeCmd directly), and presets to store on it.

#include "qel/virtualdevices/jovmockdevice.h"
#include "support/projecttestsupport.h"
#include "zan/binary/binaryconverter.h"
#include "zan/device/devicedata.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"

#include <memory>

namespace JovDeviceFixture {

inline Zan::tDeviceData record(Zan::DeviceTypeId type = Zan::DeviceTypeId(132))
{
    Zan::tDeviceData r;
    r.typeId = type;
    r.firmwareVersion = 0x00090A00;
    r.serial = 12345;
    r.startupPreset = 255;
    r.nComponentsClaimed = 1;
    r.vendorId = Zan::VendorId(1);
    const QByteArray name("Mock Device");
    std::copy(name.begin(), name.end(), r.name.begin());
    return r;
}

inline std::unique_ptr<Qel::JovMockDevice> device(Zan::DeviceUniqueId uid = Zan::DeviceUniqueId(0xFFFF0000))
{
    const Qel::DCRUniversal *repo = projectTestRepository();
    auto made = std::make_unique<Qel::JovMockDevice>(Zan::DeviceData(record()), repo, uid);
    const std::unique_ptr<Zan::DPreset> live(repo->createEmptyPreset(6500));
    made->setLivePreset(live.get());
    return made;
}

// A developer preset of the device's type with that name.
inline std::unique_ptr<Zan::DPreset> factoryPreset(const QString &name)
{
    std::unique_ptr<Zan::DPreset> preset(projectTestRepository()->createEmptyPreset(6500));
    preset->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/name")), name, true);
    return preset;
}

inline QByteArray image(const Zan::DPreset *preset)
{
    return projectTestRepository()->binaryConverter()->convertPresetToBinary(preset);
}

} // namespace JovDeviceFixture

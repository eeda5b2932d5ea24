#pragma once

// The virtual logical-channel amplifier the tests, the gallery and the benchmarks share.

#include "qel/preset/dcruniversal.h"
#include "qel/preset/logicalchannels.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/device/devicedata.h"
#include "zan/preset/dpreset.h"

#include <algorithm>
#include <memory>

namespace VirtualAmp2 {

constexpr Zan::DeviceUniqueId Uid{0xFFFF0001};

// An amplifier named "Amp Two" with its empty global preset live.
template <class Device = Qel::Amp2MockDevice>
std::unique_ptr<Device> makeAmplifier(const Qel::DCRUniversal *repository)
{
    Zan::tDeviceData r;
    r.typeId = Zan::DeviceTypeId(176);
    r.firmwareVersion = 0x00090A00;
    r.serial = 4321;
    r.vendorId = Zan::VendorId(1);
    const QByteArray name("Amp Two");
    std::copy(name.begin(), name.end(), r.name.begin());
    auto made = std::make_unique<Device>(Zan::DeviceData(r), repository, Uid, false);
    const std::unique_ptr<Zan::DPreset> live(Qel::Amp2::buildEmptyPreset(repository, DAGlobalBin::SpecVYK260K));
    made->setLivePreset(live.get());
    return made;
}

} // namespace VirtualAmp2

#pragma once

// The state every virtual device family keeps; a family's private record derives from it (the
// version-2 families' from Version2MockDevicePrivate).

#include "qel/virtualdevices/mockcusconstore.h"
#include "qel/virtualdevices/mockpresetstore.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/presetinfolist.h"
#include "zan/preset/dpreset.h"

#include <QString>

#include <memory>

namespace Qel {

class MockLiveMode;

struct VirtualDevicePrivate
{
    virtual ~VirtualDevicePrivate() = default;

    Zan::DeviceUniqueId uniqueId{};
    Zan::DeviceData deviceData;
    Zan::DeviceDataExtension extension;
    Zan::PresetInfoList presetInfoList;
    MockPresetStore presetStore;
    MockCusConStore cusConStore;
    MockLiveMode *liveMode = nullptr;
    std::unique_ptr<Zan::DPreset> livePreset;
    bool liveModified = false;
    mutable int decodeCount = 0;
    int encodeCount = 0;
    QString logName;
    bool warnWithFlagByte = true;
};

struct Version2MockDevicePrivate : VirtualDevicePrivate
{
    quint8 presetLibVersion = 255;
};

} // namespace Qel

#pragma once

#include "qel/virtualdevices/virtualdevice.h"

#include <memory>

namespace Qel {

struct Version2MockDevicePrivate;

// What the families answering the version-2 protocol keep alike: the preset list with the version of the
// factory preset library, and the active preset played from its slot. The commands themselves stay each
// family's own: the flags of the list, preset, live and erase messages differ between them.
class Version2MockDevice : public VirtualDevice
{
    Q_OBJECT
public:
    ~Version2MockDevice() override;

    QByteArray responsePresetList(bool form2, bool withLibVersion) const;
    // 255 while no library is stored.
    quint8 presetLibVersion() const;
    // The image of the active slot played as the live preset.
    void updateActivePreset();
    std::unique_ptr<Zan::DPreset> buildCurrentPreset() const;

protected:
    // The family's private record derives from Version2MockDevicePrivate.
    Version2MockDevice(std::unique_ptr<Version2MockDevicePrivate> d, const Zan::DeviceData &data,
                       const DCRUniversal *repository, Zan::DeviceUniqueId uniqueId, QObject *parent);
};

} // namespace Qel

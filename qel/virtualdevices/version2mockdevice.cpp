#include "qel/virtualdevices/version2mockdevice.h"

#include "qel/virtualdevices/mockrecords.h"
#include "qel/virtualdevices/virtualdevice_p.h"
#include "zan/preset/dpreset.h"

namespace Qel {

namespace {

const Version2MockDevicePrivate *v2(const VirtualDevicePrivate *d)
{
    return static_cast<const Version2MockDevicePrivate *>(d);
}

} // namespace

Version2MockDevice::Version2MockDevice(std::unique_ptr<Version2MockDevicePrivate> d, const Zan::DeviceData &data,
                                       const DCRUniversal *repository, Zan::DeviceUniqueId uniqueId, QObject *parent)
    : VirtualDevice(std::move(d), data, repository, uniqueId, parent)
{
}

Version2MockDevice::~Version2MockDevice() = default;

QByteArray Version2MockDevice::responsePresetList(bool form2, bool withLibVersion) const
{
    const Version2MockDevicePrivate *d = v2(d_func());
    return mockPresetListHead(form2, withLibVersion, d->presetInfoList.listValue(), d->presetLibVersion)
           + (form2 ? d->presetInfoList.toBinary2() : d->presetInfoList.toBinary());
}

quint8 Version2MockDevice::presetLibVersion() const
{
    return v2(d_func())->presetLibVersion;
}

void Version2MockDevice::updateActivePreset()
{
    const QByteArray image = responsePreset(activePresetIdx_());
    playImage(image, decode(image));
}

std::unique_ptr<Zan::DPreset> Version2MockDevice::buildCurrentPreset() const
{
    return decode(responsePreset(activePresetIdx_()));
}

} // namespace Qel

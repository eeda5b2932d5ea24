#pragma once

#include "qel/sync/presetprovider.h"

#include <QPointer>

namespace Qel {

class AbstractMappedDevice;
class DeviceObject;

// Lets the controller windows' settings dialogs edit the preset of a scenario logical-channel
// amplifier. An edit made while the object was in sync with its device is pushed to the device when
// it left the object ReadyToSync (a whole new preset); single value edits already went live. Made by
// a window for one dialog.
class PresetProviderA2o : public PresetProvider
{
public:
    PresetProviderA2o(DeviceObject *object, AbstractMappedDevice *mappedDevice);
    ~PresetProviderA2o() override;

    // The object's preset; null once the object is gone.
    Zan::DPreset *preset() override;
    // The request of the preset write it started; null when nothing is sent.
    Zan::AbstractRequest *push() override;
    // Current while the object exists, Unavailable once it is gone.
    int state() const override;
    // The scenario preset is always current: onSuccess at once.
    void fetch(std::function<void()> onSuccess, std::function<void()> onFailure) override;
    bool hasDante() const override;

private:
    QPointer<DeviceObject> m_object;
    QPointer<AbstractMappedDevice> m_mappedDevice;
    bool m_wasInSync;
};

} // namespace Qel

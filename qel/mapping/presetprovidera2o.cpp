/*
 * Hands a scenario object's preset to an editor and afterwards starts the device write when the
 * edit broke the sync. The sync state is captured at construction, so the provider must exist
 * before the edit begins.
 */
#include "qel/mapping/presetprovidera2o.h"

#include "qel/mapping/mappedamplifier2.h"
#include "qel/scenario/deviceobject.h"

namespace Qel {

PresetProviderA2o::PresetProviderA2o(DeviceObject *object, AbstractMappedDevice *mappedDevice)
    : m_object(object),
      m_mappedDevice(mappedDevice),
      m_wasInSync(mappedDevice && mappedDevice->state() == Kep::SyncState::InSync)
{
}

PresetProviderA2o::~PresetProviderA2o() = default;

Zan::DPreset *PresetProviderA2o::preset()
{
    return m_object ? m_object->preset() : nullptr;
}

Zan::AbstractRequest *PresetProviderA2o::push()
{
    // An object that was already out of sync at construction is not pushed, even if it is
    // ReadyToSync now.
    if (!m_wasInSync || !m_mappedDevice || m_mappedDevice->state() != Kep::SyncState::ReadyToSync)
        return nullptr;
    m_mappedDevice->syncPresetUp();
    const auto *amp2 = qobject_cast<MappedAmplifier2 *>(m_mappedDevice.data());
    return amp2 ? amp2->presetWrite() : nullptr;
}

int PresetProviderA2o::state() const
{
    return m_object ? Current : Unavailable;
}

void PresetProviderA2o::fetch(std::function<void()> onSuccess, std::function<void()>)
{
    if (onSuccess)
        onSuccess();
}

bool PresetProviderA2o::hasDante() const
{
    return true;
}

} // namespace Qel

#include "qel/sync/presetprovidersma2.h"

#include "qel/sync/syncmanageramp2.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/devices/device.h"

namespace Qel {

PresetProviderSma2::PresetProviderSma2(SyncManagerAmp2 *manager) : m_manager(manager) {}

PresetProviderSma2::~PresetProviderSma2() = default;

Zan::DPreset *PresetProviderSma2::preset()
{
    return m_manager->preset();
}

Zan::AbstractRequest *PresetProviderSma2::push()
{
    return m_manager->syncPresetToDevice();
}

int PresetProviderSma2::state() const
{
    switch (m_manager->currentLinkStateForCategory(AbstractSyncManager::ActivePreset)) {
    case AbstractSyncManager::LinkState::InSync: return Current;
    case AbstractSyncManager::LinkState::Unreadable: return Unavailable;
    case AbstractSyncManager::LinkState::Syncing:
    case AbstractSyncManager::LinkState::OutOfSync: break;
    }
    return NotCurrent;
}

void PresetProviderSma2::fetch(std::function<void()> onSuccess, std::function<void()> onFailure)
{
    m_manager->resyncPreset(std::move(onSuccess), std::move(onFailure));
}

bool PresetProviderSma2::hasDante() const
{
    return Amp2::hasDante(m_manager);
}

bool Amp2::hasDante(const SyncManagerAmp2 *manager)
{
    const Zan::DeviceData data = manager->device()->deviceData();
    return (data.hardwareFeatures() & 1U) || data.firmwareVersion() < Zan::Krel::MinimumFirmwareSignalDante;
}

} // namespace Qel

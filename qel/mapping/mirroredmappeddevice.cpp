/*
 * Carries preset edits between the scenario and a device for both amplifier kinds while their
 * state is Syncing or InSync. A changed address is turned into a pattern, and the values it
 * matches are copied from one preset to the other. setSyncer connects the device's preset and
 * disableSync releases it again, while the scenario's preset stays connected from construction on.
 * Two flags keep a copy from being answered by a copy back.
 */
#include "qel/mapping/mirroredmappeddevice.h"

#include "qel/mapping/mirroring_p.h"
#include "qel/scenario/deviceobject.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/sync/syncmanageramp.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/devices/device.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitemaddresshelper.h"

#include <QScopedValueRollback>

namespace Qel {

template <class SyncManager>
MirroredMappedDevice<SyncManager>::MirroredMappedDevice(DeviceObject *object, DeviceMapper *mapper)
    : AbstractMappedDevice(object, mapper)
{
    if (Zan::DPreset *preset = object->preset()) {
        connect(preset, &Zan::DPreset::valueChanged, this, &MirroredMappedDevice::onDbPresetValueChanged);
        connect(preset, &Zan::DPreset::presetChanged, this, &MirroredMappedDevice::onDbPresetChanged);
    }
}

template <class SyncManager>
MirroredMappedDevice<SyncManager>::~MirroredMappedDevice() = default;

template <class SyncManager>
Zan::DPreset *MirroredMappedDevice<SyncManager>::physicalPreset() const
{
    return m_syncer ? m_syncer->preset() : nullptr;
}

template <class SyncManager>
void MirroredMappedDevice<SyncManager>::syncNameToDevice()
{
    // Needs the area comparison of the derived class, so a name that agrees already causes no
    // traffic.
    if (!m_syncer || !databaseDevice() || isAreaInSync(NameArea))
        return;
    Mapping::submitNameOrLog(m_syncer, databaseDevice()->name());
}

template <class SyncManager>
void MirroredMappedDevice<SyncManager>::syncNameToApplication()
{
    if (databaseDevice() && physicalDevice() && !isAreaInSync(NameArea))
        databaseDevice()->set(CommonField::Name, physicalDevice()->name());
}

template <class SyncManager>
bool MirroredMappedDevice<SyncManager>::isMirroring() const
{
    // Syncing is included so that edits made while an earlier one is still on its way are not
    // lost.
    return state() == Kep::SyncState::Syncing || state() == Kep::SyncState::InSync;
}

template <class SyncManager>
void MirroredMappedDevice<SyncManager>::mirrorToDevice(const Zan::TIAddr &address)
{
    Zan::TreeItemAddressHelper::copyValuesB(databasePreset(), physicalPreset(), Mapping::patternOf(address));
}

template <class SyncManager>
void MirroredMappedDevice<SyncManager>::onDbPresetValueChanged(const Zan::TIAddr &address)
{
    // m_applyingDeviceChange marks an edit that has just come from the device; without this test
    // it would be sent straight back.
    if (m_syncing || m_applyingDeviceChange || !isMirroring() || !physicalPreset())
        return;
    mirrorToDevice(address);
}

template <class SyncManager>
void MirroredMappedDevice<SyncManager>::onDbPresetChanged()
{
    // A change of the whole preset is not mirrored value by value. It ends the agreement and
    // leaves the direction to the user.
    if (!m_syncing && state() == Kep::SyncState::InSync)
        setState(Kep::SyncState::ReadyToSync);
}

template <class SyncManager>
void MirroredMappedDevice<SyncManager>::onPhPresetValueChanged(const Zan::TIAddr &address)
{
    // Addresses that isMirroredFromDevice rejects stay as they are in the scenario.
    if (!isMirroring() || !databasePreset() || !Mapping::isMirroredFromDevice(address))
        return;
    const QScopedValueRollback<bool> guard(m_applyingDeviceChange, true);
    Zan::TreeItemAddressHelper::copyValuesB(physicalPreset(), databasePreset(), Mapping::patternOf(address));
}

template <class SyncManager>
void MirroredMappedDevice<SyncManager>::disableSync()
{
    m_syncInterest = SyncInterest();
    // Done while m_syncer is still set, as the preset is reached through it. Left connected, the
    // old preset would go on changing the scenario, and binding the same manager again would
    // deliver each change twice.
    if (m_syncer && m_syncer->preset())
        disconnect(m_syncer->preset(), nullptr, this, nullptr);
    m_syncer = nullptr;
}

template <class SyncManager>
bool MirroredMappedDevice<SyncManager>::setSyncer(AbstractSyncManager *syncer)
{
    m_syncer = qobject_cast<SyncManager *>(syncer);
    if (!m_syncer)
        return false;
    if (Zan::DPreset *preset = m_syncer->preset())
        connect(preset, &Zan::DPreset::valueChanged, this, &MirroredMappedDevice::onPhPresetValueChanged);
    m_syncInterest = SyncInterest({AbstractSyncManager::ActivePreset}, m_syncer);
    return true;
}

// The member definitions live in this source file, so a further sync manager type needs its own
// line here, or its users will not link. The lines must stay below the definitions.
template class MirroredMappedDevice<SyncManagerAmp>;
template class MirroredMappedDevice<SyncManagerAmp2>;

} // namespace Qel

/*
 * Binds a beam-steering loudspeaker system to its device and keeps the state between the two. The
 * name follows changes on either side while the state is Syncing or InSync, whereas the preset
 * moves only on request. Both sync and syncPresetUpInternal write through writePresetToDevice, and
 * the outcome comes back as link reports to onSyncerStateChanged. During these calls m_syncing
 * silences the handlers that would otherwise react to the object's own changes.
 */
#include "qel/mapping/mappedspeaker.h"

#include "qel/logging.h"
#include "qel/mapping/isdevicecompatible.h"
#include "qel/mapping/mirroring_p.h"
#include "qel/preset/designcomparison.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/sync/syncmanagerspeaker.h"
#include "zan/common/exception.h"
#include "zan/devices/device.h"
#include "zan/preset/dpreset.h"

#include <QMetaEnum>
#include <QScopedValueRollback>

namespace Qel {

namespace {

} // namespace

MappedSpeaker::MappedSpeaker(BeamLoudspeakerSystemObject *speaker, DeviceMapper *mapper)
    : AbstractMappedDevice(speaker, mapper), m_speaker(speaker)
{
    if (Zan::DPreset *preset = speaker->preset()) {
        // Single value edits and changes of the whole preset end in the same slot, since neither
        // is sent live and both merely end the agreement.
        connect(preset, &Zan::DPreset::valueChanged, this, &MappedSpeaker::onDbPresetChanged);
        connect(preset, &Zan::DPreset::presetChanged, this, &MappedSpeaker::onDbPresetChanged);
    }
}

MappedSpeaker::~MappedSpeaker() = default;

BeamLoudspeakerSystemObject *MappedSpeaker::databaseSpeaker() const
{
    return m_speaker;
}

Zan::DPreset *MappedSpeaker::physicalPreset() const
{
    return m_syncer ? m_syncer->preset() : nullptr;
}

bool MappedSpeaker::isNameInSync() const
{
    return m_speaker && physicalDevice() && m_speaker->name() == physicalDevice()->name();
}

bool MappedSpeaker::isPresetInSync() const
{
    // Equal values alone are not enough: until the link of the active preset is in sync, the
    // device preset may hold values that were not read from the device.
    return m_syncer
        && m_syncer->currentLinkStateForCategory(AbstractSyncManager::ActivePreset) == AbstractSyncManager::LinkState::InSync
        && Kep::isIdenticalWithRespectToKep(databasePreset(), physicalPreset());
}

bool MappedSpeaker::isDevicePresetReadable() const
{
    if (!m_syncer || !m_speaker
        || m_syncer->currentLinkStateForCategory(AbstractSyncManager::ActivePreset)
               == AbstractSyncManager::LinkState::Unreadable)
        return false;
    // An empty result means that the system found nothing to object to in the preset.
    return m_speaker->verifyPreset(physicalPreset()).isEmpty();
}

bool MappedSpeaker::isAreaInSync(int area) const
{
    switch (area) {
    case NameArea:
        return isNameInSync();
    case PresetArea:
        return isPresetInSync();
    }
    return false;
}

void MappedSpeaker::sync(Kep::SyncDirection name, Kep::SyncDirection preset)
{
    if (!m_speaker || !m_syncer)
        return;
    const QScopedValueRollback<bool> guard(m_syncing, true);
    // Records what agrees before anything moves. A bit is set later only for a change that is
    // complete at once, that is, one taken over into the scenario.
    QBitArray agreed = areAreasInSync();
    setState(Kep::SyncState::Syncing);
    if (!agreed.testBit(NameArea)) {
        if (name == Kep::SyncDirection::ToDevice) {
            // The bit stays clear because the device has yet to confirm the name or may refuse it.
            submitNameToDevice();
        } else {
            m_speaker->set(CommonField::Name, physicalDevice()->name());
            agreed.setBit(NameArea);
        }
    }
    if (!agreed.testBit(PresetArea)) {
        if (preset == Kep::SyncDirection::ToDevice) {
            writePresetToDevice();
        } else if (Zan::DPreset *devicePreset = physicalPreset()) {
            databasePreset()->copyStateFrom(devicePreset, true);
            // Has to come after the copy, so that the system's filter state is taken from the
            // device's values and not from the former ones.
            m_speaker->updateFilterStateFromPreset();
            agreed.setBit(PresetArea);
        }
    }
    // If only the name differed and was taken from the device, both bits are set and the state is
    // InSync at once. If the preset was sent to the device, its bit is clear and the state stays
    // Syncing until the link reports.
    if (agreed.count(true) == agreed.size())
        setState(Kep::SyncState::InSync);
}

void MappedSpeaker::syncPresetUpInternal()
{
    if (!m_syncer)
        return;
    const QScopedValueRollback<bool> guard(m_syncing, true);
    writePresetToDevice();
}

void MappedSpeaker::writePresetToDevice()
{
    Zan::DPreset *devicePreset = physicalPreset();
    if (!devicePreset || !databasePreset())
        return;
    // syncPresetToDevice takes no preset of its own, so the values must be in the sync manager's
    // preset before it is called.
    devicePreset->copyStateFrom(databasePreset(), false);
    m_syncer->syncPresetToDevice();
}

void MappedSpeaker::submitNameToDevice()
{
    Mapping::submitNameOrLog(m_syncer, m_speaker->name());
}

void MappedSpeaker::onDbPresetChanged()
{
    // The first edit moves the state to ReadyToSync; further edits then find another state and
    // change nothing.
    if (!m_syncing && state() == Kep::SyncState::InSync)
        setState(Kep::SyncState::ReadyToSync);
}

void MappedSpeaker::onPhDevDataChanged()
{
    if (m_syncing || !m_speaker || !physicalDevice())
        return;
    // While the pair is in step, a name changed at the device wins. Setting it here may report a
    // name change back to syncDbDevChangeToPh, which then finds the names equal and sends nothing.
    if ((state() == Kep::SyncState::Syncing || state() == Kep::SyncState::InSync) && !isNameInSync())
        m_speaker->set(CommonField::Name, physicalDevice()->name());
}

void MappedSpeaker::onPhDevActivePresetChanged()
{
    if (m_syncing)
        return;
    qCDebug(lcMapping).noquote() << "phDevActivePresetChanged:" << name();
    // Other states are left alone, so a transfer under way is not cut short by a comparison of
    // half-written presets.
    if (state() == Kep::SyncState::InSync)
        deriveFromAreas();
}

void MappedSpeaker::syncDbDevChangeToPh(const QString &key)
{
    if (m_syncing || key != QLatin1String("name") || !m_syncer || !m_speaker)
        return;
    if ((state() == Kep::SyncState::Syncing || state() == Kep::SyncState::InSync) && !isNameInSync())
        submitNameToDevice();
}

void MappedSpeaker::onSyncerStateChanged()
{
    if (m_syncing || !m_speaker || !m_syncer || state() == Kep::SyncState::Offline)
        return;
    // Checked ahead of the link, so that an unsuitable device remains Inconsistent however well
    // its link is doing.
    if (!isDeviceCompatible(physicalDevice(), m_speaker)) {
        setState(Kep::SyncState::Inconsistent);
        return;
    }
    const AbstractSyncManager::LinkState link = m_syncer->currentLinkState();
    qCDebug(lcMapping) << "Speakersyncer state changed to" << Mapping::keyOf(link) << "while we're in state" << Mapping::keyOf(state());
    switch (link) {
    case AbstractSyncManager::LinkState::InSync:
        deriveFromAreas();
        break;
    case AbstractSyncManager::LinkState::Syncing:
        // Syncing is kept for a transfer started here; otherwise the link is busy reading and the
        // state says so.
        if (state() != Kep::SyncState::Syncing)
            setState(Kep::SyncState::FetchingState);
        break;
    case AbstractSyncManager::LinkState::OutOfSync:
        setState(Kep::SyncState::SyncLost);
        break;
    case AbstractSyncManager::LinkState::Unreadable:
        // An unreadable preset can still be replaced by the scenario's, so a sync is offered. The
        // device itself has passed the compatibility test above.
        setState(Kep::SyncState::ReadyToSync);
        break;
    }
}

void MappedSpeaker::notifySyncerInSync()
{
    deriveFromAreas();
}

void MappedSpeaker::deriveFromAreas()
{
    setState(areAllAreasInSync() ? Kep::SyncState::InSync : Kep::SyncState::ReadyToSync);
}

void MappedSpeaker::disableSync()
{
    qCDebug(lcMapping) << "disableSync...";
    // The interest is given up while m_syncer still points to the manager it was taken out for.
    m_syncInterest = SyncInterest();
    m_syncer = nullptr;
}

bool MappedSpeaker::setSyncer(AbstractSyncManager *syncer)
{
    // A manager of another type, or null, leaves m_syncer null and the binding is refused.
    m_syncer = qobject_cast<SyncManagerSpeaker *>(syncer);
    if (!m_syncer)
        return false;
    m_syncInterest = SyncInterest({AbstractSyncManager::ActivePreset}, m_syncer);
    return true;
}

} // namespace Qel

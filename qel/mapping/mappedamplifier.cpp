/*
 * Compares and synchronises four areas of an amplifier with its device: name, preset, input and
 * gain. The area checks decide what needs writing, and sync and syncPresetUpInternal string the
 * writes together under m_syncing, which keeps them from being taken for outside changes. Preset
 * changes that meet a busy link are marked in m_relevantChangesPending. onSyncerStateChanged
 * writes them later and moves the state on, so a sync may end well after the method that began it
 * has returned.
 */
#include "qel/mapping/mappedamplifier.h"

#include "qel/logging.h"
#include "qel/preset/designcomparison.h"
#include "qel/preset/deviceinputs.h"
#include "qel/preset/devicemastergain.h"
#include "qel/preset/pup.h"
#include "qel/project/dbmanager.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/projectdefaults.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/sync/syncmanageramp.h"
#include "zan/common/exception.h"
#include "zan/common/userinputtype.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"

#include <QScopedValueRollback>

#include <cmath>

namespace Qel {

namespace {

using Link = AbstractSyncManager::LinkState;
using State = Kep::SyncState;

// Gains of -6.0 and -6.0004 dB count as equal, -6.0 and -6.002 dB do not.
constexpr double GainToleranceDb = 0.001;

// Built on first use, so it does not depend on the order in which static objects are initialised.
const Zan::TIAddr &basePresetIdxAddr()
{
    static const Zan::TIAddr addr{Zan::Tags::DeviceTag, Zan::Tags::BaseTag, Zan::Tags::PresetIdxTag};
    return addr;
}

} // namespace

MappedAmplifier::MappedAmplifier(AmplifierObject *amplifier, DeviceMapper *mapper)
    : MirroredMappedDevice(amplifier, mapper), m_amplifier(amplifier)
{
}

MappedAmplifier::~MappedAmplifier() = default;

AmplifierObject *MappedAmplifier::databaseAmp() const
{
    return m_amplifier;
}

bool MappedAmplifier::isLinkInSync() const
{
    return m_syncer && m_syncer->currentLinkState() == Link::InSync;
}

double MappedAmplifier::deviceGainDb() const
{
    const Zan::DPreset *preset = databasePreset();
    return gainAndMuteForDevice(physicalDevice(), preset ? preset->presetDescription() : nullptr).second;
}

// A bound device answers for itself, otherwise the demo device table of the amplifier's definition
// does. The list is empty when neither is there.
QVector<Zan::UserInputType> MappedAmplifier::availableInputTypes() const
{
    if (const Zan::Device *device = physicalDevice())
        return availableInputIds(device->deviceData());
    const DbManager *definition = m_amplifier ? m_amplifier->dspDefinition() : nullptr;
    const DemoDeviceSingletonTable *demoDevice = definition ? definition->demoDeviceTable() : nullptr;
    return demoDevice ? availableUserInputTypes(*demoDevice) : QVector<Zan::UserInputType>();
}

// Without a device no area is in sync, nor is an unknown area number. False therefore does not
// prove that there is something to copy, and the methods that write to the application test for
// the device as well.
bool MappedAmplifier::isAreaInSync(int area) const
{
    if (!m_amplifier || !physicalDevice())
        return false;
    switch (area) {
    case NameArea:
        return m_amplifier->name() == physicalDevice()->name();
    case PresetArea:
        return Kep::isIdenticalWithRespectToKep(databasePreset(), physicalPreset());
    case InputArea:
        return m_amplifier->dspUserInput() == activeInputIdForDevice(physicalDevice());
    case GainArea:
        return std::abs(m_amplifier->dspMasterGain() - deviceGainDb()) < GainToleranceDb;
    }
    return false;
}

// The base preset is chosen before the changes are copied, as they belong on top of it. If that
// choice makes the link busy, the changes are only marked as pending and the state stays Syncing
// until onSyncerStateChanged finishes the job.
void MappedAmplifier::sync(Kep::SyncDirection name, Kep::SyncDirection preset, Kep::SyncDirection input,
                           Kep::SyncDirection gain)
{
    if (!m_amplifier || !m_syncer)
        return;
    // Puts the former value back on every way out, so a nested call does not clear the flag of an
    // outer one.
    const QScopedValueRollback<bool> guard(m_syncing, true);
    setState(State::Syncing);
    const auto toDevice = [](Kep::SyncDirection d) { return d == Kep::SyncDirection::ToDevice; };
    toDevice(name) ? syncNameToDevice() : syncNameToApplication();
    if (toDevice(preset)) {
        syncBasePresetToDevice();
        syncAllRelevantPresetChangesToDevice();
    } else {
        syncPresetToApplication();
    }
    toDevice(input) ? syncInputToDevice() : syncInputToApplication();
    toDevice(gain) ? syncGainToDevice() : syncGainToApplication();
    if (isLinkInSync() && !m_relevantChangesPending)
        setState(State::InSync);
}

void MappedAmplifier::syncInputToDevice()
{
    if (m_syncer && !isAreaInSync(InputArea))
        m_syncer->submitUserInput(Zan::UserInputType(m_amplifier->dspUserInput()));
}

void MappedAmplifier::syncInputToApplication()
{
    if (m_amplifier && physicalDevice() && !isAreaInSync(InputArea))
        m_amplifier->set(DspField::UserInput, uint(activeInputIdForDevice(physicalDevice())));
}

void MappedAmplifier::syncGainToDevice()
{
    // The gain alone is synchronised: the mute the manager holds stays.
    if (m_syncer && !isAreaInSync(GainArea))
        m_syncer->submitMasterGainMute(m_amplifier->dspMasterGain(), m_syncer->mute());
}

void MappedAmplifier::syncGainToApplication()
{
    if (m_amplifier && physicalDevice() && !isAreaInSync(GainArea))
        m_amplifier->set(DspField::MasterGain, deviceGainDb());
}

void MappedAmplifier::syncPresetToApplication()
{
    Zan::DPreset *devicePreset = physicalPreset();
    if (devicePreset && databasePreset() && !isAreaInSync(PresetArea))
        databasePreset()->copyStateFrom(devicePreset, true);
}

void MappedAmplifier::syncBasePresetToDevice()
{
    Zan::PresetListSyncer *pls = physicalPls();
    if (!m_syncer || !pls || !databasePreset())
        return;
    const int position = pls->presetList().position(Pup::basePresetIndex(databasePreset()));
    // A negative position means the device's list lacks the base preset; nothing is sent then, nor
    // when the position is already the active one.
    if (position >= 0 && position != pls->activeBasePresetPosition())
        m_syncer->selectPresetByPos(position);
}

void MappedAmplifier::syncAllRelevantPresetChangesToDevice()
{
    // While the link is busy the changes are only marked; a later report of the sync manager, in
    // state Syncing or InSync, writes them.
    if (!isLinkInSync()) {
        m_relevantChangesPending = true;
        return;
    }
    syncAllRelevantPresetChangesToDeviceNow();
}

void MappedAmplifier::syncAllRelevantPresetChangesToDeviceNow()
{
    if (!m_syncer)
        return;
    // The changes go into the device preset object first, and the sync manager is asked to send it
    // only when something was copied.
    if (Kep::copyRelevantChanges(databasePreset(), physicalPreset()))
        m_syncer->resyncPresetToDevice();
    m_relevantChangesPending = false;
    // Under m_syncing the caller settles the state itself.
    if (isLinkInSync() && !m_syncing)
        setState(State::InSync);
}

void MappedAmplifier::syncPresetUpInternal()
{
    if (!m_syncer)
        return;
    const QScopedValueRollback<bool> guard(m_syncing, true);
    setState(State::Syncing);
    syncBasePresetToDevice();
    syncAllRelevantPresetChangesToDevice();
    setStateToInSyncIfDone();
}

bool MappedAmplifier::isPhysicalPresetCompatToInstalledDdd() const
{
    const Zan::DPreset *devicePreset = physicalPreset();
    if (!devicePreset || !m_amplifier)
        return false;
    // Makes the amplifier's own base preset for the index the device preset uses and compares the
    // structures; an empty result means no differences. If no base can be made for the index, the
    // preset counts as incompatible.
    const std::unique_ptr<Zan::DPreset> base = m_amplifier->makeBaseForIndex(Pup::basePresetIndex(devicePreset));
    return base && Pup::verifyStructureCompatible(devicePreset, base.get()).isEmpty();
}

void MappedAmplifier::checkAndUpdateSyncState()
{
    // Structure goes first: an incompatible preset gives Inconsistent even if the areas agree.
    if (!isPhysicalPresetCompatToInstalledDdd())
        setState(State::Inconsistent);
    else
        setState(areAllAreasInSync() ? State::InSync : State::ReadyToSync);
}

void MappedAmplifier::notifySyncerInSync()
{
    checkAndUpdateSyncState();
}

void MappedAmplifier::setStateToInSyncIfDone()
{
    if (isLinkInSync() && !m_relevantChangesPending)
        setState(State::InSync);
}

void MappedAmplifier::onSyncerStateChanged()
{
    // Reports that arrive during this object's own writes are ignored; the writing method sets the
    // state when it is done.
    if (m_syncing || !m_amplifier || !m_syncer)
        return;
    const Link link = m_syncer->currentLinkState();
    qCDebug(lcMapping) << "Syncer state changed to" << int(link) << "while we're" << int(state());
    // The two groups differ once the link is in sync. From FetchingState the areas are compared,
    // which may give ReadyToSync. From Syncing nothing is compared: pending changes go out first,
    // or else the state becomes InSync.
    switch (state()) {
    case State::Inconsistent:
    case State::FetchingState:
    case State::ReadyToSync:
    case State::SyncLost:
        if (link == Link::OutOfSync)
            setState(State::SyncLost);
        else if (link == Link::Syncing)
            setState(State::FetchingState);
        else
            checkAndUpdateSyncState();
        break;
    case State::Syncing:
    case State::InSync:
        if (link == Link::OutOfSync)
            setState(State::SyncLost);
        else if (link == Link::Syncing)
            setState(State::Syncing);
        else if (m_relevantChangesPending)
            writePendingChangesOfTheSync();
        else
            setState(State::InSync);
        break;
    case State::Unmapped:
    case State::Offline:
        break;
    }
}

void MappedAmplifier::writePendingChangesOfTheSync()
{
    // Part of the sync that left them pending: copying them into the device preset makes the live
    // syncer report the links out of sync until the preset write starts, which must not end the sync.
    {
        const QScopedValueRollback<bool> guard(m_syncing, true);
        syncAllRelevantPresetChangesToDeviceNow();
    }
    // The call above leaves the state alone while m_syncing is set, so it is settled here, after
    // the guard has gone.
    setStateToInSyncIfDone();
}

void MappedAmplifier::onPhDevDataChanged()
{
    // During a sync each area has its own direction; taking over device data now could overwrite
    // an area on its way to the device.
    if (m_syncing || !isMirroring())
        return;
    syncNameToApplication();
    syncInputToApplication();
    syncGainToApplication();
}

void MappedAmplifier::onPhDevActivePresetChanged()
{
    if (!isMirroring() || !m_amplifier)
        return;
    const Zan::PresetListSyncer *pls = physicalPls();
    // Without a known active base preset the amplifier keeps the one it has.
    if (pls && pls->activeBasePreset())
        m_amplifier->setActiveBasePreset(*pls->activeBasePreset());
    else
        qCCritical(lcMapping).noquote() << (physicalDevice() ? physicalDevice()->name() : QString()) << "has no active BPI";
}

void MappedAmplifier::syncDbDevChangeToPh(const QString &key)
{
    // A sync towards the application sets fields of the object; the check keeps such a change from
    // going back to the device.
    if (m_syncing || !isMirroring())
        return;
    if (key == QLatin1String("name"))
        syncNameToDevice();
    else if (key == DspField::UserInput)
        syncInputToDevice();
    else if (key == DspField::MasterGain)
        syncGainToDevice();
}

// The base preset is chosen on the device by its list position, not copied.
void MappedAmplifier::mirrorToDevice(const Zan::TIAddr &address)
{
    // Only this exact address is special; the base class mirrors the others.
    if (address == basePresetIdxAddr())
        syncBasePresetToDevice();
    else
        MirroredMappedDevice::mirrorToDevice(address);
}

} // namespace Qel

// DeviceSyncer's bookkeeping: its devices, the value state per device and in total, conflicts between
// the devices' values, how complete the definition is, and whether anything is under way.

#include "qel/cuscon/devicesyncer_p.h"

#include "qel/cuscon/cusconhelpers.h"
#include "qel/logging.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/deviceresourcestate.h"
#include "zan/devices/device.h"
#include "zan/devices/devicerequest.h"

#include <QMetaEnum>

#include <algorithm>

namespace Qel::Cus {

namespace {

// Per-device value states are folded into one total, and a change of that total runs waiting
// callbacks, releases deferred edits and is announced with stateChanged(false). The definition
// state is worked out anew from erases, consistency, online devices and data sources, and
// announced with stateChanged(true). Device signals connected in addDevice drive both. Members
// that change a table or queue do so first and have the states judged afterwards, because the
// calculations read those tables directly.
const char *stateName(ValueState state)
{
    return QMetaEnum::fromType<ValueState>().valueToKey(int(state));
}

} // namespace

std::vector<Zan::Device *> DeviceSyncerPrivate::onlineDevices() const
{
    std::vector<Zan::Device *> online;
    for (Zan::Device *device : m_devices)
        if (device->isOnline())
            online.push_back(device);
    return online;
}

int DeviceSyncerPrivate::nDevicesOnline() const
{
    return int(onlineDevices().size());
}

bool DeviceSyncerPrivate::isDefintionCompleteOnDevice(const Zan::Device *device) const
{
    return m_definition.isCompleteForDevice(device->uniqueId());
}

// Returns null when none of the held devices has the id, which callers have to check for.
Zan::Device *DeviceSyncerPrivate::deviceForUid(Zan::DeviceUniqueId uid) const
{
    for (Zan::Device *device : m_devices)
        if (device->uniqueId() == uid)
            return device;
    return nullptr;
}

ValueState DeviceSyncerPrivate::valueStateForDevice(const Zan::Device *device) const
{
    // A device without an entry counts as OutOfSync, so a newly added one needs no initial record.
    return m_valueStates.value(device, ValueState::OutOfSync);
}

SyncLossReason DeviceSyncerPrivate::syncLossReason() const
{
    // One unreadable device outweighs other reasons; with no reason recorded at all the answer is
    // Unknown.
    for (SyncLossReason reason : m_syncLossReasons)
        if (reason == SyncLossReason::UnreadableFormat)
            return reason;
    return SyncLossReason::Unknown;
}

void DeviceSyncerPrivate::setValueStateForDevice(ValueState state, const Zan::Device *device)
{
    auto it = m_valueStates.find(device);
    // Starting from OutOfSync means that setting OutOfSync on an unrecorded device is no change
    // and emits nothing.
    if (it == m_valueStates.end())
        it = m_valueStates.insert(device, ValueState::OutOfSync);
    // The name is asked for only while the device is still in m_devices; otherwise the pointer may
    // no longer be valid and "?" is logged.
    qCDebug(lcCusCon).noquote() << m_definition.technicalName() << ": setting state" << stateName(state) << "on"
                                << (m_devices.contains(const_cast<Zan::Device *>(device)) ? device->technicalName()
                                                                                         : QStringLiteral("?"))
                                << "(was" << stateName(it.value()) << ")";
    if (it.value() == state)
        return;
    // Written first, as the total is calculated from this table. The iterator must not be used
    // after the next call, whose callbacks may alter the hash.
    it.value() = state;
    updateValueStateTotal();
    emit q->valueStateChangedForDevice(device);
}

// The least settled online device decides: InSync, CmdsQueued and Syncing together give Syncing,
// and a single OutOfSync gives OutOfSync whatever the others say. Offline devices have no say.
// Conflicts are looked for only once all online devices have settled, so m_conflicts is refreshed
// as a side effect of this call.
ValueState DeviceSyncerPrivate::calcValueStateTotal()
{
    const std::vector<Zan::Device *> online = onlineDevices();
    // Nothing can be in sync with no device to be in sync with.
    if (online.empty()) {
        m_conflicts.clear();
        return ValueState::OutOfSync;
    }
    bool syncing = false;
    bool queued = false;
    for (const Zan::Device *device : online) {
        switch (valueStateForDevice(device)) {
        case ValueState::OutOfSync: return ValueState::OutOfSync;
        case ValueState::Syncing: syncing = true; break;
        case ValueState::CmdsQueued: queued = true; break;
        default: break;
        }
    }
    if (syncing)
        return ValueState::Syncing;
    if (queued)
        return ValueState::CmdsQueued;
    return scanForConflicts() ? ValueState::InSyncConflict : ValueState::InSync;
}

void DeviceSyncerPrivate::updateValueStateTotal()
{
    const ValueState total = calcValueStateTotal();
    if (total == m_valueStateTotal)
        return;
    // Stored before the callbacks run, since they may call afterSyncAttempt, which decides by this
    // member.
    m_valueStateTotal = total;
    // OutOfSync counts as an outcome too: callbacks wait for an attempt to end, not for it to
    // succeed.
    if (total != ValueState::Syncing && total != ValueState::CmdsQueued)
        executeCallbacks();
    if (total == ValueState::InSync || total == ValueState::InSyncConflict)
        releaseDeferredEdits();
    emit q->stateChanged(false);
}

bool DeviceSyncerPrivate::scanForConflicts()
{
    m_conflicts.clear();
    const int n = m_values.ctlValues.size();
    for (Zan::Device *device : onlineDevices()) {
        const Zan::CusConValues onDevice = m_valuesOnDevice.value(device);
        if (onDevice.isBypass != m_values.isBypass)
            m_conflicts.insert(SpecialPosBypass);
        // Without equal lengths the positions cannot be paired, so all of them are marked. A
        // device with no stored values yields an empty list and lands here unless the controller's
        // own list is empty too.
        if (onDevice.ctlValues.size() != n) {
            qCWarning(lcCusCon) << "CusConValue size mismatch:" << onDevice.ctlValues.size() << "<->" << n;
            for (int pos = 0; pos < n; ++pos)
                m_conflicts.insert(pos);
            break;
        }
        for (int pos = 0; pos < n; ++pos) {
            const Zan::CusConValue &local = m_values.ctlValues.at(pos);
            // Types that isValueCmdType turns down are left out of the comparison, so differing
            // values there are no conflict.
            if (!isValueCmdType(local.type))
                continue;
            const Zan::CusConValue &there = onDevice.ctlValues.at(pos);
            if (local == there)
                continue;
            qCDebug(lcCusCon).noquote() << "dev" << device->technicalName() << "has conflict:"
                                        << cusConValueToDisplayString(local) << "vs"
                                        << cusConValueToDisplayString(there);
            m_conflicts.insert(pos);
        }
    }
    return !m_conflicts.isEmpty();
}

void DeviceSyncerPrivate::perhapsEmitBusyStateChange()
{
    // Deferred edits and erases waiting for an offline device do not count as busy. The flag is
    // not tracked automatically: code that fills or empties one of these queues has to call this
    // afterwards.
    const bool busy = !m_dirtyPoss.isEmpty() || !m_definitionReads.isEmpty() || !m_valueReads.isEmpty()
                      || !m_valueCmds.isEmpty() || !m_erases.isEmpty();
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit q->busyStateChanged();
}

void DeviceSyncerPrivate::executeCallbacks()
{
    // Each callback leaves the list before it is called, so it cannot run twice if it leads back
    // here. One that is added meanwhile is still run by this loop.
    while (!m_callbacks.isEmpty())
        m_callbacks.takeFirst()();
}

// The first matching condition wins, so the order is the ranking: an erase under way hides an
// inconsistent definition, and that hides missing devices. With two devices involved, one data
// source gives CtlsComplete; two sources with one of two devices online give PartiallyOffline.
DefinitionState DeviceSyncerPrivate::calcDefinitionState() const
{
    if (m_definitionState == DefinitionState::Erased)
        return DefinitionState::Erased;
    if (!m_erases.isEmpty() || !m_pendingErases.isEmpty())
        return DefinitionState::BeingErased;
    if (!m_definition.isConsistent)
        return DefinitionState::Inconsistent;
    const int nOnline = nDevicesOnline();
    if (nOnline == 0)
        return DefinitionState::Offline;
    if (m_definition.controls.empty())
        return DefinitionState::Empty;
    if (int(m_definition.dataSources.size()) != m_definition.nDevicesInvolved)
        return DefinitionState::CtlsComplete;
    return nOnline == m_devices.size() ? DefinitionState::Complete : DefinitionState::PartiallyOffline;
}

void DeviceSyncerPrivate::updateDefinitionState()
{
    const DefinitionState state = calcDefinitionState();
    if (state == m_definitionState)
        return;
    m_definitionState = state;
    emit q->stateChanged(true);
}

void DeviceSyncerPrivate::perhapsEmitOverflowStateChange()
{
    // Resource changes are passed on only while the definition is Complete and are dropped in
    // every other state.
    if (m_definitionState == DefinitionState::Complete)
        emit q->overflowStateChanged();
}

QSet<Zan::Device *> DeviceSyncerPrivate::devicesWithOverflowForControl(int pos) const
{
    // at() throws for a position outside the controls, so pos must be valid.
    const Zan::CusConCtlDefinition &control = m_definition.controls.at(std::size_t(pos));
    QSet<Zan::Device *> result;
    // Neither type is checked against a device resource below, so the device lookup is spared.
    if (control.type == Zan::CusConCtlType::Mute || control.type == Zan::CusConCtlType::LevelMeter)
        return result;
    for (const Zan::CusConConnection &connection : control.connections) {
        Zan::Device *device = deviceForUid(connection.deviceUniqueId);
        if (!device) {
            qCWarning(lcCusCon).noquote() << "Device unique id"
                                          << QStringLiteral("0x%1").arg(connection.deviceUniqueId.value(), 0, 16)
                                          << "cannot be identified";
            // One device that cannot be resolved does not keep the remaining connections from
            // being checked.
            continue;
        }
        const DeviceResourceState *resources =
            m_deviceManager ? m_deviceManager->resourceStateForDevice(device) : nullptr;
        if (!resources) {
            qCWarning(lcCusCon).noquote() << "Resource state for device" << device->technicalName()
                                          << "cannot be identified";
            continue;
        }
        bool overflow = false;
        switch (control.type) {
        case Zan::CusConCtlType::Gain: overflow = resources->hasGainOverflow(connection.address); break;
        case Zan::CusConCtlType::Delay: overflow = resources->hasDelayOverflow(connection.address); break;
        case Zan::CusConCtlType::EqParametric: overflow = resources->hasBiquadConflict(connection.address); break;
        default: break;
        }
        if (overflow)
            result.insert(device);
    }
    return result;
}

void DeviceSyncerPrivate::addDevice(Zan::Device *device)
{
    // Adding a known device again must not connect its signals a second time, or each change would
    // be handled twice; it only causes a new definition read.
    if (!m_devices.contains(device)) {
        m_devices.insert(device);
        QObject::connect(device, &Zan::Device::onlineStateChanged, q,
                         [this](Zan::Device *changed) { onDeviceOnlineStateChanged(changed); });
        QObject::connect(device, &QObject::destroyed, q, [this](QObject *gone) { forgetDevice(gone); });
        DeviceResourceState *resources = m_deviceManager ? m_deviceManager->resourceStateForDevice(device) : nullptr;
        if (resources)
            QObject::connect(resources, &DeviceResourceState::changed, q, [this] { perhapsEmitOverflowStateChange(); });
        // The newcomer has no recorded state, so if it is online the total drops to OutOfSync
        // before the device is announced.
        updateValueStateTotal();
        emit q->deviceDiscovered(device);
    }
    readDefinition(device);
}

void DeviceSyncerPrivate::onDeviceOnlineStateChanged(Zan::Device *device)
{
    if (m_pendingErases.contains(device) && device->isOnline()) {
        // Taken off the waiting list before the request goes out: from here on m_erases stands for
        // this device.
        m_pendingErases.remove(device);
        eraseOnDevice(device);
        return;
    }
    // Must come first, as the condition below reads m_definitionState. Values are not fetched
    // again from a controller that is being erased.
    updateDefinitionState();
    if (isDefintionCompleteOnDevice(device) && device->isOnline() && m_definitionState != DefinitionState::BeingErased)
        retrieveValuesFromDevice(device);
    // Needed for devices going offline too, because they no longer take part in the total.
    updateValueStateTotal();
}

void DeviceSyncerPrivate::removeDevice(Zan::Device *device)
{
    // Aborting writes value states, so it has to precede dropDevice; afterwards it could bring
    // back an entry for the removed device.
    abortPendingCmds();
    abortDisconnectAndClear(m_valueReads);
    QObject::disconnect(device, nullptr, q, nullptr);
    // Possible only here, where the device still exists and can give its unique id.
    m_definition.removeDevice(device->uniqueId());
    dropDevice(device);
}

void DeviceSyncerPrivate::forgetDevice(QObject *object)
{
    // The device is gone: it is only compared by address, never used.
    const auto found = std::find_if(m_devices.begin(), m_devices.end(),
                                    [object](Zan::Device *d) { return static_cast<QObject *>(d) == object; });
    if (found == m_devices.end())
        return;
    Zan::Device *device = *found;
    for (QList<Zan::DeviceRequest *> *queue : {&m_definitionReads, &m_valueReads, &m_valueCmds, &m_erases}) {
        for (Zan::DeviceRequest *request : *queue) {
            if (request->device())
                continue;
            // Disconnected before abort(), so that no failure handler runs with the captured
            // pointer to the destroyed device.
            QObject::disconnect(request, nullptr, q, nullptr);
            request->abort();
        }
        // Removed only after the loop, which must not have its list changed while it runs.
        queue->erase(std::remove_if(queue->begin(), queue->end(), [](Zan::DeviceRequest *r) { return !r->device(); }),
                     queue->end());
    }
    // The definition keeps its share: a destroyed device cannot be asked for its unique id.
    dropDevice(device);
}

// Also called for a destroyed device, so the pointer may serve only as a key and must not be
// dereferenced. The tables are cleaned before the states are judged. The erase check comes last
// because the dropped device may have been the final one it was waiting for.
void DeviceSyncerPrivate::dropDevice(Zan::Device *device)
{
    disconnectDevicePreset(device);
    m_devices.remove(device);
    m_valueStates.remove(device);
    m_valuesOnDevice.remove(device);
    m_syncLossReasons.remove(device);
    m_pendingErases.remove(device);
    updateDefinitionState();
    updateValueStateTotal();
    perhapsEmitBusyStateChange();
    finishEraseIfOffline();
}

// Empties the queue without running the requests' own handlers, so the states those would set are
// set here. The busy flag is left to the caller.
void DeviceSyncerPrivate::abortDisconnectAndClear(QList<Zan::DeviceRequest *> &queue)
{
    while (!queue.isEmpty()) {
        // Taken out before the state change, whose signals may reach code that looks at the same
        // queue.
        Zan::DeviceRequest *request = queue.takeFirst();
        if (Zan::Device *device = request->device())
            setValueStateForDevice(ValueState::OutOfSync, device);
        QObject::disconnect(request, nullptr, q, nullptr);
        request->abort();
    }
}

} // namespace Qel::Cus

#include "qel/cuscon/devicesyncer.h"

#include "qel/cuscon/cusconhelpers.h"
#include "qel/logging.h"
#include "qel/sync/devicemanager.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/mutestates.h"
#include "qel/sync/deviceresourcestate.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/cuscon/tcusconctlvalueheader.h"
#include "zan/cuscondef/tcusconinfowithname.h"
#include "zan/devices/device.h"
#include "zan/devices/retrievecuscondefinitionrequest.h"
#include "zan/devices/retrievecusconvaluesrequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include <QDebug>
#include <QMetaEnum>
#include <QSettings>
#include <QTimer>

#include <algorithm>

namespace Qel::Cus {

namespace {

constexpr int IdFieldSize = 23;
constexpr quint8 BypassCtlFlag = 0x01;
constexpr quint8 CusConBypassFlag = 0x02;
constexpr quint8 CusConBypassPos = 0xFF;
constexpr quint8 ValueCmdComponent = 0xFF;
const char SabotageSetting[] = "developer/cusConSabotage";

// The 27-byte block of a value command: flags, a zero byte, the id field, position and control type.
QByteArray valueCmdBlock(quint8 flags, const QByteArray &id, quint8 pos, quint8 type)
{
    QByteArray block;
    block.append(char(flags)).append('\0');
    QByteArray idField = id.left(IdFieldSize);
    const int nul = idField.indexOf('\0');
    if (nul >= 0)
        idField.truncate(nul);
    idField.append(QByteArray(IdFieldSize - idField.size(), '\0'));
    block.append(idField).append(char(pos)).append(char(type));
    return block;
}

Zan::SimpleCommandRequest::CommandBuilder valueCmdBuilder(const QByteArray &payload, bool withStatusFlag)
{
    return [payload, withStatusFlag](const Zan::AbstractDeviceCommandFactory *factory) -> QList<Zan::DeviceCommand> {
        const auto *v2 = dynamic_cast<const Zan::V2DeviceCommandFactory *>(factory);
        if (!v2)
            return {};
        Zan::BasicHeader header;
        header.setMsgType(Zan::BasicHeader::MsgCusConValue);
        if (withStatusFlag) {
            header.setFlag(Zan::BasicHeader::EXP, true);
            header.setComponentId(ValueCmdComponent);
        }
        header.addByteArray(payload);
        return {v2->fromBasicHeader(header, QByteArray())};
    };
}

bool isValueCmdType(Zan::CusConCtlType type)
{
    return type == Zan::CusConCtlType::Gain || type == Zan::CusConCtlType::Delay
           || type == Zan::CusConCtlType::EqParametric;
}

Zan::CusConMuteValue muteOf(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<Zan::CusConMuteValue>())
        return value.value<Zan::CusConMuteValue>();
    if (value.userType() == QMetaType::Bool)
        return value.toBool() ? Zan::CusConMuteValue::Muted : Zan::CusConMuteValue::NotMuted;
    return Zan::CusConMuteValue::NotMuted;
}

Zan::CusConMuteValue muteAggregate(const QList<Zan::CusConMuteValue> &values)
{
    bool anyMuted = false;
    bool anyNotMuted = false;
    for (Zan::CusConMuteValue v : values) {
        if (v == Zan::CusConMuteValue::PartiallyMuted)
            return v;
        anyMuted |= v == Zan::CusConMuteValue::Muted;
        anyNotMuted |= v == Zan::CusConMuteValue::NotMuted;
    }
    if (anyMuted && anyNotMuted)
        return Zan::CusConMuteValue::PartiallyMuted;
    if (anyMuted)
        return Zan::CusConMuteValue::Muted;
    if (anyNotMuted)
        return Zan::CusConMuteValue::NotMuted;
    return Zan::CusConMuteValue::NoState;
}

const char *stateName(ValueState state)
{
    return QMetaEnum::fromType<ValueState>().valueToKey(int(state));
}

} // namespace

DeviceSyncer::DeviceSyncer(const Zan::tCusConInfoWithName &info, DeviceManager *deviceManager,
                           const DCRUniversal *dcr, QObject *parent)
    : AbstractCusCon(parent)
    , m_deviceManager(deviceManager)
    , m_dcr(dcr)
    , m_definition(info)
    , m_batchTimer(new QTimer(this))
{
    m_batchTimer->setSingleShot(true);
    m_batchTimer->setInterval(DefaultBatchIntervalMs);
    connect(m_batchTimer, &QTimer::timeout, this, &DeviceSyncer::syncAllDirtyPoss);
}

DeviceSyncer::~DeviceSyncer() = default;

void DeviceSyncer::setBatchIntervalMs(int ms)
{
    m_batchTimer->setInterval(ms);
}

// ---- read access ----

Zan::CusConValues DeviceSyncer::valuesOnDevice(const Zan::Device *device) const
{
    return m_valuesOnDevice.value(device);
}

ValueState DeviceSyncer::valueStateForDevice(const Zan::Device *device) const
{
    return m_valueStates.value(device, ValueState::OutOfSync);
}

SyncLossReason DeviceSyncer::syncLossReason() const
{
    for (SyncLossReason reason : m_syncLossReasons)
        if (reason == SyncLossReason::UnreadableFormat)
            return reason;
    return SyncLossReason::Unknown;
}

std::vector<Zan::Device *> DeviceSyncer::onlineDevices() const
{
    std::vector<Zan::Device *> online;
    for (Zan::Device *device : m_devices)
        if (device->isOnline())
            online.push_back(device);
    return online;
}

int DeviceSyncer::nDevicesOnline() const
{
    return int(onlineDevices().size());
}

bool DeviceSyncer::isDefintionCompleteOnDevice(const Zan::Device *device) const
{
    return m_definition.isCompleteForDevice(device->uniqueId());
}

Zan::Device *DeviceSyncer::deviceForUid(unsigned int uid) const
{
    for (Zan::Device *device : m_devices)
        if (device->uniqueId() == uid)
            return device;
    return nullptr;
}

// ---- states ----

void DeviceSyncer::setValueStateForDevice(ValueState state, const Zan::Device *device)
{
    auto it = m_valueStates.find(device);
    if (it == m_valueStates.end())
        it = m_valueStates.insert(device, ValueState::OutOfSync);
    qCDebug(lcCusCon).noquote() << m_definition.technicalName() << ": setting state" << stateName(state) << "on"
                                << (m_devices.contains(const_cast<Zan::Device *>(device)) ? device->technicalName()
                                                                                         : QStringLiteral("?"))
                                << "(was" << stateName(it.value()) << ")";
    if (it.value() == state)
        return;
    it.value() = state;
    updateValueStateTotal();
    emit valueStateChangedForDevice(device);
}

ValueState DeviceSyncer::calcValueStateTotal()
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

void DeviceSyncer::updateValueStateTotal()
{
    const ValueState total = calcValueStateTotal();
    if (total == m_valueStateTotal)
        return;
    m_valueStateTotal = total;
    if (total != ValueState::Syncing && total != ValueState::CmdsQueued)
        executeCallbacks();
    if (total == ValueState::InSync || total == ValueState::InSyncConflict)
        releaseDeferredEdits();
    emit stateChanged(false);
}

bool DeviceSyncer::scanForConflicts()
{
    m_conflicts.clear();
    const int n = m_values.ctlValues.size();
    for (Zan::Device *device : onlineDevices()) {
        const Zan::CusConValues onDevice = m_valuesOnDevice.value(device);
        if (onDevice.isBypass != m_values.isBypass)
            m_conflicts.insert(SpecialPosBypass);
        if (onDevice.ctlValues.size() != n) {
            qCWarning(lcCusCon) << "CusConValue size mismatch:" << onDevice.ctlValues.size() << "<->" << n;
            for (int pos = 0; pos < n; ++pos)
                m_conflicts.insert(pos);
            break;
        }
        for (int pos = 0; pos < n; ++pos) {
            const Zan::CusConValue &local = m_values.ctlValues.at(pos);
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

void DeviceSyncer::perhapsEmitBusyStateChange()
{
    const bool busy = !m_dirtyPoss.isEmpty() || !m_definitionReads.isEmpty() || !m_valueReads.isEmpty()
                      || !m_valueCmds.isEmpty() || !m_erases.isEmpty();
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyStateChanged();
}

void DeviceSyncer::executeCallbacks()
{
    while (!m_callbacks.isEmpty())
        m_callbacks.takeFirst()();
}

DefinitionState DeviceSyncer::calcDefinitionState() const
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

void DeviceSyncer::updateDefinitionState()
{
    const DefinitionState state = calcDefinitionState();
    if (state == m_definitionState)
        return;
    m_definitionState = state;
    emit stateChanged(true);
}

void DeviceSyncer::perhapsEmitOverflowStateChange()
{
    if (m_definitionState == DefinitionState::Complete)
        emit overflowStateChanged();
}

QSet<Zan::Device *> DeviceSyncer::devicesWithOverflowForControl(int pos) const
{
    const Zan::CusConCtlDefinition &control = m_definition.controls.at(std::size_t(pos));
    QSet<Zan::Device *> result;
    if (control.type == Zan::CusConCtlType::Mute || control.type == Zan::CusConCtlType::LevelMeter)
        return result;
    for (const Zan::CusConConnection &connection : control.connections) {
        Zan::Device *device = deviceForUid(connection.deviceUniqueId);
        if (!device) {
            qCWarning(lcCusCon).noquote() << "Device unique id"
                                          << QStringLiteral("0x%1").arg(connection.deviceUniqueId, 0, 16)
                                          << "cannot be identified";
            continue;
        }
        const DeviceResourceState *resources = m_deviceManager ? m_deviceManager->resourceStateForDevice(device) : nullptr;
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

// ---- reading values ----

void DeviceSyncer::triggerValueReload()
{
    qCDebug(lcCusCon).noquote() << "triggerValueReload on" << m_definition.technicalName();
    m_values.isBypass = false;
    m_values.ctlValues.clear();
    // Edits on the values being replaced are void.
    m_deferredPoss.clear();
    for (Zan::Device *device : m_devices)
        if (isDefintionCompleteOnDevice(device))
            retrieveValuesFromDevice(device);
}

void DeviceSyncer::retrieveValuesFromDevice(Zan::Device *device)
{
    auto *request = new Zan::RetrieveCusConValuesRequest(m_definition.id(), device);
    connect(request, &Zan::AbstractRequest::finished, this,
            [this, device, request] { onValuesRead(device, request->result(), request); });
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, device, request](Zan::AbstractRequest::FailureReason reason) {
                onValuesReadFailed(device, reason, request);
            });
    m_valueReads.append(request);
    setValueStateForDevice(ValueState::Syncing, device);
    perhapsEmitBusyStateChange();
    request->send();
}

void DeviceSyncer::onValuesRead(Zan::Device *device, const Zan::CusConValues &values, Zan::DeviceRequest *request)
{
    m_valueReads.removeOne(request);
    m_syncLossReasons.remove(device);
    updateValuesForDevice(values, device);
    perhapsEmitBusyStateChange();
    setValueStateForDevice(ValueState::InSync, device);
    emit valuesChangedOnDevice({m_definition.id(), SpecialPosBypass}, device);
}

void DeviceSyncer::onValuesReadFailed(Zan::Device *device, Zan::AbstractRequest::FailureReason reason,
                                      Zan::DeviceRequest *request)
{
    m_valueReads.removeOne(request);
    qCWarning(lcCusCon).noquote() << "Zan::RetrieveCusConValuesRequest to" << device->technicalName() << "failed:"
                                  << Zan::AbstractRequest::reasonToString(reason);
    m_syncLossReasons.insert(device, reason == Zan::AbstractRequest::ProcessingError ? SyncLossReason::UnreadableFormat
                                                                                     : SyncLossReason::Unknown);
    perhapsEmitBusyStateChange();
    setValueStateForDevice(ValueState::OutOfSync, device);
}

void DeviceSyncer::updateValuesForDevice(Zan::CusConValues values, const Zan::Device *device)
{
    const bool hasMutes = m_definition.containsAbsControls();
    if (hasMutes)
        patchAbsValuesFromPreset(values, device);
    m_valuesOnDevice.insert(device, values);
    if (m_values.ctlValues.isEmpty()) {
        // Edits on the values now replaced are void.
        m_deferredPoss.clear();
        m_values = values;
        emit valuesLoaded();
    } else if (hasMutes) {
        updateScheduledAbsValues();
    }
}

void DeviceSyncer::registerInterest()
{
    if (m_interest++ == 0 && m_valueStateTotal == ValueState::OutOfSync)
        triggerValueReload();
}

void DeviceSyncer::unregisterInterest()
{
    --m_interest;
}

void DeviceSyncer::updateSyncLevel()
{
    if (m_interest > 0 && m_valueStateTotal == ValueState::OutOfSync)
        triggerValueReload();
}

void DeviceSyncer::afterSyncAttempt(std::function<void()> callback)
{
    switch (m_valueStateTotal) {
    case ValueState::OutOfSync:
        if (nDevicesOnline() == 0) {
            callback();
            return;
        }
        m_callbacks.append(std::move(callback));
        triggerValueReload();
        return;
    case ValueState::Syncing:
    case ValueState::CmdsQueued:
        m_callbacks.append(std::move(callback));
        return;
    default:
        callback();
    }
}

// ---- devices and definition ----

void DeviceSyncer::addDevice(Zan::Device *device)
{
    if (!m_devices.contains(device)) {
        m_devices.insert(device);
        connect(device, &Zan::Device::onlineStateChanged, this, &DeviceSyncer::onDeviceOnlineStateChanged);
        connect(device, &QObject::destroyed, this, &DeviceSyncer::forgetDevice);
        if (DeviceResourceState *resources = m_deviceManager ? m_deviceManager->resourceStateForDevice(device) : nullptr)
            connect(resources, &DeviceResourceState::changed, this, &DeviceSyncer::perhapsEmitOverflowStateChange);
        updateValueStateTotal();
        emit deviceDiscovered(device);
    }
    auto *request = new Zan::RetrieveCusConDefinitionRequest(m_definition.id(), device);
    connect(request, &Zan::AbstractRequest::finished, this,
            [this, device, request] { onDefinitionRead(device, request->result(), request); });
    connect(request, &Zan::AbstractRequest::failed, this, [this, request](Zan::AbstractRequest::FailureReason reason) {
        qCWarning(lcCusCon).noquote() << "RetrieveControllerDefinitionRequest failed:"
                                      << Zan::AbstractRequest::reasonToString(reason);
        m_definitionReads.removeOne(request);
        perhapsEmitBusyStateChange();
    });
    m_definitionReads.append(request);
    perhapsEmitBusyStateChange();
    request->send();
}

void DeviceSyncer::onDefinitionRead(Zan::Device *device, const QByteArray &share, Zan::DeviceRequest *request)
{
    try {
        const Zan::BinaryConverter *converter = device->binaryConverter();
        if (!converter)
            throw Zan::Exception(QStringLiteral("no binary converter"));
        m_definition.readBackFromDevice(device->uniqueId(), share, *converter);
    } catch (const Zan::Exception &e) {
        qCWarning(lcCusCon).noquote() << "Failed reading CusCon definition from" << device->technicalName() << ":"
                                      << e.what();
    }
    emit deviceAddedToDefinition(device);
    updateDefinitionState();
    m_definitionReads.removeOne(request);
    perhapsEmitBusyStateChange();
    if (m_definition.containsAbsControls())
        connectDevicePreset(device);
    if (m_interest > 0)
        retrieveValuesFromDevice(device);
}

void DeviceSyncer::onDeviceOnlineStateChanged(Zan::Device *device)
{
    if (m_pendingErases.contains(device) && device->isOnline()) {
        m_pendingErases.remove(device);
        eraseOnDevice(device);
        return;
    }
    updateDefinitionState();
    if (isDefintionCompleteOnDevice(device) && device->isOnline() && m_definitionState != DefinitionState::BeingErased)
        retrieveValuesFromDevice(device);
    updateValueStateTotal();
}

void DeviceSyncer::removeDevice(Zan::Device *device)
{
    abortPendingCmds();
    abortDisconnectAndClear(m_valueReads);
    disconnect(device, nullptr, this, nullptr);
    disconnectDevicePreset(device);
    m_devices.remove(device);
    m_valueStates.remove(device);
    m_valuesOnDevice.remove(device);
    m_syncLossReasons.remove(device);
    m_pendingErases.remove(device);
    m_definition.removeDevice(device->uniqueId());
    updateDefinitionState();
    updateValueStateTotal();
    perhapsEmitBusyStateChange();
    finishEraseIfOffline();
}

void DeviceSyncer::forgetDevice(QObject *object)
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
            disconnect(request, nullptr, this, nullptr);
            request->abort();
        }
        queue->erase(std::remove_if(queue->begin(), queue->end(), [](Zan::DeviceRequest *r) { return !r->device(); }),
                     queue->end());
    }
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

void DeviceSyncer::abortDisconnectAndClear(QList<Zan::DeviceRequest *> &queue)
{
    while (!queue.isEmpty()) {
        Zan::DeviceRequest *request = queue.takeFirst();
        if (Zan::Device *device = request->device())
            setValueStateForDevice(ValueState::OutOfSync, device);
        disconnect(request, nullptr, this, nullptr);
        request->abort();
    }
}

bool DeviceSyncer::triggerErase()
{
    qCDebug(lcCusCon).noquote() << "Erasing CusCon" << m_definition.technicalName() << "...";
    m_eraseTriggered = true;
    abortPendingCmds();
    abortDisconnectAndClear(m_valueReads);
    const QSet<Zan::Device *> devices = m_devices;
    for (Zan::Device *device : devices)
        if (!eraseOnDevice(device))
            m_pendingErases.insert(device);
    updateDefinitionState();
    return finishEraseIfOffline();
}

Zan::SimpleCommandRequest *DeviceSyncer::eraseOnDevice(Zan::Device *device)
{
    if (!device->isOnline()) {
        qCDebug(lcCusCon).noquote() << "Can't erase CusCon on" << device->technicalName() << "as it is offline";
        return nullptr;
    }
    const QByteArray id = m_definition.id();
    auto *request = new Zan::SimpleCommandRequest(device, [id](const Zan::AbstractDeviceCommandFactory *factory) {
        return QList<Zan::DeviceCommand>{factory->eraseCusConCmd(id)};
    });
    connect(request, &Zan::AbstractRequest::finished, this, [this, device, request] { onEraseFinished(device, request); });
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, device, request](Zan::AbstractRequest::FailureReason reason) {
                onEraseFailed(device, reason, request);
            });
    m_erases.append(request);
    perhapsEmitBusyStateChange();
    updateDefinitionState();
    request->send();
    return request;
}

void DeviceSyncer::onEraseFinished(Zan::Device *device, Zan::DeviceRequest *request)
{
    disconnect(device, nullptr, this, nullptr);
    m_erases.removeOne(request);
    m_devices.remove(device);
    qCDebug(lcCusCon).noquote() << "Erased CusCon" << m_definition.technicalName() << "from" << device->technicalName();
    if (!finishEraseIfOffline()) {
        updateDefinitionState();
        perhapsEmitBusyStateChange();
    }
}

void DeviceSyncer::onEraseFailed(Zan::Device *device, Zan::AbstractRequest::FailureReason reason,
                                 Zan::DeviceRequest *request)
{
    m_erases.removeOne(request);
    qCDebug(lcCusCon).noquote() << "Failed erasing CusCon" << m_definition.technicalName() << "from"
                                << device->technicalName() << ":" << int(reason) << request->error().toString();
    updateDefinitionState();
    perhapsEmitBusyStateChange();
}

bool DeviceSyncer::finishEraseIfOffline()
{
    if (m_definitionState == DefinitionState::Erased)
        return true;
    if (m_eraseTriggered) {
        // Devices that were offline still carry the controller: it is erased when they are.
        if (!m_erases.isEmpty() || !m_pendingErases.isEmpty())
            return false;
    } else if (nDevicesOnline() > 0) {
        return false;
    }
    qCDebug(lcCusCon).noquote() << "CusCon" << m_definition.technicalName() << "is exterminated";
    m_definitionState = DefinitionState::Erased;
    emit stateChanged(true);
    perhapsEmitBusyStateChange();
    deleteLater();
    return true;
}

// ---- value commands ----

bool DeviceSyncer::isMutePosition(int pos) const
{
    return pos >= 0 && pos < m_values.ctlValues.size() && m_values.ctlValues.at(pos).type == Zan::CusConCtlType::Mute;
}

void DeviceSyncer::setValue(int pos, QVariant value)
{
    if (pos < 0 || pos >= m_values.ctlValues.size())
        return;
    m_values.ctlValues[pos].value = value;
    if (m_values.ctlValues.at(pos).type != Zan::CusConCtlType::Mute) {
        enqueueCmdsIfNeeded(pos);
        return;
    }
    // Devices without preset access take the mute by value command. Queued before the presets are written,
    // so that the mute derived from them while they change does not replace the edit.
    const bool anyWithoutPreset = std::any_of(m_devices.begin(), m_devices.end(),
                                              [this](const Zan::Device *d) { return !presetForDevice(d); });
    if (anyWithoutPreset)
        enqueueCmdsIfNeeded(pos);
    patchValueOnPreset(pos);
}

void DeviceSyncer::setBypassCtl(int pos, bool bypass)
{
    if (pos < 0 || pos >= m_values.ctlValues.size() || m_values.ctlValues.at(pos).isBypass == bypass)
        return;
    m_values.ctlValues[pos].isBypass = bypass;
    enqueueCmdsIfNeeded(pos);
}

void DeviceSyncer::setBypassCusCon(bool bypass)
{
    if (m_values.isBypass == bypass)
        return;
    m_values.isBypass = bypass;
    enqueueCmdsIfNeeded(SpecialPosBypass);
}

void DeviceSyncer::enqueueCmdsIfNeeded(int pos)
{
    if (m_valueStateTotal < ValueState::InSync) {
        // Kept and sent once the values are in sync again.
        if (!m_deferredPoss.contains(pos))
            m_deferredPoss.append(pos);
        return;
    }
    qCDebug(lcCusCon).noquote() << "ctl #" << pos << "changed on" << m_definition.technicalName();
    if (!m_dirtyPoss.contains(pos))
        m_dirtyPoss.append(pos);
    for (Zan::Device *device : m_devices)
        setValueStateForDevice(ValueState::CmdsQueued, device);
    if (!m_batchTimer->isActive())
        m_batchTimer->start();
    perhapsEmitBusyStateChange();
}

void DeviceSyncer::releaseDeferredEdits()
{
    const QList<int> deferred = std::exchange(m_deferredPoss, {});
    for (int pos : deferred)
        if (pos == SpecialPosBypass || pos < m_values.ctlValues.size())
            enqueueCmdsIfNeeded(pos);
}

void DeviceSyncer::syncAllDirtyPoss()
{
    while (!m_dirtyPoss.isEmpty()) {
        const int pos = m_dirtyPoss.takeFirst();
        qCDebug(lcCusCon) << "Sending cmd for ctl #" << pos << "...";
        sendCmds(pos);
    }
    perhapsEmitBusyStateChange();
}

void DeviceSyncer::sendCmds(int pos)
{
    const QSet<Zan::Device *> devices = m_devices;
    for (Zan::Device *device : devices)
        sendCmdToDevice(pos, device);
}

void DeviceSyncer::sendCmdToDevice(int pos, Zan::Device *device)
{
    if (!device->isOnline()) {
        setValueStateForDevice(ValueState::OutOfSync, device);
        return;
    }
    // A mute reaches devices with preset access through their presets, written when the value was set; the
    // preset's live syncer carries it, so no command of ours is left to wait for.
    if (isMutePosition(pos) && presetForDevice(device)) {
        Zan::CusConValues &onDevice = m_valuesOnDevice[device];
        if (pos < onDevice.ctlValues.size() && pos < m_values.ctlValues.size())
            onDevice.ctlValues[pos] = m_values.ctlValues.at(pos);
        if (!anyCmdsQueuedForDevice(device))
            setValueStateForDevice(ValueState::InSync, device);
        return;
    }
    SentCmd sent;
    sent.pos = pos;
    sent.cusConBypass = m_values.isBypass;
    QByteArray payload;
    if (pos == SpecialPosBypass) {
        payload = valueCmdBlock(CusConBypassFlag, m_definition.id(), CusConBypassPos, 0xFF);
        payload.append(char(m_values.isBypass ? 1 : 0));
    } else {
        if (pos >= m_values.ctlValues.size() || pos >= MaxControls)
            return;
        sent.value = m_values.ctlValues.at(pos);
        const Zan::BinaryConverter *converter = device->binaryConverter();
        try {
            if (!converter)
                throw Zan::Exception(QStringLiteral("no binary converter"));
            // The device reports each value behind a one-byte length: refuse what it could not report.
            Zan::tCusConCtlValueHeader::defaultFromCusConValue(sent.value);
            payload = valueCmdBlock(sent.value.isBypass ? BypassCtlFlag : 0, m_definition.id(), quint8(pos),
                                    quint8(sent.value.type))
                      + converter->convertSingleValueToBinary(sent.value);
        } catch (const Zan::Exception &e) {
            qCWarning(lcCusCon).noquote() << "CusCon" << m_definition.technicalName() << "value of ctl #" << pos
                                          << "not sendable to" << device->technicalName() << ":" << e.what();
            setValueStateForDevice(ValueState::OutOfSync, device);
            return;
        }
    }
    auto *request = new Zan::SimpleCommandRequest(device, valueCmdBuilder(payload, true));
    m_valueCmds.append(request);
    connect(request, &Zan::AbstractRequest::finished, this,
            [this, device, sent, request] { onCmdFinished(device, sent, request); });
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, device, request](Zan::AbstractRequest::FailureReason reason) { onCmdFailed(device, reason, request); });
    setValueStateForDevice(ValueState::CmdsQueued, device);
    perhapsEmitBusyStateChange();
    request->send();
}

void DeviceSyncer::onCmdFinished(Zan::Device *device, const SentCmd &sent, Zan::DeviceRequest *request)
{
    m_valueCmds.removeOne(request);
    Zan::CusConValues &onDevice = m_valuesOnDevice[device];
    bool recorded = true;
    if (sent.pos == SpecialPosBypass)
        onDevice.isBypass = sent.cusConBypass;
    else if (sent.pos < onDevice.ctlValues.size())
        onDevice.ctlValues[sent.pos] = sent.value;
    else
        recorded = false; // what the device holds beyond its known values is not known
    const bool othersPending = std::any_of(m_valueCmds.begin(), m_valueCmds.end(),
                                           [device](Zan::DeviceRequest *r) { return r->device() == device; });
    if (!recorded)
        setValueStateForDevice(ValueState::OutOfSync, device);
    else if (m_dirtyPoss.isEmpty() && !othersPending)
        setValueStateForDevice(ValueState::InSync, device);
    // A mute derived from presets meanwhile saw this device's old value: derive it again once every
    // device has what was sent.
    if (recorded && isMutePosition(sent.pos) && !m_presetConnections.isEmpty() && m_valueCmds.isEmpty())
        updateScheduledAbsValues();
    if (m_valueCmds.isEmpty()) {
        perhapsEmitOverflowStateChange();
        perhapsEmitBusyStateChange();
    }
    emit valuesChangedOnDevice({m_definition.id(), sent.pos}, device);
}

void DeviceSyncer::onCmdFailed(Zan::Device *device, Zan::AbstractRequest::FailureReason reason,
                               Zan::DeviceRequest *request)
{
    qCDebug(lcCusCon).noquote() << "CusCon" << m_definition.technicalName() << "cmd to" << device->technicalName()
                                << "FAILED, reason:" << int(reason);
    m_valueCmds.removeOne(request);
    abortPendingCmds();
    setValueStateForDevice(ValueState::OutOfSync, device);
    perhapsEmitBusyStateChange();
}

void DeviceSyncer::abortPendingCmds()
{
    abortDisconnectAndClear(m_valueCmds);
    m_dirtyPoss.clear();
    m_batchTimer->stop();
    perhapsEmitBusyStateChange();
}

bool DeviceSyncer::anyCmdsQueuedForDevice(const Zan::Device *device) const
{
    if (!m_dirtyPoss.isEmpty())
        return true;
    return std::any_of(m_valueCmds.begin(), m_valueCmds.end(),
                       [device](Zan::DeviceRequest *r) { return r->device() == device; });
}

void DeviceSyncer::triggerInterDeviceSync(const Zan::Device *srcDev)
{
    m_values = m_valuesOnDevice.value(srcDev);
    int sent = 0;
    const std::vector<Zan::Device *> online = onlineDevices();
    for (Zan::Device *device : online) {
        if (device == srcDev)
            continue;
        const Zan::CusConValues there = m_valuesOnDevice.value(device);
        const bool equal = there.isBypass == m_values.isBypass && there.ctlValues == m_values.ctlValues;
        if (equal)
            continue;
        for (int pos = 0; pos < m_values.ctlValues.size(); ++pos) {
            const Zan::CusConValue &local = m_values.ctlValues.at(pos);
            if (!isValueCmdType(local.type))
                continue;
            if (pos < there.ctlValues.size() && there.ctlValues.at(pos) == local)
                continue;
            sendCmdToDevice(pos, device);
            ++sent;
        }
        if (there.isBypass != m_values.isBypass) {
            sendCmdToDevice(SpecialPosBypass, device);
            ++sent;
        }
    }
    if (sent == 0) {
        qCWarning(lcCusCon).noquote() << "triggerInterDeviceSync(srcDev=" << srcDev->technicalName()
                                      << "): no commands were sent," << online.size() << "devices are online";
        updateValueStateTotal();
    }
    emit valuesLoaded();
}

void DeviceSyncer::sabotage()
{
    if (!QSettings().value(QLatin1String(SabotageSetting), false).toBool()) {
        qCWarning(lcCusCon) << "Sabotage is a developer diagnostic; set" << SabotageSetting << "to use it";
        return;
    }
    qCDebug(lcCusCon) << "Sabotage triggered... sending cmd to only one device";
    if (m_devices.isEmpty() || m_definition.controls.empty())
        return;
    Zan::Device *device = *m_devices.begin();
    const Zan::CusConCtlType type = m_definition.controls.front().type;
    QByteArray payload = valueCmdBlock(0, m_definition.id(), 0, quint8(type));
    switch (type) {
    case Zan::CusConCtlType::Mute: payload.append('\x01'); break;
    case Zan::CusConCtlType::Delay: payload.append(QByteArray("\x9a\x02\x00\x00", 4)); break; // 666
    case Zan::CusConCtlType::Gain: payload.append(QByteArray("\x00\x42\x00", 3)); break;
    default: break;
    }
    auto *request = new Zan::SimpleCommandRequest(device, valueCmdBuilder(payload, false));
    m_valueCmds.append(request);
    connect(request, &Zan::AbstractRequest::finished, this, [this, device, request] {
        qCDebug(lcCusCon) << "Sabotage cmd finished, reporting out of sync";
        m_valueCmds.removeOne(request);
        setValueStateForDevice(ValueState::OutOfSync, device);
        perhapsEmitBusyStateChange();
    });
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, device, request](Zan::AbstractRequest::FailureReason reason) {
                qCDebug(lcCusCon) << "Sabotage cmd FAILED, reason:" << int(reason);
                m_valueCmds.removeOne(request);
                abortPendingCmds();
                setValueStateForDevice(ValueState::OutOfSync, device);
                perhapsEmitBusyStateChange();
            });
    setValueStateForDevice(ValueState::CmdsQueued, device);
    request->send();
    perhapsEmitBusyStateChange();
}

// ---- mute values from presets ----

Zan::DPreset *DeviceSyncer::presetForDevice(const Zan::Device *device) const
{
    if (!m_deviceManager)
        return nullptr;
    const auto *manager = qobject_cast<const SyncManagerAmp2 *>(m_deviceManager->syncerForDevice(device));
    return manager ? manager->preset() : nullptr;
}

void DeviceSyncer::connectDevicePreset(Zan::Device *device)
{
    Zan::DPreset *preset = presetForDevice(device);
    if (!preset) {
        qCWarning(lcCusCon).noquote() << "Can't connect preset for" << device->technicalName();
        return;
    }
    // Every definition read connects anew; one reaction per change is enough.
    disconnectDevicePreset(device);
    QVector<QMetaObject::Connection> &connections = m_presetConnections[device];
    connections << connect(preset, &Zan::DPreset::presetChanged, this, [this, device] { updateAbsValuesForDevice(device); });
    connections << connect(preset, &Zan::DPreset::structureChanged, this,
            [this, device](const Zan::TIAddr &parent, Zan::ChangeType, const Zan::TIAddr &) {
                if (parent == Zan::TIAddr{Zan::DeviceTag})
                    updateAbsValuesForDevice(device);
            });
    connections << connect(preset, &Zan::DPreset::valueChanged, this, [this, device](const Zan::TIAddr &address) {
        if (address.isEmpty())
            return;
        const QString &tag = address.last().first;
        if (tag == Zan::MuteTag || tag == Zan::InputRefTag)
            updateAbsValuesForDevice(device);
    });
}

void DeviceSyncer::disconnectDevicePreset(const Zan::Device *device)
{
    // Kept per device: the device may be gone, and with it the device manager's way to its preset.
    for (const QMetaObject::Connection &connection : m_presetConnections.take(device))
        disconnect(connection);
}

void DeviceSyncer::patchValueOnPreset(int pos)
{
    const Zan::CusConMuteValue mute = muteOf(m_values.ctlValues.at(pos).value);
    if (mute == Zan::CusConMuteValue::PartiallyMuted || mute == Zan::CusConMuteValue::NoState) {
        qCWarning(lcCusCon) << "Trying to patch non-standard mute value" << mute;
        return;
    }
    if (pos >= int(m_definition.controls.size()))
        return;
    const bool muted = mute == Zan::CusConMuteValue::Muted;
    for (const Zan::CusConConnection &connection : m_definition.controls[std::size_t(pos)].connections) {
        const Zan::Device *device = deviceForUid(connection.deviceUniqueId);
        Zan::DPreset *preset = device ? presetForDevice(device) : nullptr;
        if (!preset)
            continue;
        const QMap<int, Zan::TIAddr> outputs = Amp2::outputMapForLogicalChannel(preset, connection.address);
        for (const Zan::TIAddr &output : outputs)
            preset->writeValue(output.child(Zan::MuteTag), muted, false);
    }
}

void DeviceSyncer::patchValueFromPreset(Zan::CusConValue &value, const Zan::Device *device,
                                        const Zan::CusConCtlDefinition &ctl) const
{
    const Zan::DPreset *preset = presetForDevice(device);
    if (!preset) {
        qCWarning(lcCusCon).noquote() << "Can't patch cuscon" << device->technicalName()
                                      << " - no preset access implemented for this type";
        return;
    }
    QList<Zan::CusConMuteValue> entries;
    for (const Zan::CusConConnection &connection : ctl.connections) {
        if (connection.deviceUniqueId != device->uniqueId())
            continue;
        if (!preset->hasAddress(connection.address)) {
            entries << Zan::CusConMuteValue::NoState;
            continue;
        }
        const Amp2::MuteStates states = Amp2::muteStatesForChannel(preset, connection.address);
        if (states.outputMuted.isEmpty())
            entries << Zan::CusConMuteValue::NoState;
        else if (states.areAllOutputsMuted())
            entries << Zan::CusConMuteValue::Muted;
        else if (states.outputMuted.contains(char(1)))
            entries << Zan::CusConMuteValue::PartiallyMuted;
        else
            entries << Zan::CusConMuteValue::NotMuted;
    }
    value.value = QVariant::fromValue(muteAggregate(entries));
}

void DeviceSyncer::patchAbsValuesFromPreset(Zan::CusConValues &values, const Zan::Device *device) const
{
    for (int pos = 0; pos < values.ctlValues.size() && pos < int(m_definition.controls.size()); ++pos)
        if (values.ctlValues.at(pos).type == Zan::CusConCtlType::Mute)
            patchValueFromPreset(values.ctlValues[pos], device, m_definition.controls[std::size_t(pos)]);
}

void DeviceSyncer::updateScheduledAbsValues()
{
    bool changed = false;
    for (std::size_t b = 0; b < m_definition.controls.size(); ++b) {
        if (m_definition.controls[b].type != Zan::CusConCtlType::Mute)
            continue;
        const int pos = int(b);
        // An edit not yet sent wins over what the devices held before it.
        if (m_dirtyPoss.contains(pos) || m_deferredPoss.contains(pos))
            continue;
        QList<Zan::CusConMuteValue> states;
        for (const Zan::CusConValues &onDevice : m_valuesOnDevice)
            if (pos < onDevice.ctlValues.size())
                states << muteOf(onDevice.ctlValues.at(pos).value);
        const Zan::CusConMuteValue aggregate = muteAggregate(states);
        if (pos < m_values.ctlValues.size() && muteOf(m_values.ctlValues.at(pos).value) != aggregate) {
            m_values.ctlValues[pos].value = QVariant::fromValue(aggregate);
            changed = true;
        }
    }
    if (changed)
        emit valuesLoaded();
}

void DeviceSyncer::updateAbsValuesForDevice(Zan::Device *device)
{
    if (!isDefintionCompleteOnDevice(device) || m_interest <= 0 || valueStateForDevice(device) <= ValueState::Syncing
        || !m_valuesOnDevice.contains(device))
        return;
    patchAbsValuesFromPreset(m_valuesOnDevice[device], device);
    updateScheduledAbsValues();
}

} // namespace Qel::Cus

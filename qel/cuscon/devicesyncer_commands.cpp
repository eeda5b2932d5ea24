// DeviceSyncer's value commands: edits are batched per position and sent to every device; a device
// whose values differ from the others' can be made the source of all.

#include "qel/cuscon/devicesyncer_p.h"

#include "qel/logging.h"
#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/cuscon/tcusconctlvalueheader.h"
#include "zan/devices/device.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/v2devicecommandfactory.h"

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

} // namespace

bool DeviceSyncerPrivate::isValueCmdType(Zan::CusConCtlType type)
{
    return type == Zan::CusConCtlType::Gain || type == Zan::CusConCtlType::Delay
           || type == Zan::CusConCtlType::EqParametric;
}

bool DeviceSyncerPrivate::isMutePosition(int pos) const
{
    return pos >= 0 && pos < m_values.ctlValues.size() && m_values.ctlValues.at(pos).type == Zan::CusConCtlType::Mute;
}

void DeviceSyncerPrivate::setValue(int pos, QVariant value)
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

void DeviceSyncerPrivate::setBypassCtl(int pos, bool bypass)
{
    if (pos < 0 || pos >= m_values.ctlValues.size() || m_values.ctlValues.at(pos).isBypass == bypass)
        return;
    m_values.ctlValues[pos].isBypass = bypass;
    enqueueCmdsIfNeeded(pos);
}

void DeviceSyncerPrivate::setBypassCusCon(bool bypass)
{
    if (m_values.isBypass == bypass)
        return;
    m_values.isBypass = bypass;
    enqueueCmdsIfNeeded(SpecialPosBypass);
}

void DeviceSyncerPrivate::enqueueCmdsIfNeeded(int pos)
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

void DeviceSyncerPrivate::releaseDeferredEdits()
{
    const QList<int> deferred = std::exchange(m_deferredPoss, {});
    for (int pos : deferred)
        if (pos == SpecialPosBypass || pos < m_values.ctlValues.size())
            enqueueCmdsIfNeeded(pos);
}

void DeviceSyncerPrivate::syncAllDirtyPoss()
{
    while (!m_dirtyPoss.isEmpty()) {
        const int pos = m_dirtyPoss.takeFirst();
        qCDebug(lcCusCon) << "Sending cmd for ctl #" << pos << "...";
        sendCmds(pos);
    }
    perhapsEmitBusyStateChange();
}

void DeviceSyncerPrivate::sendCmds(int pos)
{
    const QSet<Zan::Device *> devices = m_devices;
    for (Zan::Device *device : devices)
        sendCmdToDevice(pos, device);
}

void DeviceSyncerPrivate::sendCmdToDevice(int pos, Zan::Device *device)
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
        if (pos >= m_values.ctlValues.size() || pos >= DeviceSyncer::MaxControls)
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
    QObject::connect(request, &Zan::AbstractRequest::finished, q,
                     [this, device, sent, request] { onCmdFinished(device, sent, request); });
    QObject::connect(request, &Zan::AbstractRequest::failed, q,
                     [this, device, request](Zan::AbstractRequest::FailureReason reason) {
                         onCmdFailed(device, reason, request);
                     });
    setValueStateForDevice(ValueState::CmdsQueued, device);
    perhapsEmitBusyStateChange();
    request->send();
}

void DeviceSyncerPrivate::onCmdFinished(Zan::Device *device, const SentCmd &sent, Zan::DeviceRequest *request)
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
    emit q->valuesChangedOnDevice({m_definition.id(), sent.pos}, device);
}

void DeviceSyncerPrivate::onCmdFailed(Zan::Device *device, Zan::AbstractRequest::FailureReason reason,
                                      Zan::DeviceRequest *request)
{
    qCDebug(lcCusCon).noquote() << "CusCon" << m_definition.technicalName() << "cmd to" << device->technicalName()
                                << "FAILED, reason:" << int(reason);
    m_valueCmds.removeOne(request);
    abortPendingCmds();
    setValueStateForDevice(ValueState::OutOfSync, device);
    perhapsEmitBusyStateChange();
}

void DeviceSyncerPrivate::abortPendingCmds()
{
    abortDisconnectAndClear(m_valueCmds);
    m_dirtyPoss.clear();
    m_batchTimer->stop();
    perhapsEmitBusyStateChange();
}

bool DeviceSyncerPrivate::anyCmdsQueuedForDevice(const Zan::Device *device) const
{
    if (!m_dirtyPoss.isEmpty())
        return true;
    return std::any_of(m_valueCmds.begin(), m_valueCmds.end(),
                       [device](Zan::DeviceRequest *r) { return r->device() == device; });
}

void DeviceSyncerPrivate::triggerInterDeviceSync(const Zan::Device *srcDev)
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
    emit q->valuesLoaded();
}

void DeviceSyncerPrivate::sabotage()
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
    QObject::connect(request, &Zan::AbstractRequest::finished, q, [this, device, request] {
        qCDebug(lcCusCon) << "Sabotage cmd finished, reporting out of sync";
        m_valueCmds.removeOne(request);
        setValueStateForDevice(ValueState::OutOfSync, device);
        perhapsEmitBusyStateChange();
    });
    QObject::connect(request, &Zan::AbstractRequest::failed, q,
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

} // namespace Qel::Cus

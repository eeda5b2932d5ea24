// Erasing DeviceSyncer's controller from its devices; devices that are offline are erased once they
// come online, and the syncer ends itself when none carries the controller any more.

#include "qel/cuscon/devicesyncer_p.h"

#include "qel/logging.h"
#include "zan/devices/device.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

namespace Qel::Cus {

// Erasing calls off value commands and reads first, then sends one erase request to each online
// device and notes the offline ones in m_pendingErases. A finished request takes its device out of
// m_devices and lets finishEraseIfOffline check whether m_erases and m_pendingErases are both
// empty. With three devices and one offline, two finished requests still leave one pending entry,
// so the syncer lives on until that entry is settled too.
bool DeviceSyncerPrivate::triggerErase()
{
    qCDebug(lcCusCon).noquote() << "Erasing CusCon" << m_definition.technicalName() << "...";
    m_eraseTriggered = true;
    abortPendingCmds();
    abortDisconnectAndClear(m_valueReads);
    // The loop runs over a copy because a finished erase removes its device from m_devices, which
    // must not happen to the set being iterated.
    const QSet<Zan::Device *> devices = m_devices;
    for (Zan::Device *device : devices)
        if (!eraseOnDevice(device))
            m_pendingErases.insert(device);
    updateDefinitionState();
    return finishEraseIfOffline();
}

Zan::SimpleCommandRequest *DeviceSyncerPrivate::eraseOnDevice(Zan::Device *device)
{
    if (!device->isOnline()) {
        qCDebug(lcCusCon).noquote() << "Can't erase CusCon on" << device->technicalName() << "as it is offline";
        return nullptr;
    }
    // The id is copied into the lambda, so building the command does not depend on m_definition
    // staying as it is.
    const QByteArray id = m_definition.id();
    auto *request = new Zan::SimpleCommandRequest(device, [id](const Zan::AbstractDeviceCommandFactory *factory) {
        return QList<Zan::DeviceCommand>{factory->eraseCusConCmd(id)};
    });
    QObject::connect(request, &Zan::AbstractRequest::finished, q,
                     [this, device, request] { onEraseFinished(device, request); });
    QObject::connect(request, &Zan::AbstractRequest::failed, q,
                     [this, device, request](Zan::AbstractRequest::FailureReason reason) {
                         onEraseFailed(device, reason, request);
                     });
    // Queued before send(), so a request that ends at once still finds itself in m_erases and can
    // be removed.
    m_erases.append(request);
    perhapsEmitBusyStateChange();
    updateDefinitionState();
    request->send();
    return request;
}

void DeviceSyncerPrivate::onEraseFinished(Zan::Device *device, Zan::DeviceRequest *request)
{
    QObject::disconnect(device, nullptr, q, nullptr);
    m_erases.removeOne(request);
    m_devices.remove(device);
    qCDebug(lcCusCon).noquote() << "Erased CusCon" << m_definition.technicalName() << "from" << device->technicalName();
    if (!finishEraseIfOffline()) {
        updateDefinitionState();
        perhapsEmitBusyStateChange();
    }
}

void DeviceSyncerPrivate::onEraseFailed(Zan::Device *device, Zan::AbstractRequest::FailureReason reason,
                                        Zan::DeviceRequest *request)
{
    m_erases.removeOne(request);
    qCDebug(lcCusCon).noquote() << "Failed erasing CusCon" << m_definition.technicalName() << "from"
                                << device->technicalName() << ":" << int(reason) << request->error().toString();
    updateDefinitionState();
    perhapsEmitBusyStateChange();
}

bool DeviceSyncerPrivate::finishEraseIfOffline()
{
    // Erased is final: this check keeps a later call, such as one from dropDevice, from emitting
    // and scheduling the deletion twice.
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
    // Set before the signal, so a slot that leads back here already meets the Erased state.
    m_definitionState = DefinitionState::Erased;
    emit q->stateChanged(true);
    perhapsEmitBusyStateChange();
    // Deferred, since callers up the stack are still running in members of q's private object.
    q->deleteLater();
    return true;
}

} // namespace Qel::Cus

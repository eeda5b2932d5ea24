#include "qel/sync/devicemanager.h"
#include "qel/sync/devicemanager_p.h"

#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/retrievedevicedatarequest.h"
#include "zan/protocol/abstractheader.h"
#include "zan/protocol/ipdataexchanger.h"

#include <QTimer>

// Discovery on the network: reports of the IP transport, preparing devices, and moving known ones.

namespace Qel {

using namespace DeviceManagerDetail;

// --- network discovery ---

void DeviceManager::registerNewProtocol(const QHostAddress &address, Zan::DeviceUniqueId uniqueId, int protocolVersion)
{
    if (protocolVersion != SupportedVersion) {
        qCWarning(lcSync) << "registerNewProtocol: Ignoring unsupported pv#" << protocolVersion;
        return;
    }
    if (d->initialised.contains(uniqueId))
        claimIpDevice(address, uniqueId);
    else
        prepareIpDevice(address, uniqueId);
}

void DeviceManager::onOnlineStateChanged(const QHostAddress &address, Zan::DeviceUniqueId uniqueId, int protocolVersion,
                                         bool online)
{
    if (protocolVersion != SupportedVersion) {
        qCWarning(lcSync) << "onlineStateChanged: Ignoring unsupported pv#" << protocolVersion;
        return;
    }
    if (Zan::DirectlyConnectedDevice *device = d->initialised.value(uniqueId)) {
        const QHostAddress current = device->contactData().hostAddress();
        if (current == address) {
            device->setConnectionAlive(online);
            if (online)
                device->reloadDeviceData();
            else
                probeNextClaim(uniqueId);
        } else if (online) {
            claimIpDevice(address, uniqueId);
        } else {
            qCDebug(lcSync) << "Device " << hexId(uniqueId) << "has been reported to go offline from IP" << address
                            << ", but it is also found under" << device->contactData().toString();
            if (d->ipOfDevice.value(device) == address)
                d->ipOfDevice.remove(device);
            d->claims[uniqueId].removeAll(address);
        }
        return;
    }
    if (online) {
        prepareIpDevice(address, uniqueId);
        return;
    }
    qCDebug(lcSync) << "onlineStateChange to offline for uninitialized device" << hexId(uniqueId) << "," << address;
    if (Zan::DirectlyConnectedDevice *device = d->uninitialised.value(uniqueId)) {
        d->ipOfDevice.remove(device);
        device->setConnectionAlive(false);
    } else if (d->senderWarnings.allow(QStringLiteral("not found"), address.toString())) {
        qCCritical(lcSync) << hexId(uniqueId) << "... not found in uninitialized list.";
    }
}

void DeviceManager::prepareIpDevice(const QHostAddress &address, Zan::DeviceUniqueId uniqueId)
{
    Zan::DirectlyConnectedDevice *device = d->uninitialised.value(uniqueId);
    if (device) {
        qCDebug(lcSync) << "Moving uninitialized device: uniqueId" << hexId(uniqueId) << ", IP" << address;
        device->setContactData(Zan::ConnectionInfo(address), Zan::AbstractHeader::V2);
        device->setConnectionAlive(true);
    } else {
        // The address now speaks for another id: what was being prepared there is gone.
        const QList<Zan::DirectlyConnectedDevice *> preparing = d->uninitialised.values();
        for (Zan::DirectlyConnectedDevice *other : preparing) {
            if (other->contactData().hostAddress() == address)
                dropPreparedDevice(other);
        }
        if (d->uninitialised.size() >= MaxPreparedDevices) {
            if (d->senderWarnings.allow(QStringLiteral("not preparing"), address.toString()))
                qCWarning(lcSync) << "Not preparing device" << hexId(uniqueId) << "at" << address << ":"
                                  << d->uninitialised.size() << "devices are being prepared";
            return;
        }
        qCDebug(lcSync) << "Preparing device: uniqueId" << hexId(uniqueId) << ", IP" << address;
        device = new Zan::DirectlyConnectedDevice(d->ipExchanger, Zan::ConnectionInfo(address), uniqueId,
                                                  Zan::AbstractHeader::V2, this);
        d->uninitialised.insert(uniqueId, device);
        connect(device, &QObject::destroyed, this, &DeviceManager::forgetDevice);
    }
    d->ipOfDevice.insert(device, address);
    queryDeviceDataViaIp(device);
}

void DeviceManager::moveIpDevice(const QHostAddress &address, Zan::DeviceUniqueId uniqueId)
{
    Zan::DirectlyConnectedDevice *device = d->initialised.value(uniqueId);
    Q_ASSERT(device);
    d->ipOfDevice.insert(device, address);
    const Zan::ConnectionInfo old = device->contactData();
    if (device->isOnline() && isSerial(old)) {
        qCDebug(lcSync) << "Device" << hexId(uniqueId) << "connected to" << old.toString() << "now also found under"
                        << address;
        return;
    }
    // The protocol carries no authentication: any host answering under a known id takes the
    // device over. Leave a trace of every move.
    qCWarning(lcSync) << "Device" << hexId(uniqueId) << "moved:" << old.toString() << "->" << address;
    device->setCommunicator(d->ipExchanger);
    device->setContactData(Zan::ConnectionInfo(address), Zan::AbstractHeader::V2);
    device->setConnectionAlive(true);
    device->reloadDeviceData();
}

void DeviceManager::claimIpDevice(const QHostAddress &address, Zan::DeviceUniqueId uniqueId)
{
    Zan::DirectlyConnectedDevice *device = d->initialised.value(uniqueId);
    Q_ASSERT(device);
    // The serial link keeps the device; the address is only remembered.
    if (device->isOnline() && isSerial(device->contactData())) {
        moveIpDevice(address, uniqueId);
        return;
    }
    QList<QHostAddress> &claims = d->claims[uniqueId];
    if (!claims.contains(address)) {
        claims.append(address);
        constexpr int MaxClaims = 4;
        if (claims.size() > MaxClaims)
            claims.removeFirst();
    }
    if (device->isOnline()) {
        qCDebug(lcSync) << "Device" << hexId(uniqueId) << "reported under" << address << "while it answers under"
                        << device->contactData().toString() << "; it stays there";
        return;
    }
    probeNextClaim(uniqueId);
}

// One claim at a time per device: a stand-in device at the claimed address asks for the device data,
// and only an answer under the device's own id from there moves the device.
void DeviceManager::probeNextClaim(Zan::DeviceUniqueId uniqueId)
{
    QList<QHostAddress> &claims = d->claims[uniqueId];
    if (d->probes.contains(uniqueId) || claims.isEmpty()) {
        if (claims.isEmpty())
            d->claims.remove(uniqueId);
        return;
    }
    const QHostAddress address = claims.takeLast();
    auto *probe = new Zan::DirectlyConnectedDevice(d->ipExchanger, Zan::ConnectionInfo(address), uniqueId,
                                                   Zan::AbstractHeader::V2, this);
    d->probes.insert(uniqueId, probe);
    auto *request = new Zan::RetrieveDeviceDataRequest(probe);
    connect(request, &Zan::AbstractRequest::finished, this, [=] { onProbeEnded(uniqueId, address, true); });
    connect(request, &Zan::AbstractRequest::failed, this, [=] { onProbeEnded(uniqueId, address, false); });
    request->send();
}

void DeviceManager::onProbeEnded(Zan::DeviceUniqueId uniqueId, const QHostAddress &address, bool answered)
{
    // The request still refers to the stand-in's command factory until it has returned.
    if (Zan::DirectlyConnectedDevice *probe = d->probes.take(uniqueId))
        probe->deleteLater();
    Zan::DirectlyConnectedDevice *device = d->initialised.value(uniqueId);
    if (!device)
        return;
    if (!answered) {
        qCDebug(lcSync) << "Device" << hexId(uniqueId) << "does not answer under" << address << "; it stays at"
                        << device->contactData().toString();
    } else if (device->isOnline() && device->contactData().hostAddress() != address) {
        qCDebug(lcSync) << "Device" << hexId(uniqueId) << "answers under" << address << "and under"
                        << device->contactData().toString() << "; it stays there";
    } else {
        d->claims.remove(uniqueId);
        moveIpDevice(address, uniqueId);
        return;
    }
    probeNextClaim(uniqueId);
}

void DeviceManager::queryDeviceDataViaIp(Zan::DirectlyConnectedDevice *device)
{
    if (!device->isOnline()) {
        qCWarning(lcSync) << "Wanted queryDeviceData, but device (last seen under"
                          << device->contactData().hostAddress() << ") isn't found online.";
        return;
    }
    auto *request = new Zan::RetrieveDeviceDataRequest(device);
    connect(request, &Zan::AbstractRequest::finished, this, [this, request] { onIpQueryFinished(request); });
    connect(request, &Zan::AbstractRequest::failed, this, [this, request] { onIpDeviceDataRequestFailed(request); });
    request->send();
}

void DeviceManager::onIpDeviceDataRequestFailed(Zan::RetrieveDeviceDataRequest *request)
{
    qCDebug(lcSync) << "Failed to initialize device on" << request->hostAddress() << ". Retry in"
                    << d->intervals.ipRetry.count() / 1000.0 << "seconds.";
    const Zan::DeviceUniqueId uniqueId = request->uniqueId();
    Zan::DirectlyConnectedDevice *device = d->uninitialised.value(uniqueId);
    if (!device) {
        if (d->senderWarnings.allow(QStringLiteral("unknown request"), request->hostAddress().toString()))
            qCWarning(lcSync) << "Failed request for unknown uniqueId" << hexId(uniqueId);
        return;
    }
    if (++d->failedQueries[device] >= MaxQueryAttempts) {
        if (d->senderWarnings.allow(QStringLiteral("dropped"), request->hostAddress().toString()))
            qCWarning(lcSync) << "Device" << hexId(uniqueId) << "at" << request->hostAddress() << "dropped: no answer to"
                              << MaxQueryAttempts << "device-data queries";
        dropPreparedDevice(device);
        return;
    }
    QTimer *timer = d->retryTimers.value(device);
    if (!timer) {
        timer = new QTimer;
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, device] { retryQuery(device); });
        d->retryTimers.insert(device, timer);
    }
    timer->start(d->intervals.ipRetry);
}

void DeviceManager::retryQuery(Zan::DirectlyConnectedDevice *device)
{
    if (QTimer *timer = d->retryTimers.take(device))
        timer->deleteLater();
    // Gone offline before it answered: a later report prepares it anew.
    if (!device->isOnline()) {
        qCDebug(lcSync) << "Device" << hexId(device->uniqueId()) << "went offline before it answered; dropped";
        dropPreparedDevice(device);
        return;
    }
    if (!device->contactData().hostAddress().isNull())
        queryDeviceDataViaIp(device);
}

void DeviceManager::dropPreparedDevice(Zan::DirectlyConnectedDevice *device)
{
    for (auto it = d->uninitialised.begin(); it != d->uninitialised.end();)
        it = it.value() == device ? d->uninitialised.erase(it) : std::next(it);
    cancelRetry(device);
    d->failedQueries.remove(device);
    d->ipOfDevice.remove(device);
    // A request of the device may be returning right now.
    device->deleteLater();
}

void DeviceManager::cancelRetry(Zan::DirectlyConnectedDevice *device)
{
    if (QTimer *timer = d->retryTimers.take(device)) {
        timer->stop();
        timer->deleteLater();
    }
}

void DeviceManager::onIpQueryFinished(Zan::RetrieveDeviceDataRequest *request)
{
    const Zan::DeviceUniqueId uniqueId = request->uniqueId();
    Zan::DirectlyConnectedDevice *device = d->uninitialised.take(uniqueId);
    if (!device) {
        if (d->senderWarnings.allow(QStringLiteral("unasked answer"), request->hostAddress().toString()))
            qCWarning(lcSync) << "Unique ID confusion? Received" << hexId(uniqueId);
        return;
    }
    d->failedQueries.remove(device);
    if (Zan::DirectlyConnectedDevice *existing = d->initialised.value(uniqueId)) {
        qCWarning(lcSync) << "Device" << hexId(uniqueId) << "is already initialized:" << device << existing;
        cancelRetry(device);
        d->ipOfDevice.remove(device);
        device->deleteLater();
        return;
    }
    int n = d->repository ? d->repository->nComponents(request->deviceData()) : 1;
    if (n < 1) {
        qCCritical(lcSync) << "Device" << hexId(uniqueId) << "claims to have" << n
                           << "components! Assuming 1 and trying to continue...";
        n = 1;
    }
    initDevice(device, request, n);
    d->initialised.insert(uniqueId, device);
    // A query still waiting to be retried would only be dropped as a confusion later.
    cancelRetry(device);
    initNewDevice(device);
}

} // namespace Qel

#include "zan/devices/deviceconnectionmanager.h"

#include "zan/binary/binaryconverter.h"
#include "zan/common/logging.h"
#include "zan/device/presetinforecords.h"
#include "zan/devices/devicegroup.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "zan/devices/retrievedevicedatarequest.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/ipdataexchanger.h"

#include <QDebug>
#include <QTimer>

namespace Zan {

namespace {
QString hex(quint32 uid)
{
    return QStringLiteral("0x%1").arg(uid, 0, 16);
}
} // namespace

DeviceConnectionManager::DeviceConnectionManager(DeviceConfigRepo *repository, const QHostAddress &interfaceAddress,
                                                 bool presetListFlag, AbstractHeader::ProtocolVersion defaultVersion,
                                                 QObject *parent)
    : DeviceConnectionManager(repository, std::make_unique<IpDataExchanger>(interfaceAddress, defaultVersion),
                              presetListFlag, parent)
{
}

DeviceConnectionManager::DeviceConnectionManager(DeviceConfigRepo *repository,
                                                 std::unique_ptr<IpDataExchanger> transport, bool presetListFlag,
                                                 QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_converter(new BinaryConverter(repository, this))
    , m_transport(transport.release())
    , m_presetListFlag(presetListFlag)
{
    qCDebug(Zan::lcDevices) << "Constructing DeviceConnectionManager...";
    qRegisterMetaType<QHostAddress>("QHostAddress");
    qRegisterMetaType<tDeviceData>("tDeviceData");
    qRegisterMetaType<QList<tPresetInfo>>("QList<tPresetInfo>");
    qRegisterMetaType<BasicHeader>("BasicHeader");
    initDataExchanger();
}

DeviceConnectionManager::~DeviceConnectionManager() = default;

void DeviceConnectionManager::initDataExchanger()
{
    qCDebug(Zan::lcDevices) << "Init IP polling...";
    connect(m_transport, &IpDataExchanger::onlineStateChanged, this, &DeviceConnectionManager::onOnlineStateChanged);
    connect(m_transport, &IpDataExchanger::newProtocolStarted, this, &DeviceConnectionManager::registerNewProtocol);
    m_transport->setParent(this);
    m_transport->init();
}

void DeviceConnectionManager::setRetryInterval(int firstRetry_ms, int maxRetries)
{
    m_firstRetry_ms = firstRetry_ms;
    m_maxRetries = maxRetries;
}

Device *DeviceConnectionManager::getDeviceObject(quint32 uniqueId) const
{
    return m_devices.value(uniqueId);
}

QList<Device *> DeviceConnectionManager::devices() const
{
    return m_devices.values();
}

DeviceGroup *DeviceConnectionManager::groupDevices(const QList<DirectlyConnectedDevice *> &list)
{
    auto *group = new DeviceGroup(list, this);
    m_groups.append(group);
    emit newDeviceFound(group);
    emit newDeviceInitialized(group);
    return group;
}

void DeviceConnectionManager::setIpWatchlist(const QList<QHostAddress> &watchlist)
{
    m_transport->setWatchlist(watchlist);
}

void DeviceConnectionManager::stopSendingPing()
{
    m_transport->stopSendingPing();
}

void DeviceConnectionManager::onOnlineStateChanged(QHostAddress addr, uint uniqueId, int protocolVersion,
                                                   bool isOnline)
{
    if (DirectlyConnectedDevice *device = m_initialized.value(uniqueId)) {
        if (device->contactData().hostAddress() == addr && device->protocolVersion() == protocolVersion) {
            device->setConnectionAlive(isOnline);
            if (isOnline)
                device->reloadDeviceData();
        } else if (isOnline) {
            moveDevice(addr, uniqueId, protocolVersion);
            device->setConnectionAlive(true);
            device->reloadDeviceData();
        } else {
            qCDebug(Zan::lcDevices).nospace() << "Device " << hex(uniqueId)
                                              << " has been reported to go offline from IP " << addr
                                              << ". However, we have already found it under "
                                              << device->contactData().hostAddress();
        }
        return;
    }
    if (isOnline) {
        prepareDevice(addr, uniqueId, protocolVersion);
        return;
    }
    qCDebug(Zan::lcDevices) << "onlineStateChange to offline for uninitialized device" << hex(uniqueId) << "," << addr;
    if (DirectlyConnectedDevice *device = m_uninitialized.value(uniqueId))
        device->setConnectionAlive(false);
    else
        qCritical() << "..." << hex(uniqueId) << "not found in uninitialized list.";
}

void DeviceConnectionManager::registerNewProtocol(QHostAddress addr, uint uniqueId, int protocolVersion)
{
    if (m_initialized.contains(uniqueId))
        moveDevice(addr, uniqueId, protocolVersion);
    else
        prepareDevice(addr, uniqueId, protocolVersion);
}

void DeviceConnectionManager::prepareDevice(const QHostAddress &addr, quint32 uniqueId, int protocolVersion)
{
    if (DirectlyConnectedDevice *device = m_uninitialized.value(uniqueId)) {
        qCDebug(Zan::lcDevices) << "Moving uninitialized device: uniqueId" << hex(uniqueId) << ", IP" << addr << ", pv#"
                                << protocolVersion;
        // A device seen again gets a fresh series of retries.
        forgetRetries(device);
        updateDeviceContactData(device, addr, protocolVersion);
        queryDeviceData(device);
        return;
    }
    qCDebug(Zan::lcDevices) << "Preparing device: uniqueId" << hex(uniqueId) << ", IP" << addr << ", pv#"
                            << protocolVersion;
    auto *device = new DirectlyConnectedDevice(m_transport, ConnectionInfo(addr), uniqueId, protocolVersion, this);
    m_uninitialized.insert(uniqueId, device);
    queryDeviceData(device);
}

void DeviceConnectionManager::moveDevice(const QHostAddress &addr, quint32 uniqueId, int protocolVersion)
{
    DirectlyConnectedDevice *device = m_initialized.value(uniqueId);
    if (!device)
        return;
    qCDebug(Zan::lcDevices) << "Device" << hex(uniqueId) << "moved:" << device->contactData().hostAddress() << "pv#"
                            << device->protocolVersion() << "to" << addr << "pv#" << protocolVersion;
    updateDeviceContactData(device, addr, protocolVersion);
}

void DeviceConnectionManager::updateDeviceContactData(DirectlyConnectedDevice *device, const QHostAddress &addr,
                                                      int protocolVersion)
{
    device->setContactData(ConnectionInfo(addr), protocolVersion);
    device->setConnectionAlive(true);
    device->reloadDeviceData();
}

void DeviceConnectionManager::queryDeviceData(DirectlyConnectedDevice *device)
{
    if (!device->isOnline()) {
        qWarning() << "Wanted queryDeviceData, but device (last seen under" << device->contactData().hostAddress()
                   << ") isn't found online.";
        return;
    }
    auto *request = new RetrieveDeviceDataRequest(device);
    connect(request, &AbstractRequest::finished, this, &DeviceConnectionManager::onDeviceDataReceived);
    connect(request, &AbstractRequest::failed, this, &DeviceConnectionManager::onDeviceDataRequestFailed);
    request->send();
}

void DeviceConnectionManager::onDeviceDataReceived()
{
    auto *request = qobject_cast<RetrieveDeviceDataRequest *>(sender());
    if (!request)
        return;
    const quint32 uid = request->uniqueId();
    if (m_initialized.contains(uid))
        return;
    DirectlyConnectedDevice *device = m_uninitialized.take(uid);
    if (!device) {
        qWarning() << "Unique ID confusion - received" << hex(uid);
        return;
    }
    forgetRetries(device);
    const DeviceData data = request->deviceData();
    int n = m_repository->nComponents(data);
    if (n < 1) {
        qWarning() << "Device claims to have" << n << "components. Assuming 1.";
        n = 1;
    }
    const AbstractPresetPreprocessor *preprocessor =
        m_repository->presetPreprocessor(DeviceConfigRepo::deviceTypeId(data));
    auto *syncer = new PresetListSyncerUserBase(device);
    device->init(data, m_converter, preprocessor, n, request->extension(), syncer);
    m_initialized.insert(uid, device);
    m_devices.insert(uid, device);
    initNewDevice(device);
}

void DeviceConnectionManager::initNewDevice(DirectlyConnectedDevice *device)
{
    emit newDeviceFound(device);
    PresetListSyncer *syncer = device->presetListSyncer();
    if (!m_presetListFlag || !syncer)
        return;
    connect(syncer, &PresetListSyncer::retrievedPresetList, this, &DeviceConnectionManager::newDeviceInitialized);
    syncer->resyncPresetList();
}

void DeviceConnectionManager::onDeviceDataRequestFailed()
{
    auto *request = qobject_cast<RetrieveDeviceDataRequest *>(sender());
    if (!request)
        return;
    DirectlyConnectedDevice *device = m_uninitialized.value(request->uniqueId());
    if (!device) {
        qWarning() << "Failed request for unknown uniqueId" << hex(request->uniqueId());
        return;
    }
    scheduleRetry(device);
}

void DeviceConnectionManager::scheduleRetry(DirectlyConnectedDevice *device)
{
    const int done = m_retryCounts.value(device);
    if (done >= m_maxRetries) {
        qWarning() << "Failed to initialize device on" << device->contactData().hostAddress() << "after" << done
                   << "retries. Waiting for it to be reported again.";
        return;
    }
    const int delay_ms = int(std::min<qint64>(qint64(m_firstRetry_ms) << std::min(done, 20), MaxRetryInterval_ms));
    qCDebug(Zan::lcDevices) << "Failed to initialize device on" << device->contactData().hostAddress() << ". Retry in"
                            << delay_ms / 1000.0 << "seconds.";
    m_retryCounts.insert(device, done + 1);
    QTimer *timer = m_retryTimers.value(device);
    if (!timer) {
        // A child of the manager, like the device it serves: it cannot outlive either.
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, device, timer] {
            m_retryTimers.remove(device);
            timer->deleteLater();
            queryDeviceData(device);
        });
        m_retryTimers.insert(device, timer);
    }
    timer->start(delay_ms);
}

void DeviceConnectionManager::forgetRetries(DirectlyConnectedDevice *device)
{
    m_retryCounts.remove(device);
    if (QTimer *timer = m_retryTimers.take(device))
        timer->deleteLater();
}

} // namespace Zan

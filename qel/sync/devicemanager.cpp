#include "qel/sync/devicemanager.h"

#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/sync/devicenotificationprocuniversal.h"
#include "qel/sync/deviceresourcestate.h"
#include "qel/sync/syncmanageramp.h"
#include "qel/sync/syncmanageramp2.h"
#include "qel/sync/syncmanagerspeaker.h"
#include "zan/binary/binaryconverter.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsynceramp2.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "zan/devices/retrievedevicedatarequest.h"
#include "zan/preset/dpreset.h"
#include "zan/protocol/abstractheader.h"
#include "zan/protocol/ipdataexchanger.h"
#include "zan/protocol/slipdataexchanger.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include <QCoreApplication>
#include <QTimer>

namespace Qel {

namespace {

// The transports report the protocol version as an int: the value of version 2.
constexpr int SupportedVersion = Zan::AbstractHeader::V2;

constexpr quint16 AmplifierUsbVendorId = 0x1FC9;
constexpr quint16 AmplifierUsbProductId = 0x80DD;
constexpr quint16 DiscoveryFirstSeqNo = 5000;

DeviceManager::UserPresetListModelCreator &userPresetListModelCreator()
{
    static DeviceManager::UserPresetListModelCreator creator;
    return creator;
}

QString hexId(quint32 uniqueId)
{
    return QStringLiteral("0x%1").arg(uniqueId, 0, 16);
}

bool isSamePort(const QSerialPortInfo &a, const QSerialPortInfo &b)
{
    return a.systemLocation() == b.systemLocation();
}

bool isSerial(const Zan::ConnectionInfo &connection)
{
    return !connection.serialPort().systemLocation().isEmpty() || !connection.serialPort().portName().isEmpty();
}

} // namespace

DeviceManager::DeviceManager(DCRUniversal *repository, const QHostAddress &interfaceAddress, QObject *parent)
    : DeviceManager(repository, new Zan::IpDataExchanger(interfaceAddress, Zan::AbstractHeader::V2),
                    new Zan::SlipDataExchanger, parent)
{
}

DeviceManager::DeviceManager(DCRUniversal *repository, Zan::IpDataExchanger *ipExchanger,
                             Zan::SlipDataExchanger *slipExchanger, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_converter(repository ? new Zan::BinaryConverter(repository, this) : nullptr)
    , m_discoveryFactory(std::make_unique<Zan::V2DeviceCommandFactory>(Zan::ConnectionInfo(), 1, DiscoveryFirstSeqNo))
    , m_slipExchanger(slipExchanger)
    , m_ipExchanger(ipExchanger)
    , m_serialPollTimer(new QTimer(this))
    , m_serialPortLister(&DeviceManager::pollSerialPorts)
{
    qRegisterMetaType<Zan::Device *>();
    m_slipExchanger->setParent(this);
    m_ipExchanger->setParent(this);
}

DeviceManager::~DeviceManager()
{
    // Interests first: their sync managers are children and still alive here.
    m_interests.clear();
    qDeleteAll(m_retryTimers);
}

void DeviceManager::setSerialPortLister(SerialPortLister lister)
{
    m_serialPortLister = std::move(lister);
}

void DeviceManager::setIntervals(const Intervals &intervals)
{
    m_intervals = intervals;
    if (m_serialPollTimer->isActive())
        m_serialPollTimer->start(m_intervals.serialPoll);
}

void DeviceManager::setUserPresetListModelCreator(UserPresetListModelCreator creator)
{
    userPresetListModelCreator() = std::move(creator);
}

// --- announcement and tables ---

void DeviceManager::injectDevice(Zan::Device *device)
{
    notifyDeviceFound(device);
}

Zan::DirectlyConnectedDevice *DeviceManager::deviceForUniqueId(quint32 uniqueId) const
{
    return m_initialised.value(uniqueId);
}

AbstractSyncManager *DeviceManager::syncerForDevice(const Zan::Device *device) const
{
    return m_syncManagers.value(device);
}

DeviceResourceState *DeviceManager::resourceStateForDevice(const Zan::Device *device) const
{
    return m_resourceStates.value(device);
}

UserPresetListModel *DeviceManager::userPresetListModelForDevice(const Zan::Device *device)
{
    if (UserPresetListModel *model = m_userPresetListModels.value(device))
        return model;
    AbstractSyncManager *syncer = syncerForDevice(device);
    const UserPresetListModelCreator &creator = userPresetListModelCreator();
    if (!syncer || !creator)
        return nullptr;
    // The model lives under a holder of its own, so that it goes with its device.
    auto *holder = new QObject(this);
    UserPresetListModel *model = creator(syncer, m_repository, holder);
    if (!model) {
        delete holder;
        return nullptr;
    }
    m_userPresetListModels.insert(device, model);
    m_modelHolders.insert(device, holder);
    return model;
}

bool DeviceManager::isProtocolBusyForConnection(const Zan::ConnectionInfo &connection) const
{
    if (isSerial(connection))
        return m_slipExchanger->isProtocolBusyOnPort(connection.serialPort());
    if (connection.hostAddress().isNull())
        return false;
    return m_ipExchanger->isProtocolBusyForIp(connection.hostAddress());
}

void DeviceManager::notifyDeviceFound(Zan::Device *device)
{
    if (!m_announced.contains(device)) {
        m_announced.insert(device);
        connect(device, &QObject::destroyed, this, &DeviceManager::forgetDevice);
    }
    if (!m_syncManagers.contains(device)) {
        if (AbstractSyncManager *manager = makeSyncManager(device)) {
            m_syncManagers.insert(device, manager);
            m_interests.emplace_back(QSet<AbstractSyncManager::LinkCategory>{AbstractSyncManager::Connection,
                                                                              AbstractSyncManager::DeviceData,
                                                                              AbstractSyncManager::PresetList},
                                     manager);
        }
    }
    if (!m_resourceStates.contains(device) && DCRUniversal::hasCusConSupport(device->deviceData()))
        m_resourceStates.insert(device, new DeviceResourceState(device, this));
    emit deviceFound(device);
}

AbstractSyncManager *DeviceManager::makeSyncManager(Zan::Device *device)
{
    if (!m_repository)
        return nullptr;
    const Zan::PresetTypeId family = DCRUniversal::developerPresetIdByDeviceId(device->typeId());
    const auto emptyPreset = [this](Zan::PresetTypeId type) { return m_repository->createEmptyPreset(type, this); };
    AbstractSyncManager *manager = nullptr;
    Zan::DPreset *preset = nullptr;
    switch (family) {
    case 6500: {
        preset = emptyPreset(6501);
        auto *amp = new SyncManagerAmp(preset, device, this);
        connect(amp, &SyncManagerAmp::syncFailed, this,
                [this, device](SyncFail code, Zan::AbstractRequest::FailureReason reason) {
                    emit syncFailed(device, code, reason);
                });
        manager = amp;
        break;
    }
    case 251:
    case 252:
        preset = emptyPreset(family);
        manager = new SyncManagerSpeaker(preset, device, this);
        break;
    case 4000:
        preset = emptyPreset(4001);
        manager = new SyncManagerAmp2(preset, device, m_repository->modelConfigRepo(), this);
        break;
    default: return nullptr;
    }
    // The preset goes with its manager when a destroyed device is dropped.
    if (preset)
        preset->setParent(manager);
    return manager;
}

void DeviceManager::forgetDevice(QObject *object)
{
    // The device is being destroyed: it is only compared by address, never cast down or used.
    const auto sameObject = [object](const Zan::Device *d) { return static_cast<const QObject *>(d) == object; };
    Zan::Device *device = nullptr;
    for (Zan::Device *d : qAsConst(m_announced)) {
        if (sameObject(d))
            device = d;
    }
    if (device) {
        m_announced.remove(device);
        if (AbstractSyncManager *manager = m_syncManagers.take(device)) {
            m_interests.erase(std::remove_if(m_interests.begin(), m_interests.end(),
                                             [manager](const SyncInterest &i) { return i.manager() == manager; }),
                              m_interests.end());
            delete manager;
        }
        delete m_resourceStates.take(device);
        m_userPresetListModels.remove(device);
        delete m_modelHolders.take(device);
    }
    for (auto *table : {&m_initialised, &m_uninitialised}) {
        for (auto it = table->begin(); it != table->end();)
            it = sameObject(it.value()) ? table->erase(it) : std::next(it);
    }
    for (auto it = m_retryTimers.begin(); it != m_retryTimers.end();) {
        if (sameObject(it.key())) {
            it.value()->deleteLater();
            it = m_retryTimers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_serialPortOfDevice.begin(); it != m_serialPortOfDevice.end();)
        it = sameObject(it.key()) ? m_serialPortOfDevice.erase(it) : std::next(it);
    for (auto it = m_ipOfDevice.begin(); it != m_ipOfDevice.end();)
        it = sameObject(it.key()) ? m_ipOfDevice.erase(it) : std::next(it);
}

// --- start and stop ---

void DeviceManager::initIpPolling()
{
    qCInfo(lcSync) << "Init IP polling...";
    connect(m_ipExchanger, &Zan::IpDataExchanger::onlineStateChanged, this, &DeviceManager::onOnlineStateChanged);
    connect(m_ipExchanger, &Zan::IpDataExchanger::newProtocolStarted, this, &DeviceManager::registerNewProtocol);
    m_ipExchanger->init();
}

void DeviceManager::initSerialPolling()
{
    qCInfo(lcSync) << "Init Serial polling...";
    m_serialPollTimer->setSingleShot(false);
    connect(m_serialPollTimer, &QTimer::timeout, this, &DeviceManager::pollSerialPortsStep, Qt::UniqueConnection);
    m_serialPollTimer->start(m_intervals.serialPoll);
    connect(m_slipExchanger, &Zan::SlipDataExchanger::portBusyChanged, this, &DeviceManager::portBusyStateChanged,
            Qt::UniqueConnection);
}

void DeviceManager::stopAllConnections()
{
    for (AbstractSyncManager *manager : qAsConst(m_syncManagers))
        manager->stopConnection();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- network discovery ---

void DeviceManager::registerNewProtocol(const QHostAddress &address, uint uniqueId, int protocolVersion)
{
    if (protocolVersion != SupportedVersion) {
        qCWarning(lcSync) << "registerNewProtocol: Ignoring unsupported pv#" << protocolVersion;
        return;
    }
    if (m_initialised.contains(uniqueId))
        moveIpDevice(address, uniqueId);
    else
        prepareIpDevice(address, uniqueId);
}

void DeviceManager::onOnlineStateChanged(const QHostAddress &address, uint uniqueId, int protocolVersion, bool online)
{
    if (protocolVersion != SupportedVersion) {
        qCWarning(lcSync) << "onlineStateChanged: Ignoring unsupported pv#" << protocolVersion;
        return;
    }
    if (Zan::DirectlyConnectedDevice *device = m_initialised.value(uniqueId)) {
        const QHostAddress current = device->contactData().hostAddress();
        if (current == address) {
            device->setConnectionAlive(online);
            if (online)
                device->reloadDeviceData();
        } else if (online) {
            moveIpDevice(address, uniqueId);
            device->setConnectionAlive(true);
            device->reloadDeviceData();
        } else {
            qCDebug(lcSync) << "Device " << hexId(uniqueId) << "has been reported to go offline from IP" << address
                            << ", but it is also found under" << device->contactData().toString();
            if (m_ipOfDevice.value(device) == address)
                m_ipOfDevice.remove(device);
        }
        return;
    }
    if (online) {
        prepareIpDevice(address, uniqueId);
        return;
    }
    qCDebug(lcSync) << "onlineStateChange to offline for uninitialized device" << hexId(uniqueId) << "," << address;
    if (Zan::DirectlyConnectedDevice *device = m_uninitialised.value(uniqueId)) {
        m_ipOfDevice.remove(device);
        device->setConnectionAlive(false);
    } else {
        qCCritical(lcSync) << hexId(uniqueId) << "... not found in uninitialized list.";
    }
}

void DeviceManager::prepareIpDevice(const QHostAddress &address, quint32 uniqueId)
{
    Zan::DirectlyConnectedDevice *device = m_uninitialised.value(uniqueId);
    if (device) {
        qCDebug(lcSync) << "Moving uninitialized device: uniqueId" << hexId(uniqueId) << ", IP" << address;
        device->setContactData(Zan::ConnectionInfo(address), Zan::AbstractHeader::V2);
        device->setConnectionAlive(true);
    } else {
        qCDebug(lcSync) << "Preparing device: uniqueId" << hexId(uniqueId) << ", IP" << address;
        device = new Zan::DirectlyConnectedDevice(m_ipExchanger, Zan::ConnectionInfo(address), uniqueId,
                                                  Zan::AbstractHeader::V2, this);
        m_uninitialised.insert(uniqueId, device);
        connect(device, &QObject::destroyed, this, &DeviceManager::forgetDevice);
    }
    m_ipOfDevice.insert(device, address);
    queryDeviceDataViaIp(device);
}

void DeviceManager::moveIpDevice(const QHostAddress &address, quint32 uniqueId)
{
    Zan::DirectlyConnectedDevice *device = m_initialised.value(uniqueId);
    Q_ASSERT(device);
    m_ipOfDevice.insert(device, address);
    const Zan::ConnectionInfo old = device->contactData();
    if (device->isOnline() && isSerial(old)) {
        qCDebug(lcSync) << "Device" << hexId(uniqueId) << "connected to" << old.toString() << "now also found under"
                        << address;
        return;
    }
    // The protocol carries no authentication: any host answering under a known id takes the
    // device over. Leave a trace of every move.
    qCWarning(lcSync) << "Device" << hexId(uniqueId) << "moved:" << old.toString() << "->" << address;
    device->setCommunicator(m_ipExchanger);
    device->setContactData(Zan::ConnectionInfo(address), Zan::AbstractHeader::V2);
    device->setConnectionAlive(true);
    device->reloadDeviceData();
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
                    << m_intervals.ipRetry.count() / 1000.0 << "seconds.";
    const quint32 uniqueId = request->uniqueId();
    Zan::DirectlyConnectedDevice *device = m_uninitialised.value(uniqueId);
    if (!device) {
        qCWarning(lcSync) << "Failed request for unknown uniqueId" << hexId(uniqueId);
        return;
    }
    QTimer *timer = m_retryTimers.value(device);
    if (!timer) {
        timer = new QTimer;
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, device] { retryQuery(device); });
        m_retryTimers.insert(device, timer);
    }
    timer->start(m_intervals.ipRetry);
}

void DeviceManager::retryQuery(Zan::DirectlyConnectedDevice *device)
{
    if (QTimer *timer = m_retryTimers.take(device))
        timer->deleteLater();
    if (!device->contactData().hostAddress().isNull())
        queryDeviceDataViaIp(device);
}

void DeviceManager::cancelRetry(Zan::DirectlyConnectedDevice *device)
{
    if (QTimer *timer = m_retryTimers.take(device)) {
        timer->stop();
        timer->deleteLater();
    }
}

void DeviceManager::onIpQueryFinished(Zan::RetrieveDeviceDataRequest *request)
{
    const quint32 uniqueId = request->uniqueId();
    Zan::DirectlyConnectedDevice *device = m_uninitialised.take(uniqueId);
    if (!device) {
        qCWarning(lcSync) << "Unique ID confusion? Received" << hexId(uniqueId);
        return;
    }
    if (Zan::DirectlyConnectedDevice *existing = m_initialised.value(uniqueId)) {
        qCWarning(lcSync) << "Device" << hexId(uniqueId) << "is already initialized:" << device << existing;
        cancelRetry(device);
        m_ipOfDevice.remove(device);
        device->deleteLater();
        return;
    }
    int n = m_repository ? m_repository->nComponents(request->deviceData()) : 1;
    if (n < 1) {
        qCCritical(lcSync) << "Device" << hexId(uniqueId) << "claims to have" << n
                           << "components! Assuming 1 and trying to continue...";
        n = 1;
    }
    initDevice(device, request, n);
    m_initialised.insert(uniqueId, device);
    // A query still waiting to be retried would only be dropped as a confusion later.
    cancelRetry(device);
    initNewDevice(device);
}

void DeviceManager::initDevice(Zan::DirectlyConnectedDevice *device, const Zan::RetrieveDeviceDataRequest *request,
                               int nComponents)
{
    const Zan::DeviceData data = request->deviceData();
    device->init(data, m_converter, m_repository ? m_repository->presetPreprocessor(data.typeId()) : nullptr,
                 nComponents, request->extension(), buildPresetListSyncer(device, data));
}

Zan::PresetListSyncer *DeviceManager::buildPresetListSyncer(Zan::DirectlyConnectedDevice *device,
                                                             const Zan::DeviceData &data)
{
    if (DCRUniversal::presetStructure(data) == 2)
        return new Zan::PresetListSyncerAmp2(device);
    return new Zan::PresetListSyncerUserBase(device);
}

void DeviceManager::initNewDevice(Zan::DirectlyConnectedDevice *device)
{
    device->setDeviceNotificationProcessor(std::make_unique<DeviceNotificationProcUniversal>());
    notifyDeviceFound(device);
}

// --- serial discovery ---

bool DeviceManager::isDiscoverableSerialPort(bool hasUsbIds, quint16 vendorId, quint16 productId,
                                             const QString &portName)
{
    return hasUsbIds && vendorId == AmplifierUsbVendorId && productId == AmplifierUsbProductId
        && !portName.startsWith(QLatin1String("tty.usb"), Qt::CaseSensitive);
}

QList<QSerialPortInfo> DeviceManager::pollSerialPorts()
{
    QList<QSerialPortInfo> ports;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts()) {
        if (isDiscoverableSerialPort(port.hasVendorIdentifier() && port.hasProductIdentifier(), port.vendorIdentifier(),
                                     port.productIdentifier(), port.portName()))
            ports << port;
    }
    return ports;
}

void DeviceManager::pollSerialPortsStep()
{
    const QList<QSerialPortInfo> ports = m_serialPortLister ? m_serialPortLister() : QList<QSerialPortInfo>();
    const auto contains = [](const QList<QSerialPortInfo> &list, const QSerialPortInfo &port) {
        return std::any_of(list.begin(), list.end(), [&](const QSerialPortInfo &p) { return isSamePort(p, port); });
    };
    for (const QSerialPortInfo &old : qAsConst(m_activeSerialPorts)) {
        if (!contains(ports, old))
            notifyConnectionLost(old);
    }
    for (const QSerialPortInfo &port : ports) {
        if (!contains(m_activeSerialPorts, port))
            queryDeviceDataViaSlip(port);
    }
    const bool same = ports.size() == m_activeSerialPorts.size()
        && std::equal(ports.begin(), ports.end(), m_activeSerialPorts.begin(), isSamePort);
    if (!same) {
        m_activeSerialPorts = ports;
        emit activeSerialPortsChanged();
    }
}

Zan::RetrieveDeviceDataRequest *DeviceManager::queryDeviceDataViaSlip(const QSerialPortInfo &port)
{
    m_discoveryFactory->setConnectionInfo(Zan::ConnectionInfo(port));
    auto *request = new Zan::RetrieveDeviceDataRequest(m_discoveryFactory.get(), m_slipExchanger);
    connect(request, &Zan::AbstractRequest::finished, this, [this, request, port] { onSlipQueryFinished(request, port); });
    connect(request, &Zan::AbstractRequest::failed, this, [this, port] { emit deviceInitFailed(port); });
    request->send();
    return request;
}

void DeviceManager::onSlipQueryFinished(Zan::RetrieveDeviceDataRequest *request, const QSerialPortInfo &port)
{
    Zan::DirectlyConnectedDevice *device = getOrCreateSlipDevice(request->uniqueId(), port);
    // A device reporting no component still has the one that answered.
    const int n = std::max(1, m_repository ? m_repository->nComponents(request->deviceData()) : 1);
    initDevice(device, request, n);
    device->setConnectionAlive(true);
    m_serialPortOfDevice.insert(device, port);
    cancelRetry(device);
    initNewDevice(device);
}

Zan::DirectlyConnectedDevice *DeviceManager::getOrCreateSlipDevice(quint32 uniqueId, const QSerialPortInfo &port)
{
    if (Zan::DirectlyConnectedDevice *device = m_initialised.value(uniqueId)) {
        device->setCommunicator(m_slipExchanger);
        device->setContactData(Zan::ConnectionInfo(port), Zan::AbstractHeader::V2);
        return device;
    }
    auto *device = new Zan::DirectlyConnectedDevice(m_slipExchanger, Zan::ConnectionInfo(port), uniqueId,
                                                    Zan::AbstractHeader::V2, this);
    m_initialised.insert(uniqueId, device);
    connect(device, &QObject::destroyed, this, &DeviceManager::forgetDevice);
    return device;
}

void DeviceManager::notifyConnectionLost(const QSerialPortInfo &port)
{
    m_slipExchanger->notifyConnectionLost(port);
    Zan::DirectlyConnectedDevice *device = nullptr;
    for (auto it = m_serialPortOfDevice.cbegin(); it != m_serialPortOfDevice.cend(); ++it) {
        if (isSamePort(it.value(), port)) {
            device = it.key();
            break;
        }
    }
    if (!device)
        return;
    m_serialPortOfDevice.remove(device);
    if (m_ipOfDevice.contains(device)) {
        device->setCommunicator(m_ipExchanger);
        device->setContactData(Zan::ConnectionInfo(m_ipOfDevice.value(device)), Zan::AbstractHeader::V2);
    } else {
        device->setConnectionAlive(false);
    }
}

} // namespace Qel

#include "qel/sync/devicemanager.h"
#include "qel/sync/devicemanager_p.h"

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

using namespace DeviceManagerDetail;

namespace {

constexpr quint16 AmplifierUsbVendorId = 0x1FC9;
constexpr quint16 AmplifierUsbProductId = 0x80DD;
constexpr quint16 DiscoveryFirstSeqNo = 5000;

DeviceManager::UserPresetListModelCreator &userPresetListModelCreator()
{
    static DeviceManager::UserPresetListModelCreator creator;
    return creator;
}

bool isSamePort(const QSerialPortInfo &a, const QSerialPortInfo &b)
{
    return a.systemLocation() == b.systemLocation();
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
    , d(std::make_unique<Private>())
{
    d->repository = repository;
    d->converter = repository ? new Zan::BinaryConverter(repository, this) : nullptr;
    d->discoveryFactory = std::make_unique<Zan::V2DeviceCommandFactory>(Zan::ConnectionInfo(), 1, DiscoveryFirstSeqNo);
    d->slipExchanger = slipExchanger;
    d->ipExchanger = ipExchanger;
    d->serialPollTimer = new QTimer(this);
    d->serialPortLister = &DeviceManager::pollSerialPorts;
    d->senderWarnings.setSummaryCategory(&lcSync);
    qRegisterMetaType<Zan::Device *>();
    d->slipExchanger->setParent(this);
    d->ipExchanger->setParent(this);
}

DeviceManager::~DeviceManager()
{
    // Interests first: their sync managers are children and still alive here.
    d->interests.clear();
    qDeleteAll(d->retryTimers);
}

void DeviceManager::setSerialPortLister(SerialPortLister lister)
{
    d->serialPortLister = std::move(lister);
}

void DeviceManager::setIntervals(const Intervals &intervals)
{
    d->intervals = intervals;
    if (d->serialPollTimer->isActive())
        d->serialPollTimer->start(d->intervals.serialPoll);
}

void DeviceManager::setUserPresetListModelCreator(UserPresetListModelCreator creator)
{
    userPresetListModelCreator() = std::move(creator);
}

const QSet<Zan::Device *> &DeviceManager::devices() const
{
    return d->announced;
}

const QList<QSerialPortInfo> &DeviceManager::activeSerialPorts() const
{
    return d->activeSerialPorts;
}

Zan::IpDataExchanger *DeviceManager::ipDataExchanger() const
{
    return d->ipExchanger;
}

Zan::SlipDataExchanger *DeviceManager::slipDataExchanger() const
{
    return d->slipExchanger;
}

// --- announcement and tables ---

void DeviceManager::injectDevice(Zan::Device *device)
{
    notifyDeviceFound(device);
}

Zan::DirectlyConnectedDevice *DeviceManager::deviceForUniqueId(Zan::DeviceUniqueId uniqueId) const
{
    return d->initialised.value(uniqueId);
}

AbstractSyncManager *DeviceManager::syncerForDevice(const Zan::Device *device) const
{
    return d->syncManagers.value(device);
}

DeviceResourceState *DeviceManager::resourceStateForDevice(const Zan::Device *device) const
{
    return d->resourceStates.value(device);
}

UserPresetListModel *DeviceManager::userPresetListModelForDevice(const Zan::Device *device)
{
    if (UserPresetListModel *model = d->userPresetListModels.value(device))
        return model;
    AbstractSyncManager *syncer = syncerForDevice(device);
    const UserPresetListModelCreator &creator = userPresetListModelCreator();
    if (!syncer || !creator)
        return nullptr;
    // The model lives under a holder of its own, so that it goes with its device.
    auto *holder = new QObject(this);
    UserPresetListModel *model = creator(syncer, d->repository, holder);
    if (!model) {
        delete holder;
        return nullptr;
    }
    d->userPresetListModels.insert(device, model);
    d->modelHolders.insert(device, holder);
    return model;
}

bool DeviceManager::isProtocolBusyForConnection(const Zan::ConnectionInfo &connection) const
{
    if (isSerial(connection))
        return d->slipExchanger->isProtocolBusyOnPort(connection.serialPort());
    if (connection.hostAddress().isNull())
        return false;
    return d->ipExchanger->isProtocolBusyForIp(connection.hostAddress());
}

void DeviceManager::notifyDeviceFound(Zan::Device *device)
{
    if (!d->announced.contains(device)) {
        d->announced.insert(device);
        connect(device, &QObject::destroyed, this, &DeviceManager::forgetDevice);
    }
    if (!d->syncManagers.contains(device)) {
        if (AbstractSyncManager *manager = makeSyncManager(device)) {
            d->syncManagers.insert(device, manager);
            d->interests.emplace_back(QSet<AbstractSyncManager::LinkCategory>{AbstractSyncManager::Connection,
                                                                              AbstractSyncManager::DeviceData,
                                                                              AbstractSyncManager::PresetList},
                                     manager);
        }
    }
    if (!d->resourceStates.contains(device) && DCRUniversal::hasCusConSupport(device->deviceData()))
        d->resourceStates.insert(device, new DeviceResourceState(device, this));
    emit deviceFound(device);
}

AbstractSyncManager *DeviceManager::makeSyncManager(Zan::Device *device)
{
    if (!d->repository)
        return nullptr;
    const Zan::PresetTypeId family = DCRUniversal::developerPresetIdByDeviceId(device->typeId());
    const auto emptyPreset = [this](Zan::PresetTypeId type) { return d->repository->createEmptyPreset(type, this); };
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
        manager = new SyncManagerAmp2(preset, device, d->repository->modelConfigRepo(), this);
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
    const auto sameObject = [object](const Zan::Device *known) { return static_cast<const QObject *>(known) == object; };
    Zan::Device *device = nullptr;
    for (Zan::Device *known : qAsConst(d->announced)) {
        if (sameObject(known))
            device = known;
    }
    if (device) {
        d->announced.remove(device);
        if (AbstractSyncManager *manager = d->syncManagers.take(device)) {
            // The device is half destroyed already: whoever listens to the manager must not be told of the
            // link states its last interests leave behind, or it would reach for the device. The manager goes
            // right after; its destruction is still announced.
            manager->blockSignals(true);
            d->interests.erase(std::remove_if(d->interests.begin(), d->interests.end(),
                                             [manager](const SyncInterest &i) { return i.manager() == manager; }),
                              d->interests.end());
            delete manager;
        }
        delete d->resourceStates.take(device);
        d->userPresetListModels.remove(device);
        delete d->modelHolders.take(device);
    }
    for (auto it = d->initialised.cbegin(); it != d->initialised.cend(); ++it) {
        if (sameObject(it.value()))
            d->claims.remove(it.key());
    }
    for (auto *table : {&d->initialised, &d->uninitialised}) {
        for (auto it = table->begin(); it != table->end();)
            it = sameObject(it.value()) ? table->erase(it) : std::next(it);
    }
    for (auto it = d->retryTimers.begin(); it != d->retryTimers.end();) {
        if (sameObject(it.key())) {
            it.value()->deleteLater();
            it = d->retryTimers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = d->serialPortOfDevice.begin(); it != d->serialPortOfDevice.end();)
        it = sameObject(it.key()) ? d->serialPortOfDevice.erase(it) : std::next(it);
    for (auto it = d->ipOfDevice.begin(); it != d->ipOfDevice.end();)
        it = sameObject(it.key()) ? d->ipOfDevice.erase(it) : std::next(it);
    for (auto it = d->failedQueries.begin(); it != d->failedQueries.end();)
        it = sameObject(it.key()) ? d->failedQueries.erase(it) : std::next(it);
}

// --- start and stop ---

void DeviceManager::initIpPolling()
{
    qCInfo(lcSync) << "Init IP polling...";
    connect(d->ipExchanger, &Zan::IpDataExchanger::onlineStateChanged, this, &DeviceManager::onOnlineStateChanged);
    connect(d->ipExchanger, &Zan::IpDataExchanger::newProtocolStarted, this, &DeviceManager::registerNewProtocol);
    d->ipExchanger->init();
}

void DeviceManager::initSerialPolling()
{
    qCInfo(lcSync) << "Init Serial polling...";
    d->serialPollTimer->setSingleShot(false);
    connect(d->serialPollTimer, &QTimer::timeout, this, &DeviceManager::pollSerialPortsStep, Qt::UniqueConnection);
    d->serialPollTimer->start(d->intervals.serialPoll);
    connect(d->slipExchanger, &Zan::SlipDataExchanger::portBusyChanged, this, &DeviceManager::portBusyStateChanged,
            Qt::UniqueConnection);
}

void DeviceManager::stopAllConnections()
{
    for (AbstractSyncManager *manager : qAsConst(d->syncManagers))
        manager->stopConnection();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- initialising a found device ---

void DeviceManager::initDevice(Zan::DirectlyConnectedDevice *device, const Zan::RetrieveDeviceDataRequest *request,
                               int nComponents)
{
    const Zan::DeviceData data = request->deviceData();
    device->init(data, d->converter, d->repository ? d->repository->presetPreprocessor(data.typeId()) : nullptr,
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
    const QList<QSerialPortInfo> ports = d->serialPortLister ? d->serialPortLister() : QList<QSerialPortInfo>();
    const auto contains = [](const QList<QSerialPortInfo> &list, const QSerialPortInfo &port) {
        return std::any_of(list.begin(), list.end(), [&](const QSerialPortInfo &p) { return isSamePort(p, port); });
    };
    for (const QSerialPortInfo &old : qAsConst(d->activeSerialPorts)) {
        if (!contains(ports, old))
            notifyConnectionLost(old);
    }
    for (const QSerialPortInfo &port : ports) {
        if (!contains(d->activeSerialPorts, port))
            queryDeviceDataViaSlip(port);
    }
    const bool same = ports.size() == d->activeSerialPorts.size()
        && std::equal(ports.begin(), ports.end(), d->activeSerialPorts.begin(), isSamePort);
    if (!same) {
        d->activeSerialPorts = ports;
        emit activeSerialPortsChanged();
    }
}

Zan::RetrieveDeviceDataRequest *DeviceManager::queryDeviceDataViaSlip(const QSerialPortInfo &port)
{
    d->discoveryFactory->setConnectionInfo(Zan::ConnectionInfo(port));
    auto *request = new Zan::RetrieveDeviceDataRequest(d->discoveryFactory.get(), d->slipExchanger);
    connect(request, &Zan::AbstractRequest::finished, this, [this, request, port] { onSlipQueryFinished(request, port); });
    connect(request, &Zan::AbstractRequest::failed, this, [this, port] { emit deviceInitFailed(port); });
    request->send();
    return request;
}

void DeviceManager::onSlipQueryFinished(Zan::RetrieveDeviceDataRequest *request, const QSerialPortInfo &port)
{
    Zan::DirectlyConnectedDevice *device = getOrCreateSlipDevice(request->uniqueId(), port);
    // A device reporting no component still has the one that answered.
    const int n = std::max(1, d->repository ? d->repository->nComponents(request->deviceData()) : 1);
    initDevice(device, request, n);
    device->setConnectionAlive(true);
    d->serialPortOfDevice.insert(device, port);
    cancelRetry(device);
    initNewDevice(device);
}

Zan::DirectlyConnectedDevice *DeviceManager::getOrCreateSlipDevice(Zan::DeviceUniqueId uniqueId,
                                                                   const QSerialPortInfo &port)
{
    if (Zan::DirectlyConnectedDevice *device = d->initialised.value(uniqueId)) {
        device->setCommunicator(d->slipExchanger);
        device->setContactData(Zan::ConnectionInfo(port), Zan::AbstractHeader::V2);
        return device;
    }
    auto *device = new Zan::DirectlyConnectedDevice(d->slipExchanger, Zan::ConnectionInfo(port), uniqueId,
                                                    Zan::AbstractHeader::V2, this);
    d->initialised.insert(uniqueId, device);
    connect(device, &QObject::destroyed, this, &DeviceManager::forgetDevice);
    return device;
}

void DeviceManager::notifyConnectionLost(const QSerialPortInfo &port)
{
    d->slipExchanger->notifyConnectionLost(port);
    Zan::DirectlyConnectedDevice *device = nullptr;
    for (auto it = d->serialPortOfDevice.cbegin(); it != d->serialPortOfDevice.cend(); ++it) {
        if (isSamePort(it.value(), port)) {
            device = it.key();
            break;
        }
    }
    if (!device)
        return;
    d->serialPortOfDevice.remove(device);
    if (d->ipOfDevice.contains(device)) {
        device->setCommunicator(d->ipExchanger);
        device->setContactData(Zan::ConnectionInfo(d->ipOfDevice.value(device)), Zan::AbstractHeader::V2);
    } else {
        device->setConnectionAlive(false);
    }
}

} // namespace Qel

/*
 * Keeps the controller ids each device last reported and one DeviceSyncer per id, shared by the
 * devices that list it. A found device, a device signal, the rescan timer or a forced rescan leads
 * to triggerUpdateCusconListForDevice(), whose answer goes to applyList(). That creates missing
 * syncers, attaches and detaches the device and only then announces the list. Temporary failures
 * are counted in a backlog that the timer works through.
 */
#include "qel/cuscon/manager.h"

#include "qel/cuscon/devicesyncer.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/sync/devicemanager.h"
#include "zan/devices/device.h"
#include "zan/devices/retrievecusconlistrequest.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace Qel::Cus {

namespace {
// A rejection with this code counts as temporary and is retried; a rejection with another code
// ends the retries.
constexpr quint16 BusyErrorCode = 3;
} // namespace

// The device manager may be null; then no device is announced and forceFullRescan() returns at
// once. The signal covers devices found from now on, while those already known can be reached
// through forceFullRescan().
Manager::Manager(DeviceManager *deviceManager, const DCRUniversal *dcr, QObject *parent)
    : QObject(parent)
    , m_deviceManager(deviceManager)
    , m_dcr(dcr)
    , m_rescanTimer(new QTimer(this))
    , m_syncerBatchIntervalMs(DeviceSyncer::DefaultBatchIntervalMs)
{
    if (m_deviceManager)
        connect(m_deviceManager, &DeviceManager::deviceFound, this, &Manager::onDeviceFound);
    m_rescanTimer->setInterval(DefaultRescanIntervalMs);
    connect(m_rescanTimer, &QTimer::timeout, this, &Manager::rescanBacklog);
    m_rescanTimer->start();
}

Manager::~Manager()
{
    // The syncers go with the manager; their ids need not be forgotten one by one.
    for (DeviceSyncer *syncer : qAsConst(m_syncers))
        disconnect(syncer, nullptr, this, nullptr);
}

// The timer is running, so its current wait starts over with the new length.
void Manager::setRescanIntervalMs(int ms)
{
    m_rescanTimer->setInterval(ms);
}

// The value is kept for syncers created later and handed to the existing ones.
void Manager::setSyncerBatchIntervalMs(int ms)
{
    m_syncerBatchIntervalMs = ms;
    for (DeviceSyncer *syncer : qAsConst(m_syncers))
        syncer->setBatchIntervalMs(ms);
}

DeviceSyncer *Manager::cusConById(const QByteArray &id) const
{
    return m_syncers.value(id);
}

QVector<QByteArray> Manager::cusConIdsByDevice(const Zan::Device *device) const
{
    return device ? m_idsByDevice.value(device->uniqueId()) : QVector<QByteArray>();
}

QVector<QByteArray> Manager::cusConIds() const
{
    QVector<QByteArray> ids;
    for (const QVector<QByteArray> &list : m_idsByDevice)
        ids += list;
    // std::unique drops only neighbouring duplicates, so sorting comes first: the lists b, a and
    // a, c become a, a, b, c and then a, b, c.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Goes through the syncers and not the device lists, so a controller that no device lists any more
// still appears while its syncer lives. The order is that of the hash.
QStringList Manager::cusConDisplayNames() const
{
    QStringList names;
    for (const DeviceSyncer *syncer : m_syncers)
        names << syncer->displayName();
    return names;
}

QStringList Manager::cusConDisplayNamesByDevice(const Zan::Device *device) const
{
    QStringList names;
    for (const QByteArray &id : cusConIdsByDevice(device))
        if (const DeviceSyncer *syncer = m_syncers.value(id))
            names << syncer->displayName();
    return names;
}

void Manager::onDeviceFound(Zan::Device *device)
{
    if (!device || !DCRUniversal::hasCusConSupport(device->deviceData()))
        return;
    // A device may be announced again; it is followed once.
    if (!m_followed.contains(device)) {
        m_followed.insert(device, device->uniqueId());
        connect(device, &Zan::Device::cusConListChangePossible, this,
                [this, device] { triggerUpdateCusconListForDevice(device); });
        connect(device, &Zan::Device::onlineStateChanged, this, [this](Zan::Device *d) {
            if (d->isOnline())
                triggerUpdateCusconListForDevice(d);
        });
        connect(device, &QObject::destroyed, this, &Manager::forgetDevice);
    }
    triggerUpdateCusconListForDevice(device);
}

void Manager::forgetDevice(QObject *object)
{
    // The device is gone: it is only compared by address, never used.
    auto same = [object](const Zan::Device *d) { return static_cast<const QObject *>(d) == object; };
    for (auto it = m_backlog.begin(); it != m_backlog.end();)
        it = same(it.key()) ? m_backlog.erase(it) : std::next(it);
    // Its controller list goes with it: a later device must not inherit it.
    const auto followed = m_followed.constFind(object);
    if (followed == m_followed.cend())
        return;
    // Copied first because erase() invalidates the iterator. The list is dropped only when no
    // other followed object has the same unique id; with two such objects, the end of the first
    // leaves it for the second.
    const Zan::DeviceUniqueId uniqueId = followed.value();
    m_followed.erase(followed);
    if (!std::any_of(m_followed.cbegin(), m_followed.cend(), [uniqueId](Zan::DeviceUniqueId id) { return id == uniqueId; }))
        m_idsByDevice.remove(uniqueId);
}

void Manager::updateCusConListForDevices(const QSet<Zan::Device *> &devices)
{
    for (Zan::Device *device : devices)
        triggerUpdateCusconListForDevice(device);
}

void Manager::triggerUpdateCusconListForDevice(Zan::Device *target)
{
    auto *request = new Zan::RetrieveCusconListRequest(target);
    // The answer may come after the device is gone.
    const QPointer<Zan::Device> guarded(target);
    connect(request, &Zan::AbstractRequest::finished, this, [this, request, guarded] {
        Zan::Device *device = guarded.data();
        if (!device)
            return;
        // An answer ends the run of failures even if it turns out inconsistent or empty; in those
        // two cases the device's earlier list stays in force.
        m_backlog.remove(device);
        const Zan::RetrieveCusconListRequest::Result &result = request->result();
        if (!result.isConsistent()) {
            qCWarning(lcCusCon).noquote() << "Got inconsistent CusCon from" << device->technicalName();
            return;
        }
        // A result without any component list says nothing about the device.
        if (result.lists.isEmpty())
            return;
        applyList(device, result.lists.first());
    });
    connect(request, &Zan::AbstractRequest::failed, this, [this, request, guarded](Zan::AbstractRequest::FailureReason reason) {
        Zan::Device *device = guarded.data();
        if (!device)
            return;
        qCWarning(lcCusCon).noquote() << "CusConListRequest to" << device->technicalName() << "failed:"
                                      << Zan::AbstractRequest::reasonToString(reason);
        const bool retryable = reason == Zan::AbstractRequest::TimedOut
                               || (reason == Zan::AbstractRequest::Rejected && request->error().code() == BusyErrorCode);
        if (!retryable) {
            m_backlog.remove(device);
            return;
        }
        // value() gives 0 for a device that is not queued, so a first failure stores 1. Failures 1
        // to 9 keep the device queued and the tenth drops it; a failure after a later trigger
        // counts from 1 again.
        const int count = m_backlog.value(device) + 1;
        if (count < MaxRetries)
            m_backlog.insert(device, count);
        else
            m_backlog.remove(device);
    });
    request->send();
}

// With A and B stored and B and C reported, C gets a syncer and the device, B gets addDevice()
// again, and A loses the device but keeps its syncer. The signal comes last so that slots reading
// cusConIdsByDevice() and cusConById() see the new list; an empty list detaches the device from
// all its former controllers.
void Manager::applyList(Zan::Device *device, const QVector<Zan::tCusConInfoWithName> &list)
{
    QVector<QByteArray> ids;
    for (const Zan::tCusConInfoWithName &record : list) {
        insertCusConIfNeeded(record);
        const QByteArray id = record.info().id();
        ids.append(id);
        if (DeviceSyncer *syncer = m_syncers.value(id))
            syncer->addDevice(device);
    }
    for (const QByteArray &id : m_idsByDevice.value(device->uniqueId())) {
        if (ids.contains(id))
            continue;
        if (DeviceSyncer *syncer = m_syncers.value(id))
            syncer->removeDevice(device);
    }
    m_idsByDevice.insert(device->uniqueId(), ids);
    emit receivedListFromDevice(device);
}

// A known id returns early, so it does not get a second syncer. When cusConFound is emitted,
// cusConById() already finds the syncer, but applyList() has not yet added the device or stored
// its list.
void Manager::insertCusConIfNeeded(const Zan::tCusConInfoWithName &info)
{
    const QByteArray id = info.info().id();
    if (m_syncers.contains(id))
        return;
    auto *syncer = new DeviceSyncer(info, m_deviceManager, m_dcr, this);
    syncer->setBatchIntervalMs(m_syncerBatchIntervalMs);
    m_syncers.insert(id, syncer);
    connect(syncer, &QObject::destroyed, this, [this, id] { removeCusConInternal(id); });
    emit cusConFound(id);
}

// Runs while the syncer is being destroyed, so it works by id alone. The tables are cleaned before
// the signal, so a slot that looks the id up gets null.
void Manager::removeCusConInternal(const QByteArray &id)
{
    m_syncers.remove(id);
    for (QVector<QByteArray> &ids : m_idsByDevice)
        ids.removeAll(id);
    emit cusConRemoved(id);
}

// The keys are copied because a request's outcome changes the backlog. An offline device stays
// queued with its count untouched and is asked once it is online at a later tick.
void Manager::rescanBacklog()
{
    const QList<Zan::Device *> devices = m_backlog.keys();
    for (Zan::Device *device : devices)
        if (device->isOnline())
            triggerUpdateCusconListForDevice(device);
}

// Asks supported devices that are online whether or not they are queued, and does not reset their
// failure counts itself.
void Manager::forceFullRescan()
{
    if (!m_deviceManager)
        return;
    QSet<Zan::Device *> devices;
    for (Zan::Device *device : m_deviceManager->devices())
        if (device && DCRUniversal::hasCusConSupport(device->deviceData()) && device->isOnline())
            devices.insert(device);
    updateCusConListForDevices(devices);
}

} // namespace Qel::Cus

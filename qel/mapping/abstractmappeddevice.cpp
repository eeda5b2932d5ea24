/*
 * Ties a stored DeviceObject to a physical Zan::Device and tracks how far the two agree in
 * m_state. Binding goes through setPhysicalDevice, which listens to the device and checks whether
 * it is online; an online, compatible device gets a sync manager, and the state goes from Offline
 * to FetchingState. From then on the manager's link reports arrive through connectSyncer, and
 * edits of the object are passed on while the state is Syncing or InSync. Connections to device
 * and manager are collected in m_connections, so that letting go cuts them together before the
 * pointers are cleared.
 */
#include "qel/mapping/abstractmappeddevice.h"

#include "qel/logging.h"
#include "qel/mapping/devicemapper.h"
#include "qel/mapping/isdevicecompatible.h"
#include "qel/mapping/mirroring_p.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"

#include <QMetaEnum>

namespace Qel {

namespace {


} // namespace

AbstractMappedDevice::AbstractMappedDevice(DeviceObject *object, DeviceMapper *mapper)
    : QObject(mapper), m_mapper(mapper), m_object(object)
{
    Q_ASSERT(object && mapper);
    Kep::registerSyncMetaTypes();
    // An object with a stored id starts as Offline, waiting for its device. The member is set
    // directly, as nobody can be connected to stateChanged yet.
    if (object->uniqueId())
        m_state = Kep::SyncState::Offline;
    // Kept out of m_connections on purpose of lifetime: it must outlast unmap(), so that a new id
    // stored later is still noticed. retire() cuts it.
    connect(object, &AbstractPersistentObject::somethingChanged, this, &AbstractMappedDevice::onDbDevChanged);
}

AbstractMappedDevice::~AbstractMappedDevice()
{
    // Cut here while the members used by the slots still exist; QObject's own disconnecting comes
    // after they are destroyed.
    dropConnections();
}

void AbstractMappedDevice::setState(Kep::SyncState state)
{
    qCDebug(lcMapping).noquote() << "setState on" << name() << ":" << Mapping::keyOf(m_state) << "->" << Mapping::keyOf(state);
    if (state == m_state)
        return;
    // Stored before the signal, so a receiver that asks for the state gets the new one.
    m_state = state;
    emit stateChanged(state);
}

QString AbstractMappedDevice::name() const
{
    if (!m_object)
        return {};
    if (m_device)
        return m_object->name() + QLatin1Char('(') + m_device->name() + QLatin1Char(')');
    // Stands for having no device bound. A bound device that is offline still shows its own name,
    // as in "Left(Amp 3)" against "Left (Offline)".
    return m_object->name() + tr(" (Offline)");
}

Zan::Device *AbstractMappedDevice::physicalDevice() const
{
    return m_device.data();
}

Zan::DPreset *AbstractMappedDevice::databasePreset() const
{
    return m_object ? m_object->preset() : nullptr;
}

Zan::PresetListSyncer *AbstractMappedDevice::physicalPls() const
{
    return m_device ? m_pls.data() : nullptr;
}

UserPresetListModel *AbstractMappedDevice::userPresetListModel() const
{
    return m_device ? m_mapper->deviceManager()->userPresetListModelForDevice(m_device) : nullptr;
}

bool AbstractMappedDevice::isDevicePresetListGood() const
{
    const Zan::PresetListSyncer *pls = physicalPls();
    return pls && !pls->presetList().data().isEmpty() && pls->presetList().isConsistent();
}

bool AbstractMappedDevice::areAllAreasInSync() const
{
    for (int area = 0; area < nSyncAreas(); ++area) {
        if (!isAreaInSync(area))
            return false;
    }
    // Also the answer when there are no areas at all.
    return true;
}

QBitArray AbstractMappedDevice::areAreasInSync() const
{
    // QBitArray needs a size that is not negative.
    QBitArray bits(qMax(0, nSyncAreas()));
    for (int area = 0; area < bits.size(); ++area)
        bits.setBit(area, isAreaInSync(area));
    return bits;
}

void AbstractMappedDevice::syncPresetUp()
{
    if (m_state != Kep::SyncState::InSync)
        syncPresetUpInternal();
}

bool AbstractMappedDevice::refetchState(std::function<bool(const Zan::Device *)> confirmTakeOver)
{
    // Nothing to read without a connected sync manager: the state stays what the binding made it.
    if (!m_syncer)
        return true;
    setState(Kep::SyncState::FetchingState);
    const AbstractSyncManager::LinkState link = m_syncer->currentLinkState();
    // A link that may be taken over needs consent first; an empty confirmTakeOver counts as a
    // refusal. Refusal is the one case that returns false, so true means that reading went ahead
    // or was not needed, not that the device is in sync.
    if (link == AbstractSyncManager::LinkState::OutOfSync && m_syncer->mayTakeOver()) {
        if (confirmTakeOver && confirmTakeOver(m_device)) {
            m_syncer->takeOverAndResync();
            return true;
        }
        setState(Kep::SyncState::SyncLost);
        return false;
    }
    fetchPhDevStateIfNeeded();
    return true;
}

void AbstractMappedDevice::fetchPhDevStateIfNeeded()
{
    if (!m_syncer)
        return;
    // A link already in sync has no resync to wait for, so its state is reported directly.
    // Otherwise the outcome arrives later through linkStateChanged.
    if (m_syncer->currentLinkState() != AbstractSyncManager::LinkState::InSync)
        m_syncer->resyncAll(false);
    else
        notifySyncerInSync();
}

void AbstractMappedDevice::setPhysicalDevice(Zan::Device *device)
{
    Q_ASSERT(device);
    dropConnections();
    if (m_device && m_device != device) {
        // Another device's sync manager must not stay connected.
        disableSync();
        // Cleared after disableSync(), which thus still finds the old manager, and so that
        // updatePhDevOnlineState fetches the one for the new device.
        m_syncer = nullptr;
    }
    m_device = device;
    m_pls = device->presetListSyncer();
    m_connections << connect(device, &QObject::destroyed, this, &AbstractMappedDevice::releaseDestroyedDevice)
                  << connect(device, &Zan::Device::onlineStateChanged, this,
                             &AbstractMappedDevice::updatePhDevOnlineState)
                  << connect(device, &Zan::Device::deviceDataChanged, this,
                             &AbstractMappedDevice::onPhDevDataChangedInternal);
    if (m_pls) {
        m_connections << connect(m_pls, &Zan::PresetListSyncer::activePresetReferenceChanged, this,
                                 [this](int, bool) {
                                     onPhDevActivePresetChanged();
                                     emit phDevPresetStateChanged();
                                 })
                      << connect(m_pls, &Zan::PresetListSyncer::retrievedPresetList, this,
                                 &AbstractMappedDevice::phDevPresetStateChanged);
    }
    // A device that is online already will not announce it again, so the check is made once by
    // hand.
    updatePhDevOnlineState();
    emit deviceMappingChanged();
}

void AbstractMappedDevice::unmap()
{
    letGo(Kep::SyncState::Unmapped);
}

void AbstractMappedDevice::releaseDestroyedDevice()
{
    // Touches nothing of the device: its own members are gone.
    letGo(m_object && m_object->uniqueId() ? Kep::SyncState::Offline : Kep::SyncState::Unmapped);
}

void AbstractMappedDevice::letGo(Kep::SyncState state)
{
    // Comes first, so that signals sent during disableSync() do not reach this object half
    // released. The state and mapping signals go out last, when the pointers are already cleared.
    dropConnections();
    m_device = nullptr;
    m_pls = nullptr;
    disableSync();
    m_syncer = nullptr;
    setState(state);
    emit deviceMappingChanged();
}

void AbstractMappedDevice::retire()
{
    // Unlike letGo() this also cuts the object's signals, keeps m_device and the state, and
    // announces nothing itself.
    dropConnections();
    if (m_object)
        disconnect(m_object, nullptr, this, nullptr);
    disableSync();
    m_syncer = nullptr;
}

void AbstractMappedDevice::dropConnections()
{
    for (const QMetaObject::Connection &c : qAsConst(m_connections))
        disconnect(c);
    m_connections.clear();
}

void AbstractMappedDevice::onDbDevChanged(const QString &key)
{
    if (key != DspField::UniqueId) {
        // In other states the edit is not sent on from here.
        if (m_state == Kep::SyncState::Syncing || m_state == Kep::SyncState::InSync)
            syncDbDevChangeToPh(key);
        return;
    }
    // A new id drops the old binding and is taken up at once: an object that stores an id it is not
    // bound by would otherwise look unmapped until the next reload.
    if (m_state != Kep::SyncState::Unmapped)
        unmap();
    // Does nothing if the id was cleared to 0, which leaves the object Unmapped.
    takeUpStoredId();
}

void AbstractMappedDevice::takeUpStoredId()
{
    if (!m_object || !m_object->uniqueId())
        return;
    // Has to precede the binding: updatePhDevOnlineState starts fetching from Offline, and an
    // Unmapped object would stay so with an online device.
    setState(Kep::SyncState::Offline);
    if (Zan::Device *device = m_mapper->findDeviceForObject(m_object))
        m_mapper->bindIfFree(this, device);
}

void AbstractMappedDevice::updatePhDevOnlineState()
{
    if (!m_device)
        return;
    const bool online = m_device->isOnline();
    if (m_state == Kep::SyncState::Offline && online) {
        if (!isDeviceCompatible(m_device, m_object)) {
            setState(Kep::SyncState::Inconsistent);
            return;
        }
        // The manager is kept while the device is offline and used again on its return. m_syncer
        // is set once setSyncer has accepted the manager, so after a failure the next return from
        // Offline tries again.
        if (!m_syncer) {
            AbstractSyncManager *syncer = m_mapper->syncerForDevice(m_device);
            if (!syncer || !setSyncer(syncer)) {
                qCCritical(lcMapping).noquote() << "Failed to obtain syncer for" << name();
                setState(Kep::SyncState::Inconsistent);
                return;
            }
            // Connected before fetching starts, so that reports caused by the resync are not
            // missed.
            connectSyncer(syncer);
        }
        setState(Kep::SyncState::FetchingState);
        fetchPhDevStateIfNeeded();
    } else if (m_state != Kep::SyncState::Offline && !online) {
        setState(Kep::SyncState::Offline);
    }
}

void AbstractMappedDevice::onPhDevDataChangedInternal()
{
    // Compatible data does not lift an earlier Inconsistent; that takes a pass through Offline or
    // a new binding. The hook and the signal below run in either case.
    if (!isDeviceCompatible(m_device, m_object))
        setState(Kep::SyncState::Inconsistent);
    onPhDevDataChanged();
    emit phDevDataChanged();
}

void AbstractMappedDevice::connectSyncer(AbstractSyncManager *syncer)
{
    m_syncer = syncer;
    m_connections << connect(syncer, &AbstractSyncManager::linkStateChanged, this,
                             [this] {
                                 // A device being destroyed makes its manager report as it goes.
                                 if (!m_device)
                                     return;
                                 // Runs before the signal, so that receivers see the state already
                                 // updated by it.
                                 onSyncerStateChanged();
                                 emit linkStateChanged();
                             })
                  << connect(syncer, &AbstractSyncManager::syncProgressed, this,
                             &AbstractMappedDevice::syncProgressed);
}

} // namespace Qel

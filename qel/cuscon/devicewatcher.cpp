/*
 * Follows the custom controllers listed for one device and answers what they do to a given
 * channel. The manager's list signal leads to updateSyncerList(), which brings the hash of watched
 * handles in line with the manager's ids, connects new syncers and turns their signals into the
 * watcher's own. state() and the address checks read that hash, while the gain and delay queries
 * ask the manager afresh through liveSyncers() and the EQ queries go to free functions that take
 * the manager. Once the device is destroyed the hash is emptied and the queries give neutral
 * answers such as 0, false or a null filter.
 */
#include "qel/cuscon/devicewatcher.h"

#include "qel/cuscon/controllereqs.h"
#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "zan/devices/device.h"
#include "zan/response/serialfilter.h"

namespace Qel::Cus {

namespace {

bool isEqType(int type)
{
    return type == int(Zan::CusConCtlType::EqParametric);
}

// Mute belongs here because gain and mute end up in the one (muted, dB) pair of
// cusConGainValueForChannel(), so a mute change has to count as relating to gain.
bool isGainType(int type)
{
    return type == int(Zan::CusConCtlType::Gain) || type == int(Zan::CusConCtlType::Mute);
}

bool isDelayType(int type)
{
    return type == int(Zan::CusConCtlType::Delay);
}

// Only an empty or inconsistent definition keeps a syncer out of the gain and delay sums; every
// other definition state counts.
bool contributesValues(const DeviceSyncer *syncer)
{
    const DefinitionState state = syncer->definitionState();
    return state != DefinitionState::Empty && state != DefinitionState::Inconsistent;
}

// Calls visit(control, n, value) for every control of a matching type that drives the channel n > 0 times
// with a value in effect on the device: neither the control nor its controller bypassed there.
template <typename Visit>
void forEachContribution(const QVector<DeviceSyncer *> &syncers, const Zan::Device *device, Zan::DeviceUniqueId deviceUid,
                         const Zan::TIAddr &addr, bool (*matches)(int type), Visit &&visit)
{
    for (const DeviceSyncer *syncer : syncers) {
        if (!contributesValues(syncer))
            continue;
        const Zan::CusConValues values = syncer->valuesOnDevice(device);
        if (values.isBypass || values.ctlValues.isEmpty())
            continue;
        const auto &controls = syncer->definition().controls;
        // Values are matched to controls by position, and the shorter side ends the loop: with 4
        // controls and 2 values only positions 0 and 1 are visited, so at() stays in range.
        for (int pos = 0; pos < syncer->nCtls() && pos < values.ctlValues.size(); ++pos) {
            const Zan::CusConCtlDefinition &control = controls[std::size_t(pos)];
            if (!matches(int(control.type)))
                continue;
            const int n = control.nConnectionsTo(deviceUid, addr);
            const Zan::CusConValue &value = values.ctlValues.at(pos);
            if (n > 0 && !value.isBypass)
                visit(control, n, value);
        }
    }
}

} // namespace

// A null syncer gives an inert handle, like the one QHash::take() returns for an absent key.
DeviceWatcher::ExtSyncer::ExtSyncer(DeviceSyncer *syncer)
    : m_syncer(syncer)
    , m_guarded(syncer)
{
    if (m_guarded)
        m_guarded->registerInterest();
}

// A copy is an interest of its own, so it registers again and later unregisters once for itself.
// Copying a handle whose syncer is gone gives a null handle.
DeviceWatcher::ExtSyncer::ExtSyncer(const ExtSyncer &other)
    : ExtSyncer(other.m_guarded.data())
{
}

DeviceWatcher::ExtSyncer::ExtSyncer(ExtSyncer &&other) noexcept
    : m_syncer(std::exchange(other.m_syncer, nullptr))
    , m_guarded(std::move(other.m_guarded))
{
    // The source must end up empty, or its destructor would unregister the interest that has just
    // moved here.
    other.m_guarded.clear();
}

// After the swap the by-value parameter holds this handle's former syncer and gives up that
// interest when it is destroyed. Self-assignment registers once and unregisters once, so the count
// is unchanged.
DeviceWatcher::ExtSyncer &DeviceWatcher::ExtSyncer::operator=(ExtSyncer other) noexcept
{
    std::swap(m_syncer, other.m_syncer);
    std::swap(m_guarded, other.m_guarded);
    return *this;
}

DeviceSyncer *DeviceWatcher::ExtSyncer::syncer() const
{
    return m_guarded.data();
}

// The QPointer turns null when the syncer is destroyed, so a handle that outlives its syncer calls
// nothing.
DeviceWatcher::ExtSyncer::~ExtSyncer()
{
    if (m_guarded)
        m_guarded->unregisterInterest();
}

// The manager is held as a plain pointer and has to outlive the watcher's use of it; the device's
// end is noticed through destroyed. The unique id is copied, so matching connections does not need
// the device pointer.
DeviceWatcher::DeviceWatcher(const Manager *manager, const Zan::Device *device, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_device(device)
    , m_deviceUid(device->uniqueId())
{
    connect(manager, &Manager::receivedListFromDevice, this, &DeviceWatcher::onCusConListReceived);
    connect(device, &QObject::destroyed, this, &DeviceWatcher::forgetDevice);
    // Picks up controllers that were listed before this watcher existed. Nobody can be connected
    // to the new object yet, so its creator has to query the state instead of waiting for a
    // signal.
    updateSyncerList();
}

DeviceWatcher::~DeviceWatcher() = default;

// The device is already being destroyed, so its pointer is only dropped. Disconnecting before the
// handles are cleared keeps signals raised by unregisterInterest() from coming back here, and
// emitting last means a slot that calls state() gets NoCusCons.
void DeviceWatcher::forgetDevice()
{
    m_device = nullptr;
    for (const ExtSyncer &handle : qAsConst(m_watched))
        if (DeviceSyncer *syncer = handle.syncer())
            disconnect(syncer, nullptr, this, nullptr);
    m_watched.clear();
    emit cusConDefinitionsChanged();
}

void DeviceWatcher::onCusConListReceived(const Zan::Device *device)
{
    if (device && device == m_device)
        updateSyncerList();
}

void DeviceWatcher::updateSyncerList()
{
    if (!m_device)
        return;
    const QVector<QByteArray> ids = m_manager->cusConIdsByDevice(m_device);
    bool changed = false;
    for (const QByteArray &id : ids) {
        // Skipping known ids keeps one set of connections per syncer; connecting again would
        // repeat the watcher's signals for each change.
        if (m_watched.contains(id))
            continue;
        DeviceSyncer *syncer = m_manager->cusConById(id);
        if (!syncer)
            continue;
        // The temporary and the hash's copy both register, then the temporary unregisters, which
        // leaves one interest per watched id.
        m_watched.insert(id, ExtSyncer(syncer));
        changed = true;
        // The id is captured by value because the loop variable refers into a local list. When
        // destroyed is emitted the QPointer is already null, so removing the handle does not call
        // into the dying syncer.
        connect(syncer, &QObject::destroyed, this, [this, id] {
            m_watched.remove(id);
            emit cusConDefinitionsChanged();
        });
        connect(syncer, &DeviceSyncer::stateChanged, this, &DeviceWatcher::onSyncerStateChanged);
        connect(syncer, &DeviceSyncer::valuesChangedOnDevice, this,
                [this](Zan::CusConValueAddress addr, Zan::Device *device) {
                    // A syncer is shared by the devices that list its controller, so changes on
                    // the others are filtered out.
                    if (device == m_device)
                        emit cusConValuesChanged(addr);
                });
        connect(syncer, &DeviceSyncer::valueStateChangedForDevice, this, [this](const Zan::Device *device) {
            if (device == m_device)
                emit cusConValueStateChanged();
        });
    }
    // Walks a copy of the keys because take() changes the hash. With A and B watched and B and C
    // now listed, the loop above adds C, this one drops A, and a single signal follows.
    const QList<QByteArray> watchedIds = m_watched.keys();
    for (const QByteArray &id : watchedIds) {
        if (ids.contains(id))
            continue;
        // The local handle holds the interest until the end of the pass, after the disconnect.
        // Without the disconnect, a controller that is listed again later would be connected
        // twice.
        ExtSyncer handle = m_watched.take(id);
        if (DeviceSyncer *syncer = handle.syncer())
            disconnect(syncer, nullptr, this, nullptr);
        changed = true;
    }
    if (changed)
        emit cusConDefinitionsChanged();
}

void DeviceWatcher::onSyncerStateChanged(bool hasDefinitionStateChanged)
{
    if (hasDefinitionStateChanged)
        emit cusConDefinitionsChanged();
}

// Reads the manager's current list, as the hash has no order. The result is empty without a
// device, so callers can loop over it unchecked.
QVector<DeviceSyncer *> DeviceWatcher::liveSyncers() const
{
    QVector<DeviceSyncer *> syncers;
    if (!m_device)
        return syncers;
    for (const QByteArray &id : m_manager->cusConIdsByDevice(m_device))
        if (DeviceSyncer *syncer = m_manager->cusConById(id))
            syncers.append(syncer);
    return syncers;
}

// Broken outranks Syncing, which outranks InSync: one syncing controller among settled ones gives
// Syncing, and one OutOfSync value state or inconsistent definition gives Broken. The device is
// not null at the value query, because forgetDevice() empties the hash.
DeviceWatcher::State DeviceWatcher::state() const
{
    if (m_watched.isEmpty())
        return NoCusCons;
    bool syncing = false;
    for (const ExtSyncer &handle : m_watched)
        if (const DeviceSyncer *s = handle.syncer(); s && s->definitionState() == DefinitionState::Inconsistent)
            return Broken;
    for (const ExtSyncer &handle : m_watched) {
        const DeviceSyncer *s = handle.syncer();
        if (!s)
            continue;
        const ValueState v = s->valueStateForDevice(m_device);
        if (v == ValueState::OutOfSync)
            return Broken;
        syncing |= v == ValueState::Syncing;
    }
    return syncing ? Syncing : InSync;
}

int DeviceWatcher::nCusConEqsOnChannel(const Zan::TIAddr &addr) const
{
    return m_device ? nCusConEqsOnDeviceChannel(m_manager, m_device, addr) : 0;
}

QVector<Zan::CusConEqValue::Band> DeviceWatcher::cusConEqsForChannel(const Zan::TIAddr &addr) const
{
    return m_device ? cusConEqsOnDeviceChannel(m_manager, m_device, addr) : QVector<Zan::CusConEqValue::Band>();
}

std::unique_ptr<Zan::SerialFilter> DeviceWatcher::buildCusConFilterForChannel(const Zan::TIAddr &addr) const
{
    return m_device ? buildCusConFilterForDeviceChannel(m_manager, m_device, addr) : nullptr;
}

// Only definitions are read, so a bypassed control still counts. A gain control ends the search,
// while a mute is just noted because a gain may follow it.
int DeviceWatcher::gainCtlOnChannel(const Zan::TIAddr &addr) const
{
    int result = 0;
    for (const DeviceSyncer *syncer : liveSyncers()) {
        for (const Zan::CusConCtlDefinition &control : syncer->definition().controls) {
            if (control.nConnectionsTo(m_deviceUid, addr) == 0)
                continue;
            if (control.type == Zan::CusConCtlType::Gain)
                return 2;
            if (control.type == Zan::CusConCtlType::Mute)
                result = 1;
        }
    }
    return result;
}

QPair<bool, double> DeviceWatcher::cusConGainValueForChannel(const Zan::TIAddr &addr) const
{
    bool muted = false;
    double gainDb = 0.0;
    forEachContribution(liveSyncers(), m_device, m_deviceUid, addr, isGainType,
                        [&](const Zan::CusConCtlDefinition &control, int n, const Zan::CusConValue &value) {
                            // A mute value may be stored as a plain bool or as a CusConMuteValue,
                            // so the stored type decides how it is read.
                            if (control.type == Zan::CusConCtlType::Mute) {
                                // Only a full mute mutes the channel; partial and unknown states do not.
                                const bool isMuted =
                                    value.value.userType() == QMetaType::Bool
                                        ? value.value.toBool()
                                        : value.value.value<Zan::CusConMuteValue>() == Zan::CusConMuteValue::Muted;
                                muted = muted || isMuted;
                            } else {
                                const auto gain = value.value.value<QPair<bool, double>>();
                                // Gain counts once per connection and adds up in dB: -3 dB
                                // connected twice plus +2 dB from another control gives -4 dB. A
                                // mute does not stop the sum, so both results are complete.
                                gainDb += n * gain.second;
                                muted = muted || gain.first;
                            }
                        });
    return {muted, gainDb};
}

bool DeviceWatcher::hasDelayCtlOnChannel(const Zan::TIAddr &addr) const
{
    for (const DeviceSyncer *syncer : liveSyncers())
        for (const Zan::CusConCtlDefinition &control : syncer->definition().controls)
            if (control.type == Zan::CusConCtlType::Delay && control.nConnectionsTo(m_deviceUid, addr) > 0)
                return true;
    return false;
}

int DeviceWatcher::cusConDelay192ValueForChannel(const Zan::TIAddr &addr) const
{
    int delay = 0;
    forEachContribution(liveSyncers(), m_device, m_deviceUid, addr, isDelayType,
                        [&](const Zan::CusConCtlDefinition &, int n, const Zan::CusConValue &value) {
                            // Each connection adds the delay again: 96 samples connected twice
                            // give 192, which is 1 ms at 192 kHz.
                            delay += n * value.value.toInt();
                        });
    return delay;
}

// Tells whether a change at ccvAddr concerns the channel. A negative position covers the whole
// controller, so one matching control is enough; a position past the last control gives false.
// Bypass is not looked at. The sign check must stay ahead of the cast to size_t, which would turn
// -1 into a huge index.
bool DeviceWatcher::doesAddrRelate(const Zan::CusConValueAddress &ccvAddr, const Zan::TIAddr &addr,
                                   bool (*matches)(int type)) const
{
    const auto it = m_watched.constFind(ccvAddr.cusConId);
    if (it == m_watched.constEnd() || !it->syncer())
        return false;
    const auto &controls = it->syncer()->definition().controls;
    auto acts = [&](const Zan::CusConCtlDefinition &c) {
        return matches(int(c.type)) && c.nConnectionsTo(m_deviceUid, addr) > 0;
    };
    if (ccvAddr.pos < 0)
        return std::any_of(controls.begin(), controls.end(), acts);
    return std::size_t(ccvAddr.pos) < controls.size() && acts(controls[std::size_t(ccvAddr.pos)]);
}

bool DeviceWatcher::doesAddrRelateToEqOnChannel(const Zan::CusConValueAddress &ccvAddr, const Zan::TIAddr &addr) const
{
    return doesAddrRelate(ccvAddr, addr, isEqType);
}

bool DeviceWatcher::doesAddrRelateToGainOnChannel(const Zan::CusConValueAddress &ccvAddr, const Zan::TIAddr &addr) const
{
    return doesAddrRelate(ccvAddr, addr, isGainType);
}

bool DeviceWatcher::doesAddrRelateToDelayOnChannel(const Zan::CusConValueAddress &ccvAddr,
                                                   const Zan::TIAddr &addr) const
{
    return doesAddrRelate(ccvAddr, addr, isDelayType);
}

} // namespace Qel::Cus

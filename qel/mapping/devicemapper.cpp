/*
 * Keeps three maps, one per object class, from scenario objects to the mapped devices it owns,
 * next to a list of the available physical devices. Two streams meet here: objects come from the
 * devices model and pass through addObject and addEntry, devices come from the device manager
 * through checkNewPhysicalDevice. Whichever side arrives second finds the other by the stored
 * unique id and the two are bound. Entries leave when their object is destroyed or the model
 * resets, devices when they are destroyed. mapDeviceToObject binds nothing itself: it changes the
 * stored ids, which the mapped devices take up.
 */
#include "qel/mapping/devicemapper.h"

#include "qel/logging.h"
#include "qel/mapping/abstractmappeddevice.h"
#include "qel/mapping/isdevicecompatible.h"
#include "qel/mapping/mappedamplifier.h"
#include "qel/mapping/mappedamplifier2.h"
#include "qel/mapping/mappedspeaker.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/store/devicespec.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/devicemanager.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/devicespecmini.h"

#include <algorithm>

namespace Qel {

namespace {


// The family classes of the mapped devices; tests hand in their own.
DeviceMapper::Makers defaultMakers()
{
    DeviceMapper::Makers makers;
    makers.amplifier = [](AmplifierObject *amplifier, DeviceMapper *mapper) {
        return new MappedAmplifier(amplifier, mapper);
    };
    makers.amplifier2 = [](Amplifier2Object *amplifier, const ScenarioConfiguration *configuration,
                           DeviceMapper *mapper) { return new MappedAmplifier2(amplifier, configuration, mapper); };
    makers.speaker = [](BeamLoudspeakerSystemObject *speaker, DeviceMapper *mapper) {
        return new MappedSpeaker(speaker, mapper);
    };
    return makers;
}

// One table for the whole process, filled with the defaults on the first call. addObject reads it
// for each object, so new makers also reach a running mapper for the objects it adds from then on.
DeviceMapper::Makers &makerTable()
{
    static DeviceMapper::Makers makers = defaultMakers();
    return makers;
}

// An object that stores no id matches no device, so it stays unbound until an id is written to it.
bool matches(const DeviceObject *object, const Zan::Device *device)
{
    const std::optional<Zan::DeviceUniqueId> id = object ? object->uniqueId() : std::nullopt;
    return id && device && *id == device->uniqueId();
}

// Searches by the actual binding, not by the stored id: an object whose id fits but which is
// unbound is not found. The maps key on const pointers, yet addEntry entered each one from a
// non-const pointer, which makes the const_cast valid.
template <class T, class Map>
T *objectBoundTo(const Map &map, const Zan::Device *device)
{
    for (const auto &entry : map) {
        // Unbound entries have a null physical device, so a null argument would equal the first of
        // them without this test.
        if (device && entry.second->physicalDevice() == device)
            return const_cast<T *>(entry.first);
    }
    return nullptr;
}

} // namespace

// The objects are entered before the known devices are gone through, so a device finds its object
// already in the maps. During this first resyncWithDb the available list is still empty and
// addEntry binds nothing; checkNewPhysicalDevice does the binding.
DeviceMapper::DeviceMapper(DeviceManager *deviceManager, ScenarioDbManager *dbManager,
                           const ScenarioConfiguration *configuration, QObject *parent)
    : QObject(parent),
      m_deviceManager(deviceManager),
      m_devicesModel(dbManager->part<DevicesModel>()),
      m_configuration(configuration)
{
    Q_ASSERT(deviceManager && m_devicesModel);
    connect(deviceManager, &DeviceManager::deviceFound, this, &DeviceMapper::checkNewPhysicalDevice);
    connect(m_devicesModel, &QAbstractItemModel::rowsInserted, this, &DeviceMapper::onDbRowsInserted);
    connect(m_devicesModel, &QAbstractItemModel::modelReset, this, &DeviceMapper::resyncWithDb);
    resyncWithDb();
    // The manager keeps a set: take its devices in a fixed order.
    QVector<Zan::Device *> known(deviceManager->devices().cbegin(), deviceManager->devices().cend());
    // Ids 9, 2 and 5 are taken as 2, 5, 9. The order stays in m_available, where
    // findDeviceForObject takes the first match.
    std::sort(known.begin(), known.end(),
              [](const Zan::Device *a, const Zan::Device *b) { return a->uniqueId() < b->uniqueId(); });
    for (Zan::Device *device : qAsConst(known))
        checkNewPhysicalDevice(device);
}

DeviceMapper::~DeviceMapper()
{
    // The mapped devices go later; nothing of theirs may react meanwhile.
    forEachMapped([](AbstractMappedDevice *mapped) { mapped->retire(); });
}

void DeviceMapper::setMakers(Makers makers)
{
    makerTable() = std::move(makers);
}

DeviceMapper::Makers DeviceMapper::makers()
{
    return makerTable();
}

void DeviceMapper::setSyncerLookup(SyncerLookup lookup)
{
    m_syncerLookup = std::move(lookup);
}

// Visits amplifiers, then logical-channel amplifiers, then loudspeaker systems; inside a map the
// order follows the objects' addresses and may differ from run to run. f must not remove entries,
// as erasing the current one would invalidate the iterator.
template <class F>
void DeviceMapper::forEachMapped(F f) const
{
    for (const auto &entry : m_amplifiers)
        f(entry.second.get());
    for (const auto &entry : m_amplifier2s)
        f(entry.second.get());
    for (const auto &entry : m_speakers)
        f(entry.second.get());
}

// The object's class picks the map and its address the entry. Null, objects of other classes and
// objects without an entry, such as those with a negative dspId, give null.
AbstractMappedDevice *DeviceMapper::mappedDevice(const DeviceObject *object) const
{
    const auto find = [](const auto &map, const auto *key) -> AbstractMappedDevice * {
        const auto it = map.find(key);
        return it == map.end() ? nullptr : it->second.get();
    };
    if (const auto *amp = qobject_cast<const AmplifierObject *>(object))
        return find(m_amplifiers, amp);
    if (const auto *amp2 = qobject_cast<const Amplifier2Object *>(object))
        return find(m_amplifier2s, amp2);
    if (const auto *speaker = qobject_cast<const BeamLoudspeakerSystemObject *>(object))
        return find(m_speakers, speaker);
    return nullptr;
}

MappedAmplifier *DeviceMapper::mappedAmplifier(AmplifierObject *amplifier)
{
    const auto it = m_amplifiers.find(amplifier);
    return it == m_amplifiers.end() ? nullptr : qobject_cast<MappedAmplifier *>(it->second.get());
}

Kep::SyncState DeviceMapper::stateForDevice(const DeviceObject *object) const
{
    const AbstractMappedDevice *mapped = mappedDevice(object);
    return mapped ? mapped->state() : Kep::SyncState::Unmapped;
}

Zan::Device *DeviceMapper::physicalDeviceForObject(const DeviceObject *object) const
{
    const AbstractMappedDevice *mapped = mappedDevice(object);
    return mapped ? mapped->physicalDevice() : nullptr;
}

// Goes through the binding: an unbound object gives a null device and so a null sync manager.
AbstractSyncManager *DeviceMapper::syncerForObject(const DeviceObject *object) const
{
    return syncerForDevice(physicalDeviceForObject(object));
}

// A lookup that was set replaces the device manager entirely: when it answers null, the manager is
// not asked as well.
AbstractSyncManager *DeviceMapper::syncerForDevice(const Zan::Device *device) const
{
    if (!device)
        return nullptr;
    return m_syncerLookup ? m_syncerLookup(device) : m_deviceManager->syncerForDevice(device);
}

AmplifierObject *DeviceMapper::ampForDevice(const Zan::Device *device) const
{
    return objectBoundTo<AmplifierObject>(m_amplifiers, device);
}

Amplifier2Object *DeviceMapper::amp2ForDevice(const Zan::Device *device) const
{
    return objectBoundTo<Amplifier2Object>(m_amplifier2s, device);
}

BeamLoudspeakerSystemObject *DeviceMapper::speakerForDevice(const Zan::Device *device) const
{
    return objectBoundTo<BeamLoudspeakerSystemObject>(m_speakers, device);
}

DeviceObject *DeviceMapper::objectForDevice(const Zan::Device *device) const
{
    if (AmplifierObject *amp = ampForDevice(device))
        return amp;
    return speakerForDevice(device);
}

// The device found may already be bound to another object, which is why addEntry goes on through
// bindIfFree.
Zan::Device *DeviceMapper::findDeviceForObject(const DeviceObject *object) const
{
    const auto it = std::find_if(m_available.cbegin(), m_available.cend(),
                                 [object](const Zan::Device *device) { return matches(object, device); });
    return it == m_available.cend() ? nullptr : *it;
}

bool DeviceMapper::hasUnmappedDeviceCompatibleWith(const DeviceObject *object) const
{
    return std::any_of(m_available.cbegin(), m_available.cend(),
                       [object](const Zan::Device *device) { return isDeviceCompatible(device, object); });
}

// The device must not be null, as null would equal the physical device of the unbound entries.
AbstractMappedDevice *DeviceMapper::boundTo(const Zan::Device *device) const
{
    AbstractMappedDevice *found = nullptr;
    forEachMapped([&found, device](AbstractMappedDevice *mapped) {
        if (!found && mapped->physicalDevice() == device)
            found = mapped;
    });
    return found;
}

// True also when the device already belongs to this very mapped device; it is then not set a
// second time.
bool DeviceMapper::bindIfFree(AbstractMappedDevice *mapped, Zan::Device *device)
{
    Q_ASSERT(mapped && device);
    const AbstractMappedDevice *other = boundTo(device);
    if (other && other != mapped) {
        qCWarning(lcMapping).noquote() << "Device" << device->name() << "already stands for" << other->name()
                                       << "- it is not mapped to" << mapped->name();
        return false;
    }
    if (!other)
        mapped->setPhysicalDevice(device);
    return true;
}

// The other objects are found by stored id, bound or not, so an unbound duplicate is cleared too.
// Their list is complete before the first write, because clearing an id changes what matches
// finds.
void DeviceMapper::mapDeviceToObject(Zan::Device *device, DeviceObject *object)
{
    Q_ASSERT(device && object);
    const Zan::DeviceUniqueId id = device->uniqueId();
    QVector<DeviceObject *> others;
    for (DeviceObject *other : m_devicesModel->dspDevices()) {
        if (other != object && matches(other, device))
            others << other;
    }
    // The others let go first, so that the device is free when the object takes up its id; their rows
    // are written before the object's, as the file keeps an id once.
    for (DeviceObject *other : qAsConst(others))
        other->setNull(DspField::UniqueId);
    object->set(DspField::UniqueId, id.value());
    // The carrier is the object whose save the others join. If B and C stored the id that A is to
    // get, B carries and the callback saves C, then A. Without others A carries itself and the
    // callback has nothing to add.
    DeviceObject *carrier = others.isEmpty() ? object : others.first();
    const bool saved = carrier->carryOutSqlNow([&others, object] {
        for (DeviceObject *other : qAsConst(others)) {
            if (other != others.first())
                other->forceSave();
        }
        if (!others.isEmpty())
            object->forceSave();
    });
    if (!saved)
        qCWarning(lcMapping).noquote() << "Mapping of" << device->name() << "to" << object->name() << "not saved";
}

// Only hands the device's identity, name and active preset to the model. The new object comes back
// through rowsInserted into addObject, where its unique id leads to the device in the available
// list. ActiveIndex stands in when there is no preset list syncer or it knows no active preset.
void DeviceMapper::addDspAmpFromPhysical(Zan::Device *device)
{
    Q_ASSERT(device);
    const Zan::DeviceSpecMini spec = Zan::deviceSpecMini(device->deviceData(), device->deviceDataExtension());
    const Zan::PresetListSyncer *pls = device->presetListSyncer();
    const Zan::PresetInfoList::Index active =
        pls && pls->activePreset() ? *pls->activePreset() : Zan::PresetInfoList::ActiveIndex;
    const QString name = device->deviceData().name();
    // The two kinds of amplifier live in different maps, so this choice also decides whether
    // ampForDevice or amp2ForDevice answers for the device later.
    if (DCRUniversal::hasHardcodedKepSupport(spec))
        m_devicesModel->addAmplifier2(spec.deviceTypeId, device->uniqueId(), spec.modelId(), spec.vendorId, name, active);
    else
        m_devicesModel->addDspAmplifier(spec.deviceTypeId, device->uniqueId(), spec.modelId(), spec.vendorId, name,
                                        active);
}

// The system type and cluster setup come from the given spec; the device supplies its name and the
// unique id by which the new object is bound.
void DeviceMapper::addSpeakerFromPhysical(Zan::Device *device, const DeviceSpec &spec)
{
    Q_ASSERT(device);
    m_devicesModel->addSpeakerSystemCluster(DsdId::IdType<DsdId::SystemPhantom>(spec.systemType),
                                            DsdId::IdType<DsdId::ClusterSetupPhantom>(spec.clusterSetup),
                                            device->name(), device->uniqueId());
}

// Offers the new device to the entries that have none. If two objects store the same id, the first
// in the order of forEachMapped gets the device, and each further one is logged and stays unbound.
void DeviceMapper::checkNewPhysicalDevice(Zan::Device *device)
{
    // A device reported twice is ignored, which also keeps its signals from being connected twice.
    if (!device || m_available.contains(device))
        return;
    bool bound = false;
    forEachMapped([&bound, device](AbstractMappedDevice *mapped) {
        if (!matches(mapped->databaseDevice(), device) || mapped->physicalDevice())
            return;
        if (!bound) {
            mapped->setPhysicalDevice(device);
            bound = true;
        } else {
            qCWarning(lcMapping).noquote() << "Device" << device->name() << "is stored by more than one object;"
                                           << mapped->name() << "stays unbound";
        }
    });
    // Listed before the signal below, so that its receivers already find the device in
    // availableDevices.
    m_available.append(device);
    connect(device, &Zan::Device::deviceDataChanged, this, &DeviceMapper::availableDevicesChanged);
    connect(device, &QObject::destroyed, this, [this, device] { onDeviceDestroyed(device); });
    emit availableDevicesChanged();
}

void DeviceMapper::onDeviceDestroyed(Zan::Device *device)
{
    // Only the address is used: the device is half gone. A mapped device bound to it lets go itself.
    m_available.removeAll(device);
    emit availableDevicesChanged();
}

// Both ends of the range count: first 3 and last 5 add the rows 3, 4 and 5. A null object is
// skipped by addObject.
void DeviceMapper::onDbRowsInserted(const QModelIndex &, int first, int last)
{
    for (int row = first; row <= last; ++row)
        addObject(m_devicesModel->deviceObject(row));
}

// Rebuilds all three maps. Every old mapped device is retired before the first map is cleared, so
// none reacts while the others go. The available devices stay as they are, and addEntry binds the
// new entries to them again.
void DeviceMapper::resyncWithDb()
{
    forEachMapped([](AbstractMappedDevice *mapped) { mapped->retire(); });
    m_amplifiers.clear();
    m_amplifier2s.clear();
    m_speakers.clear();
    for (AmplifierObject *amp : m_devicesModel->amplifiers())
        addObject(amp);
    for (Amplifier2Object *amp2 : m_devicesModel->amplifier2s())
        addObject(amp2);
    for (BeamLoudspeakerSystemObject *speaker : m_devicesModel->beamArrays())
        addObject(speaker);
}

void DeviceMapper::addObject(DeviceObject *object)
{
    // A negative dspId keeps an object out of the maps; nothing here comes back to it before the
    // next insert or reset.
    if (!object || object->dspId() < 0)
        return;
    const Makers &makers = makerTable();
    // The first cast that succeeds picks the map and the maker. Loudspeaker systems pass false at
    // the end, so a change of their binding is not relayed as availableDevicesChanged.
    if (auto *amp = qobject_cast<AmplifierObject *>(object)) {
        if (makers.amplifier)
            addEntry(m_amplifiers, amp, makers.amplifier(amp, this), true);
    } else if (auto *amp2 = qobject_cast<Amplifier2Object *>(object)) {
        if (makers.amplifier2)
            addEntry(m_amplifier2s, amp2, makers.amplifier2(amp2, m_configuration, this), true);
    } else if (auto *speaker = qobject_cast<BeamLoudspeakerSystemObject *>(object)) {
        if (makers.speaker)
            addEntry(m_speakers, speaker, makers.speaker(speaker, this), false);
    }
}

template <class T>
void DeviceMapper::addEntry(Map<T> &map, T *object, AbstractMappedDevice *made, bool relayMapping)
{
    // Takes ownership at once, so that the early returns below leave nothing behind.
    Entry mapped(made);
    if (!mapped)
        return;
    // For an object that arrives twice the first entry stays, with its binding; the newcomer is
    // retired so that it reacts to nothing while it is dropped.
    if (map.count(object)) {
        mapped->retire();
        return;
    }
    // Connected before the binding below, so that a deviceMappingChanged emitted by it is already
    // relayed.
    if (relayMapping)
        connect(mapped.get(), &AbstractMappedDevice::deviceMappingChanged, this, &DeviceMapper::availableDevicesChanged);
    // Bound before it enters the map, so boundTo compares it with the entries already there. If
    // another object holds the device, the entry is still added, only unbound.
    if (Zan::Device *device = findDeviceForObject(object))
        bindIfFree(mapped.get(), device);
    map.emplace(object, std::move(mapped));
    // Entries go with their object; removed rows are not listened for. An object that outlives a
    // model reset may be connected twice, and the second call then finds no entry and returns.
    connect(object, &QObject::destroyed, this, [this, &map, object] { removeEntry(map, object); });
}

template <class T>
void DeviceMapper::removeEntry(Map<T> &map, const T *object)
{
    const auto it = map.find(object);
    if (it == map.end())
        return;
    // Taken out of the map before unmap, which may emit signals: lookups made by their receivers
    // must no longer meet this entry. The local keeps it alive until unmap has returned.
    Entry mapped = std::move(it->second);
    map.erase(it);
    mapped->unmap();
}

} // namespace Qel

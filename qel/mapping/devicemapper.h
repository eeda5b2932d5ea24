#pragma once

#include "zan/common/qup.h"
#include "qel/scenario/fieldkeys.h"

#include <QObject>
#include <QVector>

#include <functional>
#include <map>

class QModelIndex;

namespace Zan {
class Device;
}

namespace Qel {

class AbstractMappedDevice;
class AbstractSyncManager;
class Amplifier2Object;
class AmplifierObject;
class BeamLoudspeakerSystemObject;
class DeviceManager;
class DeviceObject;
class DevicesModel;
class MappedAmplifier;
class ScenarioConfiguration;
class ScenarioDbManager;
struct DeviceSpec;

namespace Kep {
enum class SyncState : int;
}

// Ties the scenario's amplifiers, logical-channel amplifiers and beam-steering loudspeaker systems to
// the physical devices the device manager finds: one mapped device per such object with a DSP row,
// bound to the available device whose unique id the object stores in DspField::UniqueId. A device
// stands for one object at a time. Available devices are kept in the order found until they are
// destroyed.
class DeviceMapper : public QObject
{
    Q_OBJECT

public:
    // Makers of the mapped device of each object class; an empty maker makes none.
    struct Makers
    {
        std::function<AbstractMappedDevice *(AmplifierObject *, DeviceMapper *)> amplifier;
        std::function<AbstractMappedDevice *(Amplifier2Object *, const ScenarioConfiguration *, DeviceMapper *)>
            amplifier2;
        std::function<AbstractMappedDevice *(BeamLoudspeakerSystemObject *, DeviceMapper *)> speaker;
    };

    using SyncerLookup = std::function<AbstractSyncManager *(const Zan::Device *)>;

    DeviceMapper(DeviceManager *deviceManager, ScenarioDbManager *dbManager, const ScenarioConfiguration *configuration,
                 QObject *parent = nullptr);
    ~DeviceMapper() override;

    // The makers every mapper built afterwards uses; tests hand in their own.
    static void setMakers(Makers makers);
    static Makers makers();

    // Where syncerForDevice looks: the device manager's sync managers unless set; tests hand in their own.
    void setSyncerLookup(SyncerLookup lookup);

    DeviceManager *deviceManager() const { return m_deviceManager; }
    const ScenarioConfiguration *configuration() const { return m_configuration; }
    const QVector<Zan::Device *> &availableDevices() const { return m_available; }

    // Lookups; none creates anything.
    AbstractMappedDevice *mappedDevice(const DeviceObject *object) const;
    // Null also when the entry is of a class of the test's own.
    MappedAmplifier *mappedAmplifier(AmplifierObject *amplifier);
    Kep::SyncState stateForDevice(const DeviceObject *object) const;
    Zan::Device *physicalDeviceForObject(const DeviceObject *object) const;
    AbstractSyncManager *syncerForObject(const DeviceObject *object) const;
    AbstractSyncManager *syncerForDevice(const Zan::Device *device) const;
    AmplifierObject *ampForDevice(const Zan::Device *device) const;
    Amplifier2Object *amp2ForDevice(const Zan::Device *device) const;
    BeamLoudspeakerSystemObject *speakerForDevice(const Zan::Device *device) const;
    // An amplifier, else a loudspeaker system; logical-channel amplifiers answer amp2ForDevice.
    DeviceObject *objectForDevice(const Zan::Device *device) const;
    // The first available device with the object's unique id.
    Zan::Device *findDeviceForObject(const DeviceObject *object) const;
    // Whether any available device, bound or not, is compatible with the object.
    bool hasUnmappedDeviceCompatibleWith(const DeviceObject *object) const;

    // Stores the device's unique id in the object; other objects that stored it forget it, in the same
    // transaction, so that one device never stands for two objects.
    void mapDeviceToObject(Zan::Device *device, DeviceObject *object);
    // New scenario objects for a physical device; bound to it at once.
    void addDspAmpFromPhysical(Zan::Device *device);
    void addSpeakerFromPhysical(Zan::Device *device, const DeviceSpec &spec);

    // Binds the device to the mapped device unless another mapped device stands for it already (then
    // logs a warning and leaves it unbound); whether it bound.
    bool bindIfFree(AbstractMappedDevice *mapped, Zan::Device *device);

signals:
    // The available devices, their data, or the binding of an amplifier changed.
    void availableDevicesChanged();

private:
    using Entry = Zan::qup<AbstractMappedDevice>;
    template <class T>
    using Map = std::map<const T *, Entry>;

    void checkNewPhysicalDevice(Zan::Device *device);
    void onDeviceDestroyed(Zan::Device *device);
    void onDbRowsInserted(const QModelIndex &parent, int first, int last);
    void resyncWithDb();
    void addObject(DeviceObject *object);
    template <class T>
    void addEntry(Map<T> &map, T *object, AbstractMappedDevice *mapped, bool relayMapping);
    template <class T>
    void removeEntry(Map<T> &map, const T *object);
    AbstractMappedDevice *boundTo(const Zan::Device *device) const;
    template <class F>
    void forEachMapped(F f) const;

    DeviceManager *m_deviceManager;
    DevicesModel *m_devicesModel;
    const ScenarioConfiguration *m_configuration;
    SyncerLookup m_syncerLookup;
    QVector<Zan::Device *> m_available;
    Map<AmplifierObject> m_amplifiers;
    Map<Amplifier2Object> m_amplifier2s;
    Map<BeamLoudspeakerSystemObject> m_speakers;
};

} // namespace Qel

#pragma once

#include "qel/store/kepenums.h"

#include <QBitArray>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVector>

#include <functional>

namespace Zan {
class Device;
class DPreset;
class PresetListSyncer;
} // namespace Zan

namespace Qel {

class AbstractSyncManager;
class DeviceMapper;
class DeviceObject;
class UserPresetListModel;

// The link between one scenario object and the physical device that stands for it. It keeps the
// sync state of the link, follows the device's online state and data, connects to the device's sync
// manager and reacts to edits of the object; what a sync area is and how one is synchronised is the
// subclasses' business. Created and owned by the device mapper, which binds it to a device.
class AbstractMappedDevice : public QObject
{
    Q_OBJECT

public:
    AbstractMappedDevice(DeviceObject *object, DeviceMapper *mapper);
    ~AbstractMappedDevice() override;

    Kep::SyncState state() const { return m_state; }
    void setState(Kep::SyncState state);

    // The object's name, then "(device name)" while a device is bound, else " (Offline)"; empty once
    // the object is gone.
    QString name() const;
    DeviceMapper *mapper() const { return m_mapper; }
    DeviceObject *databaseDevice() const { return m_object; }
    Zan::DPreset *databasePreset() const;
    Zan::Device *physicalDevice() const;
    // The bound device's preset list syncer; null while unbound.
    Zan::PresetListSyncer *physicalPls() const;
    // Null while unbound.
    UserPresetListModel *userPresetListModel() const;
    // The bound device's preset list is known, not empty and consistent; false while unbound.
    bool isDevicePresetListGood() const;
    AbstractSyncManager *syncManager() const { return m_syncer; }

    bool areAllAreasInSync() const;
    QBitArray areAreasInSync() const;

    // Writes the scenario preset to the device unless everything is in sync already.
    void syncPresetUp();
    // Reads the device's state again. When the sync manager lost the device to another client and
    // may take it over, confirmTakeOver decides (an empty one refuses); false only when refused.
    bool refetchState(std::function<bool(const Zan::Device *)> confirmTakeOver);
    void fetchPhDevStateIfNeeded();

    // Binds the device (the mapper decides which one).
    void setPhysicalDevice(Zan::Device *device);
    // Lets go of the device and its sync manager: Unmapped.
    void unmap();
    // The bound device was destroyed (called from its destroyed signal): let go of it without touching
    // it; Offline while the object still stores an id.
    void releaseDestroyedDevice();
    // Its owner let go of it and it waits for deletion: stops reacting to anything, emits nothing.
    void retire();

    // The sync areas, their number and agreement; the subclass decides.
    virtual int nSyncAreas() const = 0;
    virtual bool isAreaInSync(int area) const = 0;

signals:
    void stateChanged(Qel::Kep::SyncState state);
    void deviceMappingChanged();
    void syncProgressed(double progress);
    void phDevPresetStateChanged();
    void phDevDataChanged();
    void linkStateChanged();

protected:
    virtual void syncPresetUpInternal() = 0;
    virtual void onPhDevDataChanged() = 0;
    virtual void onPhDevActivePresetChanged() = 0;
    virtual void onSyncerStateChanged() = 0;
    virtual void syncDbDevChangeToPh(const QString &key) = 0;
    // Drops the subclass's hold on the sync manager (interest, preset connections).
    virtual void disableSync() = 0;
    // Accepts the device's sync manager; false for one of the wrong kind.
    virtual bool setSyncer(AbstractSyncManager *syncer) = 0;
    // Every link of the sync manager is in sync: derive the state.
    virtual void notifySyncerInSync() = 0;

private:
    void onDbDevChanged(const QString &key);
    void takeUpStoredId();
    void updatePhDevOnlineState();
    void onPhDevDataChangedInternal();
    void connectSyncer(AbstractSyncManager *syncer);
    void dropConnections();
    void letGo(Kep::SyncState state);

    Kep::SyncState m_state = Kep::SyncState::Unmapped;
    DeviceMapper *m_mapper;
    // Guarded: null as soon as the device begins to be destroyed, before the device manager's clean-up
    // reports anything, so no reaction in between reaches a half-destroyed device.
    QPointer<Zan::Device> m_device;
    QPointer<DeviceObject> m_object;
    // Guarded: the device manager deletes a device's sync manager and preset list syncer with it.
    QPointer<AbstractSyncManager> m_syncer;
    QPointer<Zan::PresetListSyncer> m_pls;
    QVector<QMetaObject::Connection> m_connections;
};

} // namespace Qel

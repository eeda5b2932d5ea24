#pragma once

#include "zan/device/deviceuniqueid.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVector>

class QTimer;

namespace Zan {
class Device;
struct tCusConInfoWithName;
} // namespace Zan

namespace Qel {
class DCRUniversal;
class DeviceManager;
} // namespace Qel

namespace Qel::Cus {

class DeviceSyncer;

// Finds the custom controllers on the devices that support them and keeps one syncer per controller id,
// however many devices carry it. Devices whose list could not be read because they were busy or did not
// answer are asked again every 5000 ms, at most ten times in a row.
class Manager : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultRescanIntervalMs = 5000;
    static constexpr int MaxRetries = 10;

    Manager(DeviceManager *deviceManager, const DCRUniversal *dcr, QObject *parent = nullptr);
    ~Manager() override;

    DeviceSyncer *cusConById(const QByteArray &id) const;
    // The repository the syncers are built with.
    const DCRUniversal *repository() const { return m_dcr; }
    DeviceManager *deviceManager() const { return m_deviceManager; }
    QVector<QByteArray> cusConIdsByDevice(const Zan::Device *device) const;
    // Every id once, sorted.
    QVector<QByteArray> cusConIds() const;
    QStringList cusConDisplayNames() const;
    QStringList cusConDisplayNamesByDevice(const Zan::Device *device) const;

    void updateCusConListForDevices(const QSet<Zan::Device *> &devices);
    void triggerUpdateCusconListForDevice(Zan::Device *device);
    void insertCusConIfNeeded(const Zan::tCusConInfoWithName &info);

    // For tests and benchmarks: the rescan interval (5000 ms by default) and the syncers' batch interval.
    void setRescanIntervalMs(int ms);
    void setSyncerBatchIntervalMs(int ms);
    // How many retryable failures in a row the device has had; 0 when it is not in the backlog.
    int backlogCount(const Zan::Device *device) const { return m_backlog.value(const_cast<Zan::Device *>(device)); }

public slots:
    void onDeviceFound(Zan::Device *device);
    void rescanBacklog();
    void forceFullRescan();

signals:
    void cusConFound(const QByteArray &cusConId);
    void cusConRemoved(const QByteArray &cusConId);
    void receivedListFromDevice(Zan::Device *device);

private:
    void removeCusConInternal(const QByteArray &id);
    void applyList(Zan::Device *device, const QVector<Zan::tCusConInfoWithName> &list);
    void forgetDevice(QObject *device);

    DeviceManager *m_deviceManager;
    const DCRUniversal *m_dcr;
    QHash<Zan::Device *, int> m_backlog;
    // The devices followed, with their unique ids (a destroyed device is known only by address).
    QHash<const QObject *, Zan::DeviceUniqueId> m_followed;
    QHash<QByteArray, DeviceSyncer *> m_syncers;
    // The controller ids each device last listed, by the device's unique id; dropped with the device.
    QHash<Zan::DeviceUniqueId, QVector<QByteArray>> m_idsByDevice;
    QTimer *m_rescanTimer;
    int m_syncerBatchIntervalMs;
};

} // namespace Qel::Cus

#pragma once

#include "zan/protocol/abstractheader.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QVector>

#include <memory>

class QTimer;

namespace Zan {

class BinaryConverter;
class Device;
class DeviceConfigRepo;
class DeviceGroup;
class DirectlyConnectedDevice;
class IpDataExchanger;

// A self-contained network front end of the device layer: owns a UDP transport, turns its reports
// of devices appearing, disappearing and moving into directly connected devices, reads each new
// device's data, initialises it (converter, preprocessor, a user-base preset list syncer) and
// announces it. Devices are known by their unique id and never forgotten.
//
// A device-data query that fails is retried after 3 s, then after twice as long each time, at
// most maxRetries times; a new online report of the device starts over.
class DeviceConnectionManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int RetryInterval_ms = 3000;
    static constexpr int MaxRetryInterval_ms = 48000;
    static constexpr int DefaultMaxRetries = 8;

    // presetListFlag: read each new device's preset list before announcing it initialised.
    DeviceConnectionManager(DeviceConfigRepo *repository, const QHostAddress &interfaceAddress, bool presetListFlag,
                            AbstractHeader::ProtocolVersion defaultVersion, QObject *parent = nullptr);
    // Over a transport made by the caller (becomes the manager's child), e.g. one with other time-outs.
    DeviceConnectionManager(DeviceConfigRepo *repository, std::unique_ptr<IpDataExchanger> transport,
                            bool presetListFlag, QObject *parent = nullptr);
    ~DeviceConnectionManager() override;

    // The initialised device with that id, or null.
    Device *getDeviceObject(quint32 uniqueId) const;
    // Every initialised device; groups are not included.
    QList<Device *> devices() const;
    // Throws Zan::Exception for an empty list.
    DeviceGroup *groupDevices(const QList<DirectlyConnectedDevice *> &list);
    void setIpWatchlist(const QList<QHostAddress> &watchlist);
    void stopSendingPing();

    IpDataExchanger *transport() const { return m_transport; }
    void setRetryInterval(int firstRetry_ms, int maxRetries);

signals:
    void newDeviceFound(Zan::Device *device);
    void newDeviceInitialized(Zan::Device *device);

public slots:
    void onDeviceDataReceived();
    void onDeviceDataRequestFailed();
    void onOnlineStateChanged(QHostAddress addr, uint uniqueId, int protocolVersion, bool isOnline);
    void registerNewProtocol(QHostAddress addr, uint uniqueId, int protocolVersion);

private:
    void initDataExchanger();
    void queryDeviceData(DirectlyConnectedDevice *device);
    void prepareDevice(const QHostAddress &addr, quint32 uniqueId, int protocolVersion);
    void moveDevice(const QHostAddress &addr, quint32 uniqueId, int protocolVersion);
    void updateDeviceContactData(DirectlyConnectedDevice *device, const QHostAddress &addr, int protocolVersion);
    void initNewDevice(DirectlyConnectedDevice *device);
    void scheduleRetry(DirectlyConnectedDevice *device);
    void forgetRetries(DirectlyConnectedDevice *device);

    DeviceConfigRepo *m_repository;
    BinaryConverter *m_converter;
    IpDataExchanger *m_transport;
    QHash<quint32, DirectlyConnectedDevice *> m_uninitialized;
    QHash<DirectlyConnectedDevice *, QTimer *> m_retryTimers;
    QHash<DirectlyConnectedDevice *, int> m_retryCounts;
    QHash<quint32, DirectlyConnectedDevice *> m_initialized;
    QHash<quint32, Device *> m_devices;
    QVector<DeviceGroup *> m_groups;
    bool m_presetListFlag;
    int m_firstRetry_ms = RetryInterval_ms;
    int m_maxRetries = DefaultMaxRetries;
};

} // namespace Zan

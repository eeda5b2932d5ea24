#pragma once

#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/syncfail.h"
#include "zan/device/deviceuniqueid.h"
#include "zan/devices/abstractrequest.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSerialPortInfo>
#include <QSet>

#include <chrono>
#include <functional>
#include <memory>

namespace Zan {
class ConnectionInfo;
class DataExchangerProtocol;
class Device;
class DeviceData;
class DirectlyConnectedDevice;
class IpDataExchanger;
class PresetListSyncer;
class RetrieveDeviceDataRequest;
class SlipDataExchanger;
} // namespace Zan

namespace Qel {

class DCRUniversal;
class DeviceResourceState;
class UserPresetListModel;

// The one place where devices become known to the program. It finds devices of protocol version 2
// on the network and on USB serial ports, prepares one device object per unique id and announces it;
// devices built elsewhere (virtual devices) are announced through injectDevice. Per announced device
// it keeps a sync manager chosen by the device family, a resource state when the device supports
// custom controllers and, on request, a user-preset list model. Nothing is removed when a device goes
// offline; a device destroyed by its owner is dropped with everything kept for it.
//
// The protocol authenticates nothing, so a report under a known id from another address moves the
// device only once a query sent to that address is answered under the same id, and not while the
// device still answers where it is (a claim made meanwhile is queried when it falls silent).
class DeviceManager : public QObject
{
    Q_OBJECT

public:
    // Builds the user-preset list model of a device; set by the library that defines the model.
    using UserPresetListModelCreator =
        std::function<UserPresetListModel *(AbstractSyncManager *syncer, DCRUniversal *repository, QObject *parent)>;
    // The serial ports discovery may use, in the system's order.
    using SerialPortLister = std::function<QList<QSerialPortInfo>()>;

    // Devices being prepared (found, not yet answering their device-data query) at once; reports of
    // further unseen ids wait until some are done. One sender address prepares one device at a time.
    static constexpr int MaxPreparedDevices = 256;
    // Device-data queries a device being prepared may leave unanswered before it is dropped; a later
    // report of it prepares it anew.
    static constexpr int MaxQueryAttempts = 4;

    struct Intervals
    {
        std::chrono::milliseconds serialPoll{300};
        std::chrono::milliseconds ipRetry{3000};
    };

    // Builds the transports itself: the network one on the interface address (null: every
    // interface), the serial one over SLIP.
    DeviceManager(DCRUniversal *repository, const QHostAddress &interfaceAddress, QObject *parent = nullptr);
    // Takes the transports over (they become children of the manager).
    DeviceManager(DCRUniversal *repository, Zan::IpDataExchanger *ipExchanger, Zan::SlipDataExchanger *slipExchanger,
                  QObject *parent = nullptr);
    ~DeviceManager() override;

    void initIpPolling();
    void initSerialPolling();
    // Ends the live connection of every sync manager and lets the stop commands leave.
    void stopAllConnections();
    // Announces a device built elsewhere (virtual devices); not owned.
    void injectDevice(Zan::Device *device);

    // The initialised device with that unique id; null for unknown and uninitialised ones.
    Zan::DirectlyConnectedDevice *deviceForUniqueId(Zan::DeviceUniqueId uniqueId) const;
    AbstractSyncManager *syncerForDevice(const Zan::Device *device) const;
    DeviceResourceState *resourceStateForDevice(const Zan::Device *device) const;
    // Created on first request for a device with a sync manager; null without one or while no
    // creator is set.
    UserPresetListModel *userPresetListModelForDevice(const Zan::Device *device);
    bool isProtocolBusyForConnection(const Zan::ConnectionInfo &connection) const;
    // Starts the device-data query on a port and returns the request (already sent).
    Zan::RetrieveDeviceDataRequest *queryDeviceDataViaSlip(const QSerialPortInfo &port);
    const QSet<Zan::Device *> &devices() const;
    const QList<QSerialPortInfo> &activeSerialPorts() const;

    Zan::IpDataExchanger *ipDataExchanger() const;
    Zan::SlipDataExchanger *slipDataExchanger() const;
    void setSerialPortLister(SerialPortLister lister);
    void setIntervals(const Intervals &intervals);

    static void setUserPresetListModelCreator(UserPresetListModelCreator creator);
    // The system's serial ports that discovery may use.
    static QList<QSerialPortInfo> pollSerialPorts();
    // A USB serial adapter of the amplifiers (vendor 0x1FC9, product 0x80DD) whose name does not
    // begin with "tty.usb".
    static bool isDiscoverableSerialPort(bool hasUsbIds, quint16 vendorId, quint16 productId, const QString &portName);

signals:
    // Every announcement, also of a device announced before.
    void deviceFound(Zan::Device *device);
    // A Jov sync manager's failure, with its device.
    void syncFailed(Zan::Device *device, Qel::SyncFail code, Zan::AbstractRequest::FailureReason reason);
    void activeSerialPortsChanged();
    void deviceInitFailed(const QSerialPortInfo &port);
    void portBusyStateChanged(const QSerialPortInfo &port);

protected:
    void notifyDeviceFound(Zan::Device *device);

private:
    void onOnlineStateChanged(const QHostAddress &address, Zan::DeviceUniqueId uniqueId, int protocolVersion,
                              bool online);
    void registerNewProtocol(const QHostAddress &address, Zan::DeviceUniqueId uniqueId, int protocolVersion);
    void prepareIpDevice(const QHostAddress &address, Zan::DeviceUniqueId uniqueId);
    void moveIpDevice(const QHostAddress &address, Zan::DeviceUniqueId uniqueId);
    void claimIpDevice(const QHostAddress &address, Zan::DeviceUniqueId uniqueId);
    void probeNextClaim(Zan::DeviceUniqueId uniqueId);
    void onProbeEnded(Zan::DeviceUniqueId uniqueId, const QHostAddress &address, bool answered);
    void queryDeviceDataViaIp(Zan::DirectlyConnectedDevice *device);
    void onIpDeviceDataRequestFailed(Zan::RetrieveDeviceDataRequest *request);
    void onIpQueryFinished(Zan::RetrieveDeviceDataRequest *request);
    void retryQuery(Zan::DirectlyConnectedDevice *device);
    void dropPreparedDevice(Zan::DirectlyConnectedDevice *device);
    void pollSerialPortsStep();
    void onSlipQueryFinished(Zan::RetrieveDeviceDataRequest *request, const QSerialPortInfo &port);
    Zan::DirectlyConnectedDevice *getOrCreateSlipDevice(Zan::DeviceUniqueId uniqueId, const QSerialPortInfo &port);
    void notifyConnectionLost(const QSerialPortInfo &port);
    Zan::PresetListSyncer *buildPresetListSyncer(Zan::DirectlyConnectedDevice *device, const Zan::DeviceData &data);
    void initDevice(Zan::DirectlyConnectedDevice *device, const Zan::RetrieveDeviceDataRequest *request, int nComponents);
    void initNewDevice(Zan::DirectlyConnectedDevice *device);
    void cancelRetry(Zan::DirectlyConnectedDevice *device);
    AbstractSyncManager *makeSyncManager(Zan::Device *device);
    void forgetDevice(QObject *device);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Qel

#pragma once

#include "zan/devices/device.h"
#include "zan/live/livecommand.h"

#include <QPointer>

#include <memory>

namespace Zan {

class DeviceGroup;
class DeviceNotificationProcessor;
class RetrieveDeviceDataRequest;

// A device the program talks to itself over a transport (UDP or a serial link), known by the
// unique id it answers under. It keeps the device's records, owns the command factory of the
// device's protocol version and turns the device's unsolicited messages into signals.
class DirectlyConnectedDevice : public Device
{
    Q_OBJECT
public:
    // protocolVersion: 1 for version 2, anything else for version 1.
    DirectlyConnectedDevice(DeviceCommunicator *communicator, ConnectionInfo contact, DeviceUniqueId uniqueId,
                            int protocolVersion, QObject *parent = nullptr);
    ~DirectlyConnectedDevice() override;

    ConnectionInfo contactData() const override { return m_contact; }
    DeviceData deviceData() const override { return m_deviceData; }
    DeviceDataExtension deviceDataExtension() const override { return m_extension; }
    QBitArray onlineStatus() const override { return QBitArray(1, m_connectionAlive); }
    int nComponents() const override { return m_nComponents; }
    QList<AbstractDeviceCommandFactory *> cmdFactories() const override;
    DeviceUniqueId uniqueId() const override { return m_uniqueId; }
    ActivePresetIdRequest *sendActivePresetIdRequest() override;
    SubmitPresetRequest *submitRawPresetToPresetIdx(const QVector<QByteArray> &blocks,
                                                    PresetInfoList::Index idx) override;
    RetrievePresetRequest *sendRetrievePresetRequest(PresetInfoList::Index idx,
                                                     std::optional<quint8> component) override;
    SubmitDeviceDataRequest *submitDeviceDataInternal(const DeviceData &data, const QByteArray &extension,
                                                      bool extensionOnly, quint8 component) override;
    DeviceCommunicator *communicator() const override;
    void processAncillaryNotification(const BasicHeader &header) override;
    tDeviceData patchDeviceDataForMember(const tDeviceData &record, int member) const override;

    // The factory was made for one component; with more, the device data is read again for all.
    void init(const DeviceData &data, BinaryConverter *converter, const AbstractPresetPreprocessor *preprocessor,
              int nComponents, const DeviceDataExtension &extension, PresetListSyncer *syncer);
    RetrieveDeviceDataRequest *reloadDeviceData();
    // 0 for version 1, 1 for version 2.
    int protocolVersion() const;
    void setConnectionAlive(bool alive);
    void setCommunicator(DeviceCommunicator *communicator);
    // A new protocol version replaces the command factory; a new contact is announced with
    // deviceDataChanged.
    void setContactData(const ConnectionInfo &contact, int protocolVersion);
    void setDeviceNotificationProcessor(std::unique_ptr<DeviceNotificationProcessor> processor);
    // Prepared, not sent: its command leaves through the local address that reaches the device now.
    SimpleCommandRequest *prepareSwitchToBootloaderRequest(bool flag);
    void processNotification(const BasicHeader &header);

    DeviceGroup *group() const { return m_group; }
    void setGroup(DeviceGroup *group) { m_group = group; }

signals:
    void liveCmdGroupReceived(const Zan::LiveCmdGroup &liveCmds);

private:
    void connectCommunicator();
    void onNonResponseReceived(BasicHeader header);
    void onActionGlitch(BasicHeader header);
    void processPresetRecall(const QByteArray &payload);
    // Connected to the finished signal of a reload; the request is the sender.
    void onDeviceDataReceived();

    // Guarded: a transport being destroyed fails its pending requests from its QObject destructor, and
    // what they call back (a pulser releasing its lock) must find no transport, not a half-destroyed one.
    QPointer<DeviceCommunicator> m_communicator;
    ConnectionInfo m_contact;
    DeviceUniqueId m_uniqueId;
    DeviceData m_deviceData;
    DeviceDataExtension m_extension;
    DeviceGroup *m_group = nullptr;
    std::unique_ptr<AbstractDeviceCommandFactory> m_factory;
    std::unique_ptr<DeviceNotificationProcessor> m_notificationProcessor;
    int m_nComponents = 0;
    bool m_connectionAlive = true;
};

} // namespace Zan

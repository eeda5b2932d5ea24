#pragma once

#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/deviceuniqueid.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/device/presetinfolist.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/connectioninfo.h"
#include "zan/protocol/devicecommandflags.h"

#include <QBitArray>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <optional>

namespace Zan {

class AbstractDeviceCommandFactory;
class AbstractPresetPreprocessor;
class ActivePresetIdRequest;
class BinaryConverter;
class DeviceCommunicator;
class DPreset;
class MonitoringData;
class PresetListSyncer;
class RetrievePresetRequest;
class SimpleCommandRequest;
class SubmitDeviceDataRequest;
class SubmitPresetRequest;

// One controllable unit as the rest of the program sees it: a device reached over a link, a group
// of such devices handled as one, or a simulated device. Operations that talk to the device return
// their request already sent; the caller connects to it at once (it reports on a later turn).
class Device : public QObject
{
    Q_OBJECT
public:
    explicit Device(QObject *parent = nullptr);
    ~Device() override;

    // The slot order below is part of the interface: keep it.
    virtual ConnectionInfo contactData() const = 0;
    virtual DeviceData deviceData() const = 0;
    virtual DeviceDataExtension deviceDataExtension() const = 0;
    virtual QString name() const;
    // One bit per link or member; every bit set means online.
    virtual QBitArray onlineStatus() const = 0;
    virtual int nComponents() const = 0;
    virtual int nMembers() const { return 1; }
    virtual QList<AbstractDeviceCommandFactory *> cmdFactories() const = 0;
    virtual DeviceUniqueId uniqueId() const { return UnknownDeviceUniqueId; }
    virtual ActivePresetIdRequest *sendActivePresetIdRequest() = 0;
    virtual SubmitPresetRequest *submitRawPresetToPresetIdx(const QVector<QByteArray> &blocks,
                                                            PresetInfoList::Index idx) = 0;
    virtual RetrievePresetRequest *sendRetrievePresetRequest(PresetInfoList::Index idx,
                                                             std::optional<quint8> component) = 0;
    virtual SubmitDeviceDataRequest *submitDeviceDataInternal(const DeviceData &data, const QByteArray &extension,
                                                              bool extensionOnly, quint8 component) = 0;
    virtual DeviceCommunicator *communicator() const = 0;
    // A notification that came with the answer to a command.
    virtual void processAncillaryNotification(const BasicHeader &header);
    // The record as it is written to one member (firmware version and the like stay the member's).
    virtual tDeviceData patchDeviceDataForMember(const tDeviceData &record, int member) const = 0;

    // The device's name in log lines: name, unique id, device type and firmware version.
    QString technicalName() const;
    FirmwareVersionNumber firmwareVersion() const;
    DeviceTypeId typeId() const;
    // True when every bit of onlineStatus is set; an empty status counts as online.
    bool isOnline() const;

    const AbstractPresetPreprocessor *presetPreprocessor() const { return m_preprocessor; }
    BinaryConverter *binaryConverter() const { return m_converter; }
    // May be null.
    PresetListSyncer *presetListSyncer() const { return m_syncer; }

    SimpleCommandRequest *sendRecallRequest(PresetInfoList::Index idx, PresetRecallFlags flags);
    // A preset the converter rejects is logged and submitted without blocks.
    SubmitPresetRequest *submitPresetToPresetIdx(const DPreset *preset, PresetInfoList::Index idx);
    SubmitDeviceDataRequest *submitDeviceData(const DeviceData &data, quint8 component);
    SubmitDeviceDataRequest *submitDeviceDataExtension(const QByteArray &extension, quint8 component);
    // Throws Zan::IllegalDeviceName before anything is sent.
    SubmitDeviceDataRequest *submitName(const QString &name);
    SimpleCommandRequest *eraseFlashMemory(EraseFlashFlags flags);
    void lockConnection();
    void unlockConnection();

signals:
    void onlineStateChanged(Zan::Device *dev);
    void deviceDataChanged(Zan::Device *dev);
    void receivedDeviceData(Zan::Device *dev);
    void actionGlitch();
    void receivedMonitoringData(Zan::Device *dev, const Zan::MonitoringData &monitoringData, int componentId);
    void recallNotificationReceived(Zan::PresetInfoList::Index idx, Zan::PresetInfoList::Index baseIdx, bool dirty);
    void cusConListChangePossible();

protected:
    void setPresetPreprocessor(const AbstractPresetPreprocessor *preprocessor) { m_preprocessor = preprocessor; }
    void setBinaryConverter(BinaryConverter *converter) { m_converter = converter; }
    void setPresetListSyncer(PresetListSyncer *syncer) { m_syncer = syncer; }
    // Sends the blocks to the slot of this device, with the longer time-out the active slot needs.
    SubmitPresetRequest *sendSubmitPresetRequest(const QVector<QByteArray> &blocks, PresetInfoList::Index idx);

private:
    const AbstractPresetPreprocessor *m_preprocessor = nullptr;
    BinaryConverter *m_converter = nullptr;
    PresetListSyncer *m_syncer = nullptr;
};

// True when the device is there and every command factory of it speaks version 2; the in-band
// firmware messages and the bank of a preset slot exist only there.
bool speaksOnlyVersion2(const Device *device);

} // namespace Zan

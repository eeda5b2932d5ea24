#pragma once

#include "zan/devices/device.h"
#include "zan/protocol/devicecommand.h"

#include <QPair>
#include <QSharedPointer>

#include <chrono>
#include <memory>

namespace Zan {

class AbstractHeader;
class MockCommunicator;
class V2DeviceCommandFactory;

// The base of simulated devices: a version-2 device whose commands never leave the program. Its
// communicator hands every queued command to executeCmd after the answer delay; subclasses act
// like the hardware there and refuse commands by throwing Zan::MockDeviceError.
class MockDevice : public Device
{
    Q_OBJECT
public:
    MockDevice(BinaryConverter *converter, const AbstractPresetPreprocessor *preprocessor, QObject *parent = nullptr);
    ~MockDevice() override;

    ConnectionInfo contactData() const override { return ConnectionInfo(); }
    QBitArray onlineStatus() const override { return QBitArray(1, m_online); }
    int nComponents() const override { return 1; }
    int nMembers() const override { return 1; }
    QList<AbstractDeviceCommandFactory *> cmdFactories() const override;
    ActivePresetIdRequest *sendActivePresetIdRequest() override;
    SubmitPresetRequest *submitRawPresetToPresetIdx(const QVector<QByteArray> &blocks,
                                                    PresetInfoList::Index idx) override;
    RetrievePresetRequest *sendRetrievePresetRequest(PresetInfoList::Index idx,
                                                     std::optional<quint8> component) override;
    SubmitDeviceDataRequest *submitDeviceDataInternal(const DeviceData &data, const QByteArray &extension,
                                                      bool extensionOnly, quint8 component) override;
    DeviceCommunicator *communicator() const override;
    void processAncillaryNotification(const BasicHeader &) override {}
    tDeviceData patchDeviceDataForMember(const tDeviceData &record, int) const override { return record; }

    // The answer to one command: its header and its payload.
    virtual QPair<QSharedPointer<AbstractHeader>, QByteArray> executeCmd(const DeviceCommand &cmd) = 0;

    MockCommunicator *mockCommunicator() const { return m_communicator; }
    // Offline, every queued and later command times out at its turn.
    void setOnline(bool online);
    void setAnswerDelay(std::chrono::milliseconds delay);
    // Forwards the active preset state to the preset list syncer; without one it is logged and
    // dropped.
    void setActivePreset(PresetInfoList::Index active, PresetInfoList::Index base, bool dirty);

private:
    MockCommunicator *m_communicator;
    std::unique_ptr<V2DeviceCommandFactory> m_factory;
    bool m_online = true;
};

} // namespace Zan

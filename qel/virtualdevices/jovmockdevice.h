#pragma once

#include "zan/devices/mockdevice.h"

#include <memory>

namespace Zan {
class CusConDefinition;
class DPreset;
struct CusConValues;
} // namespace Zan

namespace Qel {

class DCRUniversal;
class MockCommandFrame;
class MockCusConStore;

// An in-memory DSP module of the Jov family answering the version-2 protocol: device data and
// extension records, the preset list, binary presets per slot, user presets over a base preset, the
// active preset and recall, flash erasure, live commands, connection pulses, monitoring packets and
// the resource state.
class JovMockDevice : public Zan::MockDevice
{
    Q_OBJECT
public:
    JovMockDevice(const Zan::DeviceData &data, const DCRUniversal *repository, quint32 uniqueId,
                  QObject *parent = nullptr);
    ~JovMockDevice() override;

    Zan::DeviceData deviceData() const override;
    Zan::DeviceDataExtension deviceDataExtension() const override;
    quint32 uniqueId() const override;

    QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> executeCmd(const Zan::DeviceCommand &cmd) override;
    QList<int> supportedFlagsForMessageType(Zan::BasicHeader::MsgType type, bool) const;

    QByteArray responseDeviceData() const;
    void setDeviceData(const QByteArray &data);
    QByteArray responsePresetList() const;
    QByteArray responsePreset(Zan::PresetInfoList::Index index) const;
    // Refuses (code 1) an image that does not convert to a preset; nothing is stored then.
    void setPreset(Zan::PresetInfoList::Index index, const QByteArray &image);
    void addPreset(const Zan::DPreset *preset, bool userPreset);
    void addBinaryPreset(const QByteArray &image, bool userPreset);
    void deletePreset(Zan::PresetInfoList::Index index);
    void updatePresetList();
    void updateActivePreset();
    void updateActivePresetIdx();
    void setLivePreset(const Zan::DPreset *preset);
    void updateLivePreset();
    std::unique_ptr<Zan::DPreset> getLivePresetClone() const;
    std::unique_ptr<Zan::DPreset> buildCurrentPreset() const;
    void resetDevice();

    // Custom controllers. A controller changes the live preset only when it is erased; until then its
    // values count in the resource state.
    void processControllerDefinition(const QByteArray &messageData, const QByteArray &payload);
    QByteArray responseCusConList() const;
    QByteArray responseCusConValues(const QByteArray &id) const;
    void setCusConValues(const QByteArray &id, const QByteArray &data);
    void processCusConCmd(const QByteArray &data);
    void deleteCusCon(const QByteArray &id);
    void applyCusConToPreset(const Zan::CusConDefinition &definition, const Zan::CusConValues &values,
                             Zan::DPreset *preset) const;
    std::unique_ptr<Zan::DPreset> buildCusConPatchedPreset() const;
    const MockCusConStore &cusConStore() const;

    void processLiveCmd(QByteArray data);
    void processConnectionPulse(const QByteArray &data);
    QVector<float> outputGains() const;
    void updateResourceState();

    Zan::PresetInfoList::Index activeIndex() const;
    Zan::PresetInfoList::Index baseIndex() const;
    bool isLiveModified() const;
    const Zan::PresetInfoList &presetInfoList() const;
    // How many preset images the device has decoded since it was built.
    int presetDecodeCount() const;

    // The monitoring table position all Jov virtual devices share; tests start from 0.
    static void resetMonitoringTableIndex();

public slots:
    void sendMonitoringPacket();

private:
    bool dispatch(MockCommandFrame &frame);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Qel

#pragma once

#include "zan/devices/mockdevice.h"

#include <memory>
#include <utility>

namespace Zan {
class CusConDefinition;
class DPreset;
struct CusConValues;
} // namespace Zan

namespace Qel {

class DCRUniversal;
class MockCommandFrame;
class MockCusConStore;

// An in-memory amplifier of the logical-channel family (device type 176) answering the version-2
// protocol: device data and extension records, the user preset list, binary presets per slot, the
// active preset and recall, crossover preset infos, the preset mapping, flash erasure, live commands,
// connection pulses, monitoring packets and the resource state.
class Amp2MockDevice : public Zan::MockDevice
{
    Q_OBJECT
public:
    Amp2MockDevice(const Zan::DeviceData &data, const DCRUniversal *repository, quint32 uniqueId,
                   bool useXoverFixture, QObject *parent = nullptr);
    ~Amp2MockDevice() override;

    Zan::DeviceData deviceData() const override;
    Zan::DeviceDataExtension deviceDataExtension() const override;
    quint32 uniqueId() const override;

    QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> executeCmd(const Zan::DeviceCommand &cmd) override;
    QList<int> supportedFlagsForMessageType(Zan::BasicHeader::MsgType type, bool) const;

    void addPreset(const Zan::DPreset *preset);
    // Refuses (code 1) an image that does not convert to a preset; nothing is stored then.
    void setPreset(Zan::PresetInfoList::Index index, const QByteArray &image);
    QByteArray responsePreset(Zan::PresetInfoList::Index index) const;
    void deletePreset(Zan::PresetInfoList::Index index);
    void resetDevice();
    QByteArray responsePresetList(bool form2, bool withLibVersion) const;
    QByteArray buildXoverInfos() const;
    static QByteArray responseXoverInfoFixture();
    void setDeviceData(const QByteArray &data);
    void setDeviceDataExtension(const Zan::DeviceDataExtension &extension);

    Zan::PresetInfoList::Index activePresetIdx_() const;
    void setActivePresetIdx_(Zan::PresetInfoList::Index index, bool keepModified);
    std::unique_ptr<Zan::DPreset> buildCurrentPreset() const;
    std::unique_ptr<Zan::DPreset> getLivePresetClone() const;

    // Custom controllers. A controller changes the live preset only when it is erased (mutes excepted:
    // a mute transfer writes the mapped outputs); until then its offsets count in the resource state.
    void processCusConDefinition(const QByteArray &messageData, const QByteArray &payload);
    QByteArray responseCusConList() const;
    QByteArray responseCusConValues(const QByteArray &id) const;
    void setCusConValues(const QByteArray &id, const QByteArray &data);
    void processCusConCmd(const QByteArray &data);
    void deleteCusCon(const QByteArray &id);
    // Bit n of the result: EQ bands ran out at an item whose last address index is n (n < 64).
    quint64 applyCusConToPreset(const Zan::CusConDefinition &definition, const Zan::CusConValues &values,
                                Zan::DPreset *preset) const;
    // A clone of the live preset with every stored controller applied in id order, and the OR of the masks.
    std::pair<std::unique_ptr<Zan::DPreset>, quint64> buildCusConPatchedPreset() const;
    const MockCusConStore &cusConStore() const;

    void setLivePreset(const Zan::DPreset *preset);
    void resetLivePreset();
    void updateLivePreset();
    bool processLiveCmd(QByteArray data);
    void processConnectionPulse(const QByteArray &data);
    void updateResourceState();

    bool isLiveModified() const;
    quint8 presetLibVersion() const;
    QByteArray pinHash() const;
    const Zan::PresetInfoList &presetInfoList() const;
    int presetDecodeCount() const;
    // How many preset images the device has encoded since it was built.
    int presetEncodeCount() const;

    // The level generator all Amp2 virtual devices share, back to its default seed (for tests).
    static void resetMonitoringGenerator();

public slots:
    void sendMonitoringPacket();

private:
    bool dispatch(MockCommandFrame &frame);
    void processPresetReorderCmd(quint32 word, QByteArray data);
    void processEraseFlashCmd(quint32 word);
    void recall(MockCommandFrame &frame);
    void updatePresetList();
    void updateActivePreset();
    void storeLivePreset();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Qel

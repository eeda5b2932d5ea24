#pragma once

#include "zan/devices/mockdevice.h"

#include <memory>
#include <utility>

namespace Zan {
class DPreset;
struct DeviceSpecMini;
} // namespace Zan

namespace Qel {

class DCRUniversal;
class MockCommandFrame;

// An in-memory beam-steering amplifier (device type 273) answering the version-2 protocol: device
// data and extension records, the preset list with compatibility bits, presets per slot, recall,
// the preset mapping of its two-part preset encoder, flash erasure, live commands, connection pulses
// and monitoring packets. While an encoder-selected preset (bank other than 0) is active, changes of
// the encoder position or of the map select the preset the map assigns to the position.
class BsaMockDevice : public Zan::MockDevice
{
    Q_OBJECT
public:
    using EncoderIdx = std::pair<quint8, quint8>;

    BsaMockDevice(const Zan::DeviceData &data, const DCRUniversal *repository, quint32 uniqueId,
                  QObject *parent = nullptr);
    ~BsaMockDevice() override;

    Zan::DeviceData deviceData() const override;
    Zan::DeviceDataExtension deviceDataExtension() const override;
    quint32 uniqueId() const override;

    QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> executeCmd(const Zan::DeviceCommand &cmd) override;
    QList<int> supportedFlagsForMessageType(Zan::BasicHeader::MsgType type, bool) const;

    EncoderIdx encoderIdx() const;
    void setEncoderIdx(const EncoderIdx &idx);
    Zan::PresetInfoList::Index encoderPresetIdx() const;
    Zan::DeviceSpecMini deviceSpecMini() const;
    QVector<float> outputGains() const;

    void addPreset(const Zan::DPreset *preset);
    // Refuses (code 1) an image that does not convert to a preset; nothing is stored then.
    void setPreset(Zan::PresetInfoList::Index index, const QByteArray &image);
    QByteArray responsePreset(Zan::PresetInfoList::Index index) const;
    void deletePreset(Zan::PresetInfoList::Index index);
    void resetDevice();
    QByteArray responsePresetList(bool form2, bool withLibVersion) const;
    void setDeviceData(const QByteArray &data);
    void setDeviceDataExtension(const Zan::DeviceDataExtension &extension);

    Zan::PresetInfoList::Index activePresetIdx_() const;
    void setActivePresetIdx_(Zan::PresetInfoList::Index index);
    void updateActivePresetIdx();
    void updateActivePreset();
    void setLivePreset(const Zan::DPreset *preset);
    void updateLivePreset();
    std::unique_ptr<Zan::DPreset> getLivePresetClone() const;
    std::unique_ptr<Zan::DPreset> buildCurrentPreset() const;
    void processLiveCmd(QByteArray data);
    void processConnectionPulse(const QByteArray &data);

    bool isLiveModified() const;
    quint8 presetLibVersion() const;
    const Zan::PresetInfoList &presetInfoList() const;

    // The level-sequence position all beam-steering virtual devices share, back to 0 (for tests).
    static void resetLevelSequence();

public slots:
    void sendMonitoringPacket();

private:
    bool dispatch(MockCommandFrame &frame);
    void processPresetReorderCmd(quint32 word, QByteArray data);
    void updatePresetList();
    // Selects the encoder's preset when an encoder-selected preset is active.
    void followEncoder();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Qel

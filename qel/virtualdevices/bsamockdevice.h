#pragma once

#include "qel/virtualdevices/version2mockdevice.h"

#include <memory>
#include <utility>

namespace Zan {
struct DeviceSpecMini;
} // namespace Zan

namespace Qel {

// An in-memory beam-steering amplifier (device type 273) answering the version-2 protocol: device
// data and extension records, the preset list with compatibility bits, presets per slot, recall,
// the preset mapping of its two-part preset encoder, flash erasure, live commands, connection pulses
// and monitoring packets. While an encoder-selected preset (bank other than 0) is active, changes of
// the encoder position or of the map select the preset the map assigns to the position.
class BsaMockDevice : public Version2MockDevice
{
    Q_OBJECT
public:
    using EncoderIdx = std::pair<quint8, quint8>;

    BsaMockDevice(const Zan::DeviceData &data, const DCRUniversal *repository, Zan::DeviceUniqueId uniqueId,
                  QObject *parent = nullptr);
    ~BsaMockDevice() override;

    QList<int> supportedFlagsForMessageType(Zan::BasicHeader::MsgType type, bool) const override;

    EncoderIdx encoderIdx() const;
    void setEncoderIdx(const EncoderIdx &idx);
    Zan::PresetInfoList::Index encoderPresetIdx() const;
    Zan::DeviceSpecMini deviceSpecMini() const;
    QVector<float> outputGains() const;
    using VirtualDevice::processLiveCmd;

    void setDeviceDataExtension(const Zan::DeviceDataExtension &extension) override;

    using VirtualDevice::activePresetIdx_;
    void setActivePresetIdx_(Zan::PresetInfoList::Index index);
    void updateActivePresetIdx();


    // The level-sequence position all beam-steering virtual devices share, back to 0 (for tests).
    static void resetLevelSequence();

public slots:
    void sendMonitoringPacket() override;

private:
    bool dispatch(MockCommandFrame &frame) override;
    void recall(MockCommandFrame &frame);
    void processPresetReorderCmd(quint32 word, QByteArray data);
    void listSlot(Zan::PresetInfoList::Index index, const Zan::DPreset &preset, const QByteArray &image) override;
    void unlistSlots(const std::function<bool(const Zan::PresetInfoList::Index &)> &which) override;
    void updatePresetList() override;
    // Selects the encoder's preset when an encoder-selected preset is active.
    void followEncoder();

    // The family's part of the private record, which VirtualDevice owns.
    struct Private;
    Private *const d;
};

} // namespace Qel

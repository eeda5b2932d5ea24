#pragma once

#include "qel/virtualdevices/version2mockdevice.h"

#include <memory>
#include <utility>

namespace Qel {

// An in-memory amplifier of the logical-channel family (device type 176) answering the version-2
// protocol: device data and extension records, the user preset list, binary presets per slot, the
// active preset and recall, crossover preset infos, the preset mapping, flash erasure, live commands,
// connection pulses, monitoring packets and the resource state.
class Amp2MockDevice : public Version2MockDevice
{
    Q_OBJECT
public:
    Amp2MockDevice(const Zan::DeviceData &data, const DCRUniversal *repository, Zan::DeviceUniqueId uniqueId,
                   bool useXoverFixture, QObject *parent = nullptr);
    ~Amp2MockDevice() override;

    QList<int> supportedFlagsForMessageType(Zan::BasicHeader::MsgType type, bool) const override;

    QByteArray buildXoverInfos() const;
    static QByteArray responseXoverInfoFixture();
    void setDeviceDataExtension(const Zan::DeviceDataExtension &extension) override;

    using VirtualDevice::activePresetIdx_;
    void setActivePresetIdx_(Zan::PresetInfoList::Index index, bool keepModified);

    // Custom controllers. A controller changes the live preset only when it is erased (mutes excepted:
    // a mute transfer writes the mapped outputs); until then its offsets count in the resource state.
    void processCusConCmd(const QByteArray &data) override;
    // Bit n of the result: EQ bands ran out at an item whose last address index is n (n < 64).
    quint64 applyCusConToPreset(const Zan::CusConDefinition &definition, const Zan::CusConValues &values,
                                Zan::DPreset *preset) const override;
    // A clone of the live preset with every stored controller applied in id order, and the OR of the masks.
    std::pair<std::unique_ptr<Zan::DPreset>, quint64> buildCusConPatchedPreset() const;

    using VirtualDevice::resetLivePreset;
    // The group dialect, in place of the base's value commands: creates and removes children, takes
    // strings, and stops at the first command it cannot carry out (false).
    bool processLiveCmd(QByteArray data);
    void updateResourceState() override;

    QByteArray pinHash() const;

    // The level generator all Amp2 virtual devices share, back to its default seed (for tests).
    static void resetMonitoringGenerator();

public slots:
    void sendMonitoringPacket() override;

private:
    bool dispatch(MockCommandFrame &frame) override;
    // Only user slots are listed.
    void listSlot(Zan::PresetInfoList::Index index, const Zan::DPreset &preset, const QByteArray &image) override;
    void unlistSlots(const std::function<bool(const Zan::PresetInfoList::Index &)> &which) override;
    void updatePresetList() override;
    // The written image becomes the live preset.
    void liveSlotWritten(std::unique_ptr<Zan::DPreset> preset) override;
    void processPresetReorderCmd(quint32 word, QByteArray data);
    void processEraseFlashCmd(quint32 word);
    void recall(MockCommandFrame &frame);

    // The family's part of the private record, which VirtualDevice owns.
    struct Private;
    Private *const d;
};

} // namespace Qel

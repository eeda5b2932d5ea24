#pragma once

#include "qel/virtualdevices/virtualdevice.h"

#include <memory>

namespace Qel {

// An in-memory DSP module of the Jov family answering the version-2 protocol: device data and
// extension records, the preset list, binary presets per slot, user presets over a base preset, the
// active preset and recall, flash erasure, live commands, connection pulses, monitoring packets and
// the resource state.
class JovMockDevice : public VirtualDevice
{
    Q_OBJECT
public:
    JovMockDevice(const Zan::DeviceData &data, const DCRUniversal *repository, Zan::DeviceUniqueId uniqueId,
                  QObject *parent = nullptr);
    ~JovMockDevice() override;

    QList<int> supportedFlagsForMessageType(Zan::BasicHeader::MsgType type, bool) const override;

    QByteArray responsePresetList() const;
    // Erasing the active user preset makes its base preset active, modified.
    void deletePreset(Zan::PresetInfoList::Index index) override;
    void updatePresetList() override;
    void updateActivePreset();
    void updateActivePresetIdx();
    std::unique_ptr<Zan::DPreset> buildCurrentPreset() const;

    // Custom controllers. A controller changes the live preset only when it is erased; until then its
    // values count in the resource state.
    quint64 applyCusConToPreset(const Zan::CusConDefinition &definition, const Zan::CusConValues &values,
                                Zan::DPreset *preset) const override;
    std::unique_ptr<Zan::DPreset> buildCusConPatchedPreset() const;

    QVector<float> outputGains() const;
    using VirtualDevice::processLiveCmd;
    void updateResourceState() override;

    Zan::PresetInfoList::Index activeIndex() const;
    Zan::PresetInfoList::Index baseIndex() const;

    // The monitoring table position all Jov virtual devices share; tests start from 0.
    static void resetMonitoringTableIndex();

public slots:
    void sendMonitoringPacket() override;

private:
    bool dispatch(MockCommandFrame &frame) override;
    void listSlot(Zan::PresetInfoList::Index index, const Zan::DPreset &preset, const QByteArray &image) override;
    void unlistSlots(const std::function<bool(const Zan::PresetInfoList::Index &)> &which) override;
    void setDeviceDataExtension(const Zan::DeviceDataExtension &received) override;
    // Keeps the previous active slot when the new one cannot be played.
    void recall(MockCommandFrame &frame);

    // The family's part of the private record, which VirtualDevice owns.
    struct Private;
    Private *const d;
};

} // namespace Qel

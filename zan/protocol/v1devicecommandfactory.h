#pragma once

#include "zan/protocol/abstractdevicecommandfactory.h"
#include "zan/protocol/tdevparheader.h"

namespace Zan {

// Builds version-1 commands: a parameter record behind an optional component prefix, payloads moved
// by the version-1 block transfer. Sequence numbers come from the program-wide record counter; a
// record made once for several components gives them all the same number. Arguments the
// version-1 messages cannot carry are dropped.
class V1DeviceCommandFactory : public AbstractDeviceCommandFactory
{
public:
    V1DeviceCommandFactory(const ConnectionInfo &connectionInfo, int nComponents);

    AbstractHeader::ProtocolVersion protocolVersion() const override { return AbstractHeader::V1; }

    QList<DeviceCommand> retrievePresetCmds(const PresetInfoList::Index &slot,
                                            std::optional<quint8> component) const override;
    DeviceCommand sendPresetCmd(const PresetInfoList::Index &index, const QByteArray &image,
                                quint8 component) const override;
    DeviceCommand erasePresetCmd(const PresetInfoList::Index &index, quint8 component) const override;
    DeviceCommand recallPresetCmd(const PresetInfoList::Index &index, PresetRecallFlags flags) const override;
    QList<DeviceCommand> sendDeviceDataCmds(const tDeviceData &record, const QByteArray &extension,
                                            bool extensionOnly, quint8 component) const override;
    QList<DeviceCommand> retrieveDeviceDataCmds() const override;
    QList<DeviceCommand> reorderPresetsCmd(const QByteArray &order, bool flag) const override;
    DeviceCommand activePresetIdCmd() const override;
    QList<DeviceCommand> retrievePresetListCmds(PresetListReqFlags flags) const override;
    QList<DeviceCommand> eraseFlashCmds(EraseFlashFlags flags) const override;
    DeviceCommand liveModePulseCmd(quint16 timeout_ms, quint8 monitoringPeriod10ms,
                                   bool forceTakeOver) const override;
    DeviceCommand switchToBootloaderCmd(bool flag) const override;

    // Puts a payload's length into the record's value field and wraps the record; the component
    // prefix is left out on single-component devices.
    DeviceCommand fromDevParHeader(tDevParHeader record, const QByteArray &payload, quint8 component) const;

private:
    // One command per component 0 .. nComponents - 1, all from the same record.
    QList<DeviceCommand> toEachComponent(const tDevParHeader &record, const QByteArray &payload) const;
};

} // namespace Zan

#pragma once

#include "zan/protocol/abstractdevicecommandfactory.h"
#include "zan/protocol/basicheader.h"

namespace Zan {

// Builds version-2 commands: one BasicHeader each with EXP set, payloads announced by BLS and their
// size word. Every command built takes the next number of the factory's own 16-bit sequence counter,
// whether it is sent or not.
class V2DeviceCommandFactory : public AbstractDeviceCommandFactory
{
public:
    V2DeviceCommandFactory(const ConnectionInfo &connectionInfo, int nComponents, quint16 firstSeqNo);

    AbstractHeader::ProtocolVersion protocolVersion() const override { return AbstractHeader::V2; }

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
    QList<DeviceCommand> uploadFirmwareCmds(const QByteArray &image, bool bootloader,
                                            quint8 component) const override;
    DeviceCommand rebootCmd() const override;
    QList<DeviceCommand> retrieveCusConListCmds() const override;
    DeviceCommand customControllerCmd(bool flag, const tCusConInfo &info,
                                      const QByteArray &definition) const override;
    DeviceCommand retrieveCusConDefCmd(const QByteArray &controllerId) const override;
    DeviceCommand retrieveCusConValuesCmd(const QByteArray &controllerId) const override;
    DeviceCommand submitCusConValuesCmd(const tCusConInfo &info, const QByteArray &values) const override;
    DeviceCommand eraseCusConCmd(const QByteArray &controllerId) const override;
    DeviceCommand identifyCmd(quint8 component) const override;
    DeviceCommand channelTestCmd(quint8 selectorA, quint8 selectorB) const override;
    QList<DeviceCommand> submitPresetMapping(quint8 component, const QByteArray &mapping,
                                             const tPresetLibraryVersionInfo &versionInfo) const override;
    DeviceCommand returnToEncoderSettingCmd() const override;

    // Announces a non-empty payload (BLS and its size in front of the message data), takes the next
    // sequence number and wraps the header into a command.
    DeviceCommand fromBasicHeader(BasicHeader header, const QByteArray &payload) const;
    // One command per component 0 .. nComponents - 1, in that order.
    QList<DeviceCommand> toEachComponent(const BasicHeader &header, const QByteArray &payload) const;

private:
    // Component 255 addresses every component, one command each.
    QList<DeviceCommand> toComponentOrEach(BasicHeader header, quint8 component, const QByteArray &payload) const;

    mutable quint16 m_nextSeqNo;
};

} // namespace Zan

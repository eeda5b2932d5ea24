#pragma once

#include "zan/device/presetinfolist.h"
#include "zan/protocol/abstractheader.h"
#include "zan/protocol/connectioninfo.h"
#include "zan/protocol/devicecommand.h"
#include "zan/protocol/devicecommandflags.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace Zan {

struct tCusConInfo;
struct tDeviceData;
struct tPresetLibraryVersionInfo;

// Builds the commands of every device operation for one device, one subclass per protocol version.
// Requests queue the commands of a list in list order. Operations a protocol version lacks log
// "Unimplemented protocol message for" and answer an empty command or list; nothing here throws,
// and arguments go onto the wire unchecked.
class AbstractDeviceCommandFactory
{
public:
    AbstractDeviceCommandFactory(const ConnectionInfo &connectionInfo, int nComponents);
    AbstractDeviceCommandFactory(const AbstractDeviceCommandFactory &) = delete;
    AbstractDeviceCommandFactory &operator=(const AbstractDeviceCommandFactory &) = delete;

    // V2 gives the version-2 factory, any other value the version-1 factory (which ignores
    // firstSeqNo). The caller owns the result.
    static AbstractDeviceCommandFactory *createDeviceCommandFactory(AbstractHeader::ProtocolVersion version,
                                                                    const ConnectionInfo &connectionInfo,
                                                                    int nComponents, quint16 firstSeqNo);

    // The slot order below is part of the interface: keep it.
    virtual void setConnectionInfo(const ConnectionInfo &connectionInfo);
    virtual void setNumComponents(int nComponents);
    virtual ConnectionInfo connectionInfo() const;
    virtual AbstractHeader::ProtocolVersion protocolVersion() const = 0;

    // Without a component, one command per component. Version 1 cannot name a bank.
    virtual QList<DeviceCommand> retrievePresetCmds(const PresetInfoList::Index &slot,
                                                    std::optional<quint8> component) const = 0;
    virtual DeviceCommand sendPresetCmd(const PresetInfoList::Index &index, const QByteArray &image,
                                        quint8 component) const = 0;
    virtual DeviceCommand erasePresetCmd(const PresetInfoList::Index &index, quint8 component) const = 0;
    virtual DeviceCommand recallPresetCmd(const PresetInfoList::Index &index, PresetRecallFlags flags) const = 0;
    virtual QList<DeviceCommand> sendDeviceDataCmds(const tDeviceData &record, const QByteArray &extension,
                                                    bool extensionOnly, quint8 component) const = 0;
    virtual QList<DeviceCommand> retrieveDeviceDataCmds() const = 0;
    virtual QList<DeviceCommand> reorderPresetsCmd(const QByteArray &order, bool flag) const = 0;
    virtual DeviceCommand activePresetIdCmd() const = 0;
    virtual QList<DeviceCommand> retrievePresetListCmds(PresetListReqFlags flags) const = 0;
    virtual QList<DeviceCommand> eraseFlashCmds(EraseFlashFlags flags) const = 0;
    virtual DeviceCommand liveModePulseCmd(quint16 timeout_ms, quint8 monitoringPeriod10ms,
                                           bool forceTakeOver) const = 0;
    virtual DeviceCommand switchToBootloaderCmd(bool flag) const = 0;

    // Version 2 only; the base answers empty.
    virtual QList<DeviceCommand> uploadFirmwareCmds(const QByteArray &image, bool bootloader,
                                                    quint8 component) const;
    virtual DeviceCommand rebootCmd() const;
    virtual QList<DeviceCommand> retrieveCusConListCmds() const;
    virtual DeviceCommand customControllerCmd(bool flag, const tCusConInfo &info,
                                              const QByteArray &definition) const;
    virtual DeviceCommand retrieveCusConDefCmd(const QByteArray &controllerId) const;
    virtual DeviceCommand retrieveCusConValuesCmd(const QByteArray &controllerId) const;
    virtual DeviceCommand submitCusConValuesCmd(const tCusConInfo &info, const QByteArray &values) const;
    virtual DeviceCommand eraseCusConCmd(const QByteArray &controllerId) const;
    virtual DeviceCommand identifyCmd(quint8 component) const;
    virtual DeviceCommand channelTestCmd(quint8 selectorA, quint8 selectorB) const;
    virtual QList<DeviceCommand> submitPresetMapping(quint8 component, const QByteArray &mapping,
                                                     const tPresetLibraryVersionInfo &versionInfo) const;
    virtual DeviceCommand returnToEncoderSettingCmd() const;

    virtual ~AbstractDeviceCommandFactory();

protected:
    // Log the missing operation and answer the empty command or list.
    DeviceCommand notImplemented() const;
    QList<DeviceCommand> notImplementedL() const;

    int m_nComponents;
    ConnectionInfo m_connectionInfo;
};

} // namespace Zan

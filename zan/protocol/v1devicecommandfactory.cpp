#include "zan/protocol/v1devicecommandfactory.h"

#include "zan/device/devicedata.h"
#include "zan/protocol/v1commandheader.h"

#include <QSharedPointer>

namespace Zan {

namespace {

constexpr quint8 AllComponents = 255;

// Parameter codes of the two requests that have no record factory of their own.
constexpr V1Param ParamPresetList = 46;
constexpr V1Param ParamActivePreset = 47;

} // namespace

V1DeviceCommandFactory::V1DeviceCommandFactory(const ConnectionInfo &connectionInfo, int nComponents)
    : AbstractDeviceCommandFactory(connectionInfo, nComponents)
{
}

DeviceCommand V1DeviceCommandFactory::fromDevParHeader(tDevParHeader record, const QByteArray &payload,
                                                       quint8 component) const
{
    if (!payload.isEmpty())
        record.value = quint16(payload.size() & 0xFFFF);
    const quint8 componentId = m_nComponents >= 2 ? component : AbstractHeader::WholeDevice;
    return DeviceCommand(m_connectionInfo, QSharedPointer<V1CommandHeader>::create(record, componentId), payload);
}

QList<DeviceCommand> V1DeviceCommandFactory::toEachComponent(const tDevParHeader &record,
                                                             const QByteArray &payload) const
{
    QList<DeviceCommand> commands;
    for (int component = 0; component < m_nComponents; ++component)
        commands.append(fromDevParHeader(record, payload, quint8(component)));
    return commands;
}

QList<DeviceCommand> V1DeviceCommandFactory::retrievePresetCmds(const PresetInfoList::Index &slot,
                                                                std::optional<quint8> component) const
{
    const tDevParHeader record = tDevParHeader::createRetrievePresetHeader(char(slot.position));
    if (component)
        return {fromDevParHeader(record, QByteArray(), *component)};
    return toEachComponent(record, QByteArray());
}

DeviceCommand V1DeviceCommandFactory::sendPresetCmd(const PresetInfoList::Index &index, const QByteArray &image,
                                                    quint8 component) const
{
    return fromDevParHeader(tDevParHeader::createSendPresetHeader(char(index.position), quint16(image.size())),
                            image, component);
}

DeviceCommand V1DeviceCommandFactory::erasePresetCmd(const PresetInfoList::Index &index, quint8 component) const
{
    return fromDevParHeader(tDevParHeader::createErasePresetHeader(char(index.position)), QByteArray(), component);
}

DeviceCommand V1DeviceCommandFactory::recallPresetCmd(const PresetInfoList::Index &index,
                                                      PresetRecallFlags flags) const
{
    return fromDevParHeader(
        tDevParHeader::createRecallPresetHeader(char(index.position), flags.testFlag(PresetRecallQuiet)),
        QByteArray(), AllComponents);
}

QList<DeviceCommand> V1DeviceCommandFactory::sendDeviceDataCmds(const tDeviceData &record, const QByteArray &,
                                                                bool, quint8) const
{
    return toEachComponent(tDevParHeader::createSendDeviceDataHeader(), record.toBytes());
}

QList<DeviceCommand> V1DeviceCommandFactory::retrieveDeviceDataCmds() const
{
    return {fromDevParHeader(tDevParHeader::createRetrieveDeviceDataHeader(), QByteArray(),
                             AbstractHeader::WholeDevice)};
}

QList<DeviceCommand> V1DeviceCommandFactory::reorderPresetsCmd(const QByteArray &order, bool) const
{
    return toEachComponent(tDevParHeader::createReorderPresetsHeader(), order);
}

DeviceCommand V1DeviceCommandFactory::activePresetIdCmd() const
{
    return fromDevParHeader(tDevParHeader(ParamActivePreset, false, true), QByteArray(), 0);
}

QList<DeviceCommand> V1DeviceCommandFactory::retrievePresetListCmds(PresetListReqFlags) const
{
    return {fromDevParHeader(tDevParHeader(ParamPresetList, true, true), QByteArray(), 0)};
}

QList<DeviceCommand> V1DeviceCommandFactory::eraseFlashCmds(EraseFlashFlags) const
{
    const tDevParHeader record = tDevParHeader::createEraseFlashHeader();
    QList<DeviceCommand> commands;
    for (int component = m_nComponents - 1; component >= 0; --component)
        commands.append(fromDevParHeader(record, QByteArray(), quint8(component)));
    return commands;
}

DeviceCommand V1DeviceCommandFactory::liveModePulseCmd(quint16 timeout_ms, quint8 monitoringPeriod10ms, bool) const
{
    return fromDevParHeader(tDevParHeader::createLiveModeHeader(timeout_ms, monitoringPeriod10ms), QByteArray(),
                            AllComponents);
}

DeviceCommand V1DeviceCommandFactory::switchToBootloaderCmd(bool) const
{
    return fromDevParHeader(tDevParHeader::createUpdateFirmwareHeader(), QByteArray(),
                            AbstractHeader::WholeDevice);
}

} // namespace Zan

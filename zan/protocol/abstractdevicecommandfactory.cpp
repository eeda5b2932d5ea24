#include "zan/protocol/abstractdevicecommandfactory.h"

#include "zan/common/logging.h"
#include "zan/protocol/v1devicecommandfactory.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include <QDebug>

namespace Zan {

AbstractDeviceCommandFactory::AbstractDeviceCommandFactory(const ConnectionInfo &connectionInfo, int nComponents)
    : m_nComponents(nComponents)
    , m_connectionInfo(connectionInfo)
{
}

AbstractDeviceCommandFactory::~AbstractDeviceCommandFactory() = default;

AbstractDeviceCommandFactory *AbstractDeviceCommandFactory::createDeviceCommandFactory(
    AbstractHeader::ProtocolVersion version, const ConnectionInfo &connectionInfo, int nComponents,
    quint16 firstSeqNo)
{
    if (version == AbstractHeader::V2)
        return new V2DeviceCommandFactory(connectionInfo, nComponents, firstSeqNo);
    return new V1DeviceCommandFactory(connectionInfo, nComponents);
}

void AbstractDeviceCommandFactory::setConnectionInfo(const ConnectionInfo &connectionInfo)
{
    m_connectionInfo = connectionInfo;
}

void AbstractDeviceCommandFactory::setNumComponents(int nComponents)
{
    m_nComponents = nComponents;
}

ConnectionInfo AbstractDeviceCommandFactory::connectionInfo() const
{
    return m_connectionInfo;
}

DeviceCommand AbstractDeviceCommandFactory::notImplemented() const
{
    qCCritical(Zan::lcProtocol) << "Unimplemented protocol message for" << int(protocolVersion());
    return DeviceCommand();
}

QList<DeviceCommand> AbstractDeviceCommandFactory::notImplementedL() const
{
    qCCritical(Zan::lcProtocol) << "Unimplemented protocol message for" << int(protocolVersion());
    return {};
}

QList<DeviceCommand> AbstractDeviceCommandFactory::uploadFirmwareCmds(const QByteArray &, bool, quint8) const
{
    return notImplementedL();
}

DeviceCommand AbstractDeviceCommandFactory::rebootCmd() const
{
    return notImplemented();
}

QList<DeviceCommand> AbstractDeviceCommandFactory::retrieveCusConListCmds() const
{
    return notImplementedL();
}

DeviceCommand AbstractDeviceCommandFactory::customControllerCmd(bool, const tCusConInfo &, const QByteArray &) const
{
    return notImplemented();
}

DeviceCommand AbstractDeviceCommandFactory::retrieveCusConDefCmd(const QByteArray &) const
{
    return notImplemented();
}

DeviceCommand AbstractDeviceCommandFactory::retrieveCusConValuesCmd(const QByteArray &) const
{
    return notImplemented();
}

DeviceCommand AbstractDeviceCommandFactory::submitCusConValuesCmd(const tCusConInfo &, const QByteArray &) const
{
    return notImplemented();
}

DeviceCommand AbstractDeviceCommandFactory::eraseCusConCmd(const QByteArray &) const
{
    return notImplemented();
}

DeviceCommand AbstractDeviceCommandFactory::identifyCmd(quint8) const
{
    return notImplemented();
}

DeviceCommand AbstractDeviceCommandFactory::channelTestCmd(quint8, quint8) const
{
    return notImplemented();
}

QList<DeviceCommand> AbstractDeviceCommandFactory::submitPresetMapping(quint8, const QByteArray &,
                                                                       const tPresetLibraryVersionInfo &) const
{
    return notImplementedL();
}

DeviceCommand AbstractDeviceCommandFactory::returnToEncoderSettingCmd() const
{
    return notImplemented();
}

} // namespace Zan

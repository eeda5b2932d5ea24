#include "zan/devices/retrievecuscondefinitionrequest.h"

#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>

namespace Zan {

RetrieveCusConDefinitionRequest::RetrieveCusConDefinitionRequest(const QByteArray &controllerId, Device *device)
    : DeviceRequest(device)
    , m_id(controllerId)
{
}

QList<DeviceCommand> RetrieveCusConDefinitionRequest::buildCommands(const AbstractDeviceCommandFactory *factory) const
{
    return {factory->retrieveCusConDefCmd(m_id)};
}

void RetrieveCusConDefinitionRequest::processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data)
{
    if (header->protocolVersion() != AbstractHeader::V2) {
        qCWarning(Zan::lcDevices) << "RetrieveControllerDefinition got unexpected header version" << header->protocolVersion();
        fail(ProcessingError);
        return;
    }
    m_result = data;
    finish();
}

} // namespace Zan

#include "zan/devices/retrievepresetmappingrequest.h"

#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>

namespace Zan {

RetrievePresetMappingRequest::RetrievePresetMappingRequest(Device *device)
    : DeviceRequest(device)
{
}

QList<DeviceCommand> RetrievePresetMappingRequest::buildCommands(const AbstractDeviceCommandFactory *factory) const
{
    return factory->retrievePresetListCmds(PresetListReqMapping);
}

void RetrievePresetMappingRequest::processResponse(QSharedPointer<AbstractHeader>, const QByteArray &data)
{
    if (!m_assignments.isEmpty()) {
        qCWarning(Zan::lcDevices) << "Received extra response for mapping request";
        return;
    }
    if (!acceptStatusWord(data, {}))
        return;
    // A tail shorter than one assignment is ignored.
    m_assignments = tPresetMappingEncoderAssignment::listFromBytes(data.mid(StatusWordSize));
    finish();
}

} // namespace Zan

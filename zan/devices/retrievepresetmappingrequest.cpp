#include "zan/devices/retrievepresetmappingrequest.h"

#include "zan/devices/device.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>

namespace Zan {

namespace {
constexpr int StatusWordSize = 4;
} // namespace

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
        qWarning() << "Received extra response for mapping request";
        return;
    }
    if (data.size() < StatusWordSize) {
        fail(ProcessingError);
        return;
    }
    if (!validateFlags(tV2Flags::fromBytes(data.left(StatusWordSize)), {}))
        return;
    // A tail shorter than one assignment is ignored.
    m_assignments = tPresetMappingEncoderAssignment::listFromBytes(data.mid(StatusWordSize));
    finish();
}

} // namespace Zan

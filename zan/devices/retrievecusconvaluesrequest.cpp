#include "zan/devices/retrievecusconvaluesrequest.h"

#include "zan/binary/binaryconverter.h"
#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>

namespace Zan {

RetrieveCusConValuesRequest::RetrieveCusConValuesRequest(const QByteArray &controllerId, Device *device)
    : DeviceRequest(device)
    , m_id(controllerId)
{
}

QList<DeviceCommand> RetrieveCusConValuesRequest::buildCommands(const AbstractDeviceCommandFactory *factory) const
{
    return {factory->retrieveCusConValuesCmd(m_id)};
}

void RetrieveCusConValuesRequest::processResponse(QSharedPointer<AbstractHeader> /*header*/, const QByteArray &data)
{
    const BinaryConverter *converter = device() ? device()->binaryConverter() : nullptr;
    std::optional<CusConValues> values;
    if (converter)
        values = converter->buildCusConValuesFromBinaryPlusHeader(data);
    if (!values) {
        qCWarning(Zan::lcDevices) << "CusConTransfer block data invalid, size=" << data.size();
        fail(ProcessingError);
        return;
    }
    m_result = *values;
    finish();
}

} // namespace Zan

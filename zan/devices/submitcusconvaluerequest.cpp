#include "zan/devices/submitcusconvaluerequest.h"

#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>

namespace Zan {

SubmitCusConValueRequest::SubmitCusConValueRequest(Device *device, const tCusConInfo &info, const CusConValues &values)
    : DeviceRequest(device)
    , m_info(info)
    , m_values(values)
{
}

void SubmitCusConValueRequest::send()
{
    m_received = 0;
    try {
        DeviceRequest::send();
    } catch (const Exception &e) {
        qCWarning(Zan::lcDevices) << "CusCon values not sendable:" << e.what();
        failLater(ProcessingError);
    }
}

QList<DeviceCommand> SubmitCusConValueRequest::buildCommands(const AbstractDeviceCommandFactory *factory) const
{
    const BinaryConverter *converter = device()->binaryConverter();
    if (!converter)
        throw Exception(QStringLiteral("no binary converter for %1").arg(device()->technicalName()));
    return {factory->submitCusConValuesCmd(m_info, converter->convertCusConValuesToBinaryPlusHeader(m_values))};
}

void SubmitCusConValueRequest::processResponse(QSharedPointer<AbstractHeader> /*header*/, const QByteArray & /*data*/)
{
    if (++m_received == sentCommandCount())
        finish();
}

} // namespace Zan

#include "zan/devices/submitcuscondefinitionrequest.h"

#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/cuscon/tcusconinfo.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/device.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>

namespace Zan {

SubmitCusConDefinitionRequest::SubmitCusConDefinitionRequest(Device *device,
                                                             std::shared_ptr<const CusConDefinition> definition)
    : DeviceRequest(device)
    , m_definition(std::move(definition))
{
    Q_ASSERT(m_definition);
}

SubmitCusConDefinitionRequest::~SubmitCusConDefinitionRequest() = default;

void SubmitCusConDefinitionRequest::send()
{
    m_received = 0;
    try {
        DeviceRequest::send();
    } catch (const Exception &e) {
        qCWarning(Zan::lcDevices) << "CusCon definition not sendable:" << e.what();
        failLater(ProcessingError);
    }
}

QList<DeviceCommand> SubmitCusConDefinitionRequest::buildCommands(const AbstractDeviceCommandFactory *factory) const
{
    const BinaryConverter *converter = device()->binaryConverter();
    if (!converter)
        throw Exception(QStringLiteral("no binary converter for %1").arg(device()->technicalName()));
    return {factory->customControllerCmd(false, m_definition->infoStruct(),
                                         m_definition->dataForDevice(device()->uniqueId(), *converter))};
}

void SubmitCusConDefinitionRequest::processResponse(QSharedPointer<AbstractHeader> /*header*/,
                                                    const QByteArray & /*data*/)
{
    if (++m_received == sentCommandCount())
        finish();
}

} // namespace Zan

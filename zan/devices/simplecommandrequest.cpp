#include "zan/devices/simplecommandrequest.h"

#include "zan/common/exception.h"
#include "zan/devices/device.h"
#include "zan/protocol/basicheader.h"

namespace Zan {

SimpleCommandRequest::SimpleCommandRequest(Device *device, CommandBuilder builder)
    : DeviceRequest(device)
    , m_builder(std::move(builder))
{
    if (!m_builder)
        throw Exception(QStringLiteral("A simple command request needs a command builder"));
}

QList<DeviceCommand> SimpleCommandRequest::buildCommands(const AbstractDeviceCommandFactory *factory) const
{
    return m_builder(factory);
}

void SimpleCommandRequest::processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &)
{
    if (auto basic = header.dynamicCast<BasicHeader>()) {
        const auto word = basic->genericMsg();
        if (word && (*word & 0x80) && device())
            device()->processAncillaryNotification(*basic);
    }
    if (++m_received >= sentCommandCount())
        finish();
}

} // namespace Zan

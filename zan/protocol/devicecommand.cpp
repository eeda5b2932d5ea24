#include "zan/protocol/devicecommand.h"

#include "zan/protocol/basicheader.h"

namespace Zan {

namespace {

// Queued signals and invocations look the type up by this name.
void registerMetaType()
{
    static const int id = qRegisterMetaType<DeviceCommand>("Zan::DeviceCommand");
    Q_UNUSED(id)
}

} // namespace

DeviceCommand::DeviceCommand()
{
    registerMetaType();
}

DeviceCommand::DeviceCommand(const ConnectionInfo &connectionInfo, const AbstractHeaderPtr &header,
                             const QByteArray &payload)
    : connectionInfo(connectionInfo)
    , header(header)
    , payload(payload)
    , timeout_ms(DefaultTimeout_ms)
    , blockTimeout_ms(DefaultTimeout_ms)
{
    registerMetaType();
}

void DeviceCommand::setActionNo(int n)
{
    if (!header || header->protocolVersion() != AbstractHeader::V2)
        return;
    if (auto *basic = dynamic_cast<BasicHeader *>(header.data()))
        basic->setActionNo(quint8(n & 0xFF));
}

bool operator==(const DeviceCommand &a, const DeviceCommand &b)
{
    if (!(a.connectionInfo == b.connectionInfo) || a.payload != b.payload)
        return false;
    if (!a.header || !b.header)
        return !a.header && !b.header;
    return a.header->seqNo() == b.header->seqNo() && a.header->componentId() == b.header->componentId();
}

} // namespace Zan

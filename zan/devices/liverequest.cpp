#include "zan/devices/liverequest.h"

#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/protocol/v1devicecommandfactory.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include <QDebug>

namespace Zan {

namespace {

bool speaks(const Device *device, AbstractHeader::ProtocolVersion version)
{
    for (const AbstractDeviceCommandFactory *f : device->cmdFactories()) {
        if (f->protocolVersion() != version)
            return false;
    }
    return true;
}

QString versionMismatch(const Device *device, AbstractHeader::ProtocolVersion version)
{
    return QStringLiteral("A version-%1 live command cannot go to %2").arg(int(version) + 1).arg(device->technicalName());
}

// A live command is written for one protocol version. The device may switch versions between
// building and sending; the request then fails instead of finishing with nothing sent.
class LiveRequest : public SimpleCommandRequest
{
public:
    LiveRequest(Device *device, AbstractHeader::ProtocolVersion version, CommandBuilder builder)
        : SimpleCommandRequest(device, std::move(builder))
        , m_version(version)
    {
        if (!speaks(device, version))
            throw Exception(versionMismatch(device, version));
    }

    void send() override
    {
        if (device() && !speaks(device(), m_version)) {
            qCWarning(Zan::lcDevices).noquote() << versionMismatch(device(), m_version);
            failLater(ProcessingError);
            return;
        }
        SimpleCommandRequest::send();
    }

private:
    AbstractHeader::ProtocolVersion m_version;
};

} // namespace

SimpleCommandRequest *buildV1LiveRequest(Device *device, const tDevParHeader &cmd)
{
    return new LiveRequest(device, AbstractHeader::V1, [cmd](const AbstractDeviceCommandFactory *f) {
        const auto *v1 = dynamic_cast<const V1DeviceCommandFactory *>(f);
        return v1 ? QList<DeviceCommand>{v1->fromDevParHeader(cmd, QByteArray(), 0)} : QList<DeviceCommand>();
    });
}

SimpleCommandRequest *buildV2LiveRequest(Device *device, const LiveCmdGroup &group)
{
    return new LiveRequest(device, AbstractHeader::V2,
                           [message = buildV2LiveMessage(group)](const AbstractDeviceCommandFactory *f) {
                               const auto *v2 = dynamic_cast<const V2DeviceCommandFactory *>(f);
                               if (!message || !v2)
                                   return QList<DeviceCommand>();
                               return QList<DeviceCommand>{v2->fromBasicHeader(*message, QByteArray())};
                           });
}

} // namespace Zan

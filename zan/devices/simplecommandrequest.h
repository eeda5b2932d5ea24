#pragma once

#include "zan/devices/devicerequest.h"

#include <QPointer>

#include <functional>

namespace Zan {

// Sends the commands a caller-supplied builder makes for each command factory and finishes once
// every one of them is answered; the answers' payloads are not read. Recalls, erasures, reorders,
// pulses and bootloader switches use it.
class SimpleCommandRequest : public DeviceRequest
{
    Q_OBJECT
public:
    using CommandBuilder = std::function<QList<DeviceCommand>(const AbstractDeviceCommandFactory *)>;

    // Throws Zan::Exception for an empty builder.
    SimpleCommandRequest(Device *device, CommandBuilder builder);

    // A request someone started right after this one (the active-preset read after a recall).
    AbstractRequest *followUpRequest() const { return m_followUp.data(); }
    void setFollowUpRequest(AbstractRequest *request) { m_followUp = request; }

protected:
    QList<DeviceCommand> buildCommands(const AbstractDeviceCommandFactory *factory) const override;
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;

private:
    CommandBuilder m_builder;
    int m_received = 0;
    QPointer<AbstractRequest> m_followUp;
};

} // namespace Zan

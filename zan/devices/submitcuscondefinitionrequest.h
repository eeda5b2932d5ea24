#pragma once

#include "zan/devices/devicerequest.h"

#include <memory>

namespace Zan {

class CusConDefinition;

// Installs a controller's definition on a device: the device's own share of it (dataForDevice).
class SubmitCusConDefinitionRequest : public DeviceRequest
{
    Q_OBJECT
public:
    SubmitCusConDefinitionRequest(Device *device, std::shared_ptr<const CusConDefinition> definition);
    ~SubmitCusConDefinitionRequest() override;

public slots:
    // A share that cannot be written (no converter, an EQ the device form cannot carry) fails the request.
    void send() override;

protected:
    QList<DeviceCommand> buildCommands(const AbstractDeviceCommandFactory *factory) const override;
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;

private:
    std::shared_ptr<const CusConDefinition> m_definition;
    int m_received = 0;
};

} // namespace Zan

#pragma once

#include "zan/devices/devicerequest.h"

namespace Zan {

// Reads a device's share of one controller's definition, unparsed (CusConDefinition::readBackFromDevice
// merges it).
class RetrieveCusConDefinitionRequest : public DeviceRequest
{
    Q_OBJECT
public:
    RetrieveCusConDefinitionRequest(const QByteArray &controllerId, Device *device);

    QByteArray controllerId() const { return m_id; }
    const QByteArray &result() const { return m_result; }

protected:
    QList<DeviceCommand> buildCommands(const AbstractDeviceCommandFactory *factory) const override;
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;

private:
    QByteArray m_id;
    QByteArray m_result;
};

} // namespace Zan

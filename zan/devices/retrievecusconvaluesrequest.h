#pragma once

#include "zan/cuscon/cusconvalue.h"
#include "zan/devices/devicerequest.h"

namespace Zan {

// Reads the values of one controller from a device, decoded by the device's binary converter.
class RetrieveCusConValuesRequest : public DeviceRequest
{
    Q_OBJECT
public:
    RetrieveCusConValuesRequest(const QByteArray &controllerId, Device *device);

    QByteArray controllerId() const { return m_id; }
    const CusConValues &result() const { return m_result; }

protected:
    QList<DeviceCommand> buildCommands(const AbstractDeviceCommandFactory *factory) const override;
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;

private:
    QByteArray m_id;
    CusConValues m_result;
};

} // namespace Zan

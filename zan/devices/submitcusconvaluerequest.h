#pragma once

#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscon/tcusconinfo.h"
#include "zan/devices/devicerequest.h"

namespace Zan {

// Writes all values of one controller to a device.
class SubmitCusConValueRequest : public DeviceRequest
{
    Q_OBJECT
public:
    SubmitCusConValueRequest(Device *device, const tCusConInfo &info, const CusConValues &values);

public slots:
    // Values the device form cannot carry (an EQ of more than 21 bands) fail the request.
    void send() override;

protected:
    QList<DeviceCommand> buildCommands(const AbstractDeviceCommandFactory *factory) const override;
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;

private:
    tCusConInfo m_info;
    CusConValues m_values;
    int m_received = 0;
};

} // namespace Zan

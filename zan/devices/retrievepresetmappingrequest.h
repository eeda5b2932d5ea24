#pragma once

#include "zan/device/devicepresetmapentry.h"
#include "zan/devices/devicerequest.h"

#include <QVector>

namespace Zan {

// Reads the assignment of presets to encoder positions; the first accepted answer ends it.
class RetrievePresetMappingRequest : public DeviceRequest
{
    Q_OBJECT
public:
    explicit RetrievePresetMappingRequest(Device *device);

    const QVector<tPresetMappingEncoderAssignment> &encoderAssignments() const { return m_assignments; }

protected:
    QList<DeviceCommand> buildCommands(const AbstractDeviceCommandFactory *factory) const override;
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;

private:
    QVector<tPresetMappingEncoderAssignment> m_assignments;
};

} // namespace Zan

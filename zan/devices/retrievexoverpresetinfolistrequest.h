#pragma once

#include "zan/device/xoverpresetinfolist.h"
#include "zan/devices/devicerequest.h"

namespace Zan {

// Reads the device's crossover preset catalogue; the first accepted answer ends it.
class RetrieveXoverPresetInfoListRequest : public DeviceRequest
{
    Q_OBJECT
public:
    explicit RetrieveXoverPresetInfoListRequest(Device *device);

    const XoverPresetInfoList &xoverPresetInfoList() const { return m_catalogue; }

protected:
    QList<DeviceCommand> buildCommands(const AbstractDeviceCommandFactory *factory) const override;
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;
    // May throw anything; every failure fails the request.
    virtual XoverPresetInfoList parseCatalogue(const QByteArray &bytes) const;

private:
    void failBroken(const QString &reason);

    XoverPresetInfoList m_catalogue;
    bool m_answered = false;
};

} // namespace Zan

#pragma once

#include "zan/device/presetinfolist.h"
#include "zan/devices/devicerequest.h"

namespace Zan {

// Reads which preset is active, the factory preset it is based on and whether it was edited since
// its recall. The first answer ends it.
class ActivePresetIdRequest : public DeviceRequest
{
    Q_OBJECT
public:
    explicit ActivePresetIdRequest(Device *device);

    PresetInfoList::Index activeIndex() const { return m_active; }
    // Where the answer gives no base (version 1, or no base flag), the active index.
    PresetInfoList::Index baseIndex() const { return m_base; }
    bool isDirty() const { return m_dirty; }

protected:
    QList<DeviceCommand> buildCommands(const AbstractDeviceCommandFactory *factory) const override;
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;

private:
    // False after failing the request.
    bool parseV1(const QByteArray &msg);
    bool parseV2(const QByteArray &msg);
    void failTooSmall(int size);

    PresetInfoList::Index m_active;
    PresetInfoList::Index m_base;
    bool m_dirty = false;
};

} // namespace Zan

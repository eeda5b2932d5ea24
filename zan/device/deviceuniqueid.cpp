#include "zan/device/deviceuniqueid.h"

#include <QMetaType>

namespace Zan {

void registerDeviceUniqueIdMetaType()
{
    static const bool registered = [] {
        qRegisterMetaType<DeviceUniqueId>("Zan::DeviceUniqueId");
        // A queued or recorded argument still reads as its number (QVariant::toUInt).
        return QMetaType::registerConverter<DeviceUniqueId, quint32>(&DeviceUniqueId::value);
    }();
    Q_UNUSED(registered)
}

} // namespace Zan

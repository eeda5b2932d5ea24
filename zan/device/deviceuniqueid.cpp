#include "zan/device/deviceuniqueid.h"

#include <QMetaType>

namespace Zan {

void registerDeviceUniqueIdMetaType()
{
    static const int id = qRegisterMetaType<DeviceUniqueId>("Zan::DeviceUniqueId");
    Q_UNUSED(id)
}

} // namespace Zan

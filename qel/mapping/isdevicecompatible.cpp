/*
 * Decides by model ids alone; names and unique ids play no part.
 */
#include "qel/mapping/isdevicecompatible.h"

#include "qel/scenario/deviceobject.h"
#include "zan/devices/deviceidentity.h"

namespace Qel {

bool isDeviceCompatible(const Zan::Device *device, const DeviceObject *object)
{
    if (!device || !object)
        return false;
    if (Zan::fullModelId(device) != object->dspFullModelId())
        return false;
    // Vectors compare by size and order, so {1, 2} does not match {2, 1}.
    const QVector<quint16> objectComponents = object->multiComponentModelIds();
    return objectComponents.isEmpty() || objectComponents == Zan::componentModelIds(device);
}

} // namespace Qel

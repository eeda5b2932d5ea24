#include "zan/devices/deviceidentity.h"

#include "zan/devices/device.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

namespace Zan {

DeviceSpecMini deviceSpecMini(const Device *device)
{
    if (!device)
        return DeviceSpecMini();
    return deviceSpecMini(device->deviceData(), device->deviceDataExtension());
}

QString fullModelId(const Device *device)
{
    return deviceSpecMini(device).fullModelId();
}

QVector<quint16> componentModelIds(const Device *device)
{
    if (!device)
        return {};
    return componentModelIds(device->deviceData(), device->deviceDataExtension());
}

bool areDevicesCompatible(const Device *a, const Device *b)
{
    return a && b && deviceSpecMini(a) == deviceSpecMini(b);
}

DeviceSpecMini deviceSpecMiniFromItem(const TreeItem *item)
{
    DeviceSpecMini spec;
    if (!item)
        return spec;
    spec.vendorId = VendorId(item->childData(VendorIdTag, 0).toInt());
    spec.deviceTypeId = DeviceTypeId(item->childData(DeviceTypeIdTag, 0).toInt());
    for (const TreeItem *child : item->childrenByXmlTag(ModelIdTag))
        spec.modelIds.append(quint16(child->data().toUInt()));
    return spec;
}

void setDeviceSpecMiniOnItem(const DeviceSpecMini &spec, TreeItem *item)
{
    item->setChildData(VendorIdTag, int(spec.vendorId));
    item->setChildData(DeviceTypeIdTag, int(spec.deviceTypeId.value()));
    item->resizeChildArray(ModelIdTag, spec.modelIds.size());
    const QList<TreeItem *> children = item->childrenByXmlTag(ModelIdTag);
    for (int i = 0; i < children.size() && i < spec.modelIds.size(); ++i)
        children[i]->setData(int(spec.modelIds[i]));
}

} // namespace Zan

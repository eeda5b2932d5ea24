#pragma once

#include "qel/store/kepenums.h"
#include "zan/device/vendorid.h"

#include <QPair>
#include <QString>
#include <QVector>

namespace Qel {

// The kind of device a scenario preset is made for: an amplifier model, a loudspeaker system of the
// speaker library in one cluster setup with its components and their mount angles, or another
// category. Plain value, compared field by field.
struct DeviceSpec
{
    using Component = QPair<QString, double>; // component type id, mount angle

    Kep::DeviceCategory category = Kep::DeviceCategory::Amplifier;
    Zan::VendorId vendorId = Zan::VendorId(255);
    Zan::DeviceTypeId deviceTypeId{};
    quint16 modelId = 0;
    QString systemType;   // speaker system id, for SpeakerSystem
    QString clusterSetup; // cluster setup id of that system
    QVector<Component> components;

    // "0xvv:tttt:mmmm" of vendor, device type and model.
    QString fullModelId() const;
};

// Every field equal; mount angles compared exactly, so a NaN angle never matches.
bool operator==(const DeviceSpec &a, const DeviceSpec &b);
inline bool operator!=(const DeviceSpec &a, const DeviceSpec &b)
{
    return !(a == b);
}

} // namespace Qel

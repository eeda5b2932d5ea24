/*
 * Derives defaults, a display name and the offered inputs from vendor ids, the project settings
 * and the demo device. The model id default goes through isSpecialVendorId, so the
 * SpecialVendorIds array alone decides which vendors start with 0xFFFF.
 */
#include "qel/project/projectdefaults.h"

#include "qel/preset/devicetypenames.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/projectsettings.h"

#include <QCoreApplication>

#include <algorithm>

namespace Qel {

bool isSpecialVendorId(Zan::VendorId vendorId)
{
    return std::find(SpecialVendorIds.begin(), SpecialVendorIds.end(), vendorId) != SpecialVendorIds.end();
}

quint16 defaultModelIdForVendor(Zan::VendorId vendorId)
{
    return isSpecialVendorId(vendorId) ? quint16(0xFFFF) : quint16(1);
}

QString projectDeviceName(const ProjectSettings *settings, bool fullIdFallback)
{
    if (!settings)
        return QStringLiteral("?");
    // The sources go from the most specific to the least, and an empty string counts as having no
    // answer, so a cleared model name falls through to the type name.
    const QString modelName = settings->modelName();
    if (!modelName.isEmpty())
        return modelName;
    const QString typeName = deviceTypeName(settings->deviceTypeId());
    if (!typeName.isEmpty())
        return typeName;
    if (fullIdFallback)
        return settings->fullModelId();
    return QCoreApplication::translate("Qel::projectDeviceName", "unknown");
}

QVector<Zan::UserInputType> availableUserInputTypes(const DemoDeviceSingletonTable &demoDevice)
{
    // Analog goes in unconditionally, so the list is never empty and its first entry is fixed.
    QVector<Zan::UserInputType> types{Zan::UserInputType::Analog};
    if (demoDevice.hasAes())
        types << Zan::UserInputType::Aes;
    if (demoDevice.hasDante())
        types << Zan::UserInputType::Dante;
    return types;
}

} // namespace Qel

/*
 * Both functions read the project's settings on each call and keep nothing, so the answer follows
 * the database.
 */
#include "app/designer/document/projectidentity.h"

#include "app/designer/document/vendorprefixes.h"

#include "qel/project/dbmanager.h"
#include "qel/project/projectsettings.h"

namespace {

// "Not set": no prefix.
constexpr int NoVendor = 255;

} // namespace

Zan::DeviceTypeId projectDeviceTypeId(const Qel::DbManager &db)
{
    const Qel::ProjectSettings *settings = db.projectSettings();
    return settings ? settings->deviceTypeId() : Zan::DeviceTypeId(0);
}

QString projectVendorPrefix(const Qel::DbManager &db)
{
    const Qel::ProjectSettings *settings = db.projectSettings();
    // The vendor id is read only if the settings have vendor columns; otherwise 255 stands in for
    // it.
    return vendorPrefix(settings && settings->hasVendorColumns() ? int(settings->vendorId()) : NoVendor);
}

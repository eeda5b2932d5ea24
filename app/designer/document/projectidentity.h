#pragma once

#include "zan/device/vendorid.h"

#include <QString>

namespace Qel {
class DbManager;
}

// What the project's settings say it is for: the device type, 0 without settings, and the prefix of its
// vendor's product lines, empty for a vendor without one or without vendor columns.
Zan::DeviceTypeId projectDeviceTypeId(const Qel::DbManager &db);
QString projectVendorPrefix(const Qel::DbManager &db);

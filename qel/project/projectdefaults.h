#pragma once

#include "zan/common/userinputtype.h"
#include "zan/device/vendorid.h"

#include <QString>
#include <QVector>

#include <array>

namespace Qel {

class DemoDeviceSingletonTable;
class ProjectSettings;

// The vendor ids that stand for no brand, in this order; 255 means "not set". Projects of these
// vendors carry no model id.
constexpr std::array<Zan::VendorId, 2> SpecialVendorIds{Zan::VendorId(255), Zan::VendorId(1)};

bool isSpecialVendorId(Zan::VendorId vendorId);

// The model id a project of the vendor starts with: 0xFFFF (the generic model) for the special
// vendor ids, else 1.
quint16 defaultModelIdForVendor(Zan::VendorId vendorId);

// The display name of the device a project is made for: "?" without settings, else the model name,
// else the name of the device type, else (fullIdFallback) the full model id, else "unknown".
QString projectDeviceName(const ProjectSettings *settings, bool fullIdFallback);

// The user input settings the demo device offers: analog always, AES and Dante when it has them
// (a second analog input adds no setting).
QVector<Zan::UserInputType> availableUserInputTypes(const DemoDeviceSingletonTable &demoDevice);

} // namespace Qel

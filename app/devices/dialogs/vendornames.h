#pragma once

// The names the device dialogs show for vendor ids, and the ids they offer. Maker names are not built in:
// the one implementation names an id by its number.

#include "zan/device/vendorid.h"

#include <QList>
#include <QString>

class VendorNames
{
public:
    virtual ~VendorNames() = default;
    virtual QString displayName(Zan::VendorId id) const = 0;
    // In the order the vendor choice lists them.
    virtual QList<Zan::VendorId> offeredIds() const = 0;

    // "Vendor %1" for the ids 0 to 254, all offered; 255 means no vendor.
    static const VendorNames &numbered();
};

#include "app/devices/dialogs/vendornames.h"

#include <QCoreApplication>

namespace {

constexpr int LastVendorId = 254;

class NumberedVendorNames : public VendorNames
{
public:
    QString displayName(Zan::VendorId id) const override
    {
        return QCoreApplication::translate("VendorNames", "Vendor %1").arg(int(id));
    }
    QList<Zan::VendorId> offeredIds() const override
    {
        QList<Zan::VendorId> ids;
        for (int id = 0; id <= LastVendorId; ++id)
            ids.append(Zan::VendorId(id));
        return ids;
    }
};

} // namespace

const VendorNames &VendorNames::numbered()
{
    static const NumberedVendorNames names;
    return names;
}

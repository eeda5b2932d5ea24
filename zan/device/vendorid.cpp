#include "zan/device/vendorid.h"

#include <QDebug>

namespace Zan {

QString vendorIdToString(VendorId vendorId)
{
    return QStringLiteral("0x%1").arg(uint(vendorId), 2, 16, QLatin1Char('0'));
}

QDebug operator<<(QDebug debug, VendorId vendorId)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "VendorId(" << vendorIdToString(vendorId) << ')';
    return debug;
}

} // namespace Zan

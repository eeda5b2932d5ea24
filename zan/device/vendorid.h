#pragma once

#include "zan/device/devicetypeid.h"

#include <QString>
#include <QtGlobal>

class QDebug;

namespace Zan {

// The vendor of a device. A distinct type (not a plain quint8) so that debug output can name it;
// it converts to an integer implicitly, build one with VendorId(n).
enum VendorId : quint8 {};

// "0x" and at least two lower-case hexadecimal digits: vendor 10 reads 0x0a.
QString vendorIdToString(VendorId vendorId);

QDebug operator<<(QDebug debug, VendorId vendorId);

inline uint qHash(VendorId vendorId, uint seed = 0) noexcept
{
    return uint(vendorId) ^ seed;
}

} // namespace Zan

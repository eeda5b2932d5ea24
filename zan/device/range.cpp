#include "zan/device/range.h"

namespace Zan {

QString Range::toString() const
{
    // 64-bit ends so that spans near the int limits print without overflow.
    return QStringLiteral("Range( a: [%1, %2), b: [%3, %4))")
        .arg(a)
        .arg(qint64(a) + length)
        .arg(b)
        .arg(qint64(b) + length);
}

} // namespace Zan

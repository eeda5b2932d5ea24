/*
 * Narrows a JSON integer to 16 bits, checking the range first because the cast would wrap, such as
 * 65536 to 0.
 */
#include "zan/device/parseuint16.h"

#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

namespace Zan {

quint16 parseUInt16(const JsonObjWithPath &json, const QString &key)
{
    const int value = json.parseInt(key);
    if (value < 0 || value > 0xFFFF)
        throw ConfigurationErrorJP(json.path().cd(key).toString(),
                                   QStringLiteral("Value %1 outside allowed range.").arg(value));
    return quint16(value);
}

} // namespace Zan

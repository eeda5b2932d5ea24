#include "qel/speakers/definitionranges.h"

#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

#include <cmath>

namespace Qel::DefinitionRanges {

namespace {

[[noreturn]] void outOfRange(const Zan::JsonObjWithPath &json, const QString &key, double value)
{
    throw Zan::ConfigurationErrorJP(json.path().cd(key).toString(),
                                    QStringLiteral("Value %1 outside allowed range.").arg(value));
}

} // namespace

double positiveUpTo(const Zan::JsonObjWithPath &json, const QString &key, double highest)
{
    const double value = json.parseDouble(key);
    if (!(value > 0.0 && value <= highest))
        outOfRange(json, key, value);
    return value;
}

Zan::Point withinBounds(const Zan::JsonObjWithPath &json, const QString &key, const Zan::Point &point)
{
    for (const double c : {point.x, point.y, point.z}) {
        if (!(std::abs(c) <= MaxCoordinate))
            outOfRange(json, key, c);
    }
    return point;
}

} // namespace Qel::DefinitionRanges

/*
 * Reads a frame's category, geometry and pin points, then its optional part limits, which
 * numberLimit() looks up afterwards.
 */
#include "qel/speakers/framedescription.h"

#include "zan/device/jsonobjwithpath.h"

namespace Qel {

FrameDescription::FrameDescription(const Zan::JsonObjWithPath &json, const DsdId::IdType<DsdId::DsdPhantom> &dsdId,
                                   const ComponentId &id, const QString &dsdFile)
{
    frameCategory = json.parseInt(QStringLiteral("frame_category"));
    geometry = SystemComponentGeometry(json, dsdId, id, dsdFile);
    for (const Zan::JsonArrWithPath &point : json.parseArray(QStringLiteral("pin_points")).asArrVector())
        pinPoints.append(point.asPoint());
    // "limit" and the "number" inside it may both be missing; the constructor then returns early
    // with numberLimits empty, so a read added below would be skipped.
    const auto limit = json.parseObjPhps(QStringLiteral("limit"));
    if (!limit)
        return;
    const auto number = limit->parseObjPhps(QStringLiteral("number"));
    if (!number)
        return;
    for (const QString &key : number->object().keys())
        numberLimits.insert(ComponentId(key), number->parseInt(key));
}

std::optional<int> FrameDescription::numberLimit(const ComponentId &id) const
{
    const auto it = numberLimits.constFind(id);
    // A missing id is kept apart from a stored 0, which would allow no part of that id.
    if (it == numberLimits.constEnd())
        return std::nullopt;
    return it.value();
}

} // namespace Qel

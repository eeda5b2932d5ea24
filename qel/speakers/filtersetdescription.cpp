#include "qel/speakers/filtersetdescription.h"

#include "zan/device/globalid.h"
#include "zan/device/jsonobjwithpath.h"

namespace Qel {

FiltersetDescription::FiltersetDescription(const Zan::JsonObjWithPath &json,
                                           const DsdId::IdType<DsdId::DsdPhantom> &dsdId)
    : id(DsdId::parseGlobalId<DsdId::FiltersetPhantom>(json, QStringLiteral("filterset_id"), dsdId, DsdId::CheckRules))
    , name(json.parseString(QStringLiteral("name")))
{
    addFiltersFromJson(json);
}

void FiltersetDescription::addFiltersFromJson(const Zan::JsonObjWithPath &json)
{
    const QJsonObject map = json.parseObject(QStringLiteral("filtermap")).object();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!filterMap.contains(it.key()))
            filterMap.insert(it.key(), it.value().toString());
    }
}

bool FiltersetDescription::definesAliases(const QSet<DsdId::Filter> &aliases) const
{
    for (const DsdId::Filter &alias : aliases) {
        if (!filterMap.contains(alias.mid(1)))
            return false;
    }
    return true;
}

} // namespace Qel

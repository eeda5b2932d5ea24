#include "qel/speakers/filtersetruledescription.h"

#include "qel/speakers/riggingsummary.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

#include <algorithm>

namespace Qel {

FiltersetRuleDescription::FiltersetRuleDescription(const Zan::JsonObjWithPath &json)
    : filtersetId(json.parseString(QStringLiteral("use_filterset")))
{
    if (!json.object().contains(QStringLiteral("if_contains")))
        return;
    const Zan::JsonObjWithPath ifContains = json.parseObject(QStringLiteral("if_contains"));
    const QJsonObject &object = ifContains.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isDouble())
            throw Zan::ConfigurationErrorJP(ifContains.path().toString(),
                                            QStringLiteral("Expected an integer value on the RHS"));
        conditions.insert(DsdId::IdType<DsdId::ComponentPhantom>(it.key()), ifContains.parseInt(it.key()));
    }
}

bool FiltersetRuleDescription::appliesToRigging(const RiggingSummary &summary) const
{
    for (auto it = conditions.constBegin(); it != conditions.constEnd(); ++it) {
        const auto count = std::count_if(summary.components.cbegin(), summary.components.cend(),
                                         [&](const RiggingComponent &c) { return c.typeId() == it.key(); });
        if (count < it.value())
            return false;
    }
    return true;
}

DsdId::IdType<DsdId::FiltersetPhantom> findFiltersetByRules(const RiggingSummary &summary)
{
    for (const FiltersetRuleDescription &rule : summary.systemDescription.filtersetRules) {
        if (rule.appliesToRigging(summary))
            return rule.filtersetId;
    }
    return {};
}

} // namespace Qel

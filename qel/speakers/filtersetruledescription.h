#pragma once

#include "zan/device/dsdid.h"

#include <QHash>

namespace Zan {
class JsonObjWithPath;
}

namespace Qel {

// A rule of a beam-steered line array: use a filterset when the rigging holds at least the given
// numbers of parts.
class RiggingSummary;

class FiltersetRuleDescription
{
public:
    FiltersetRuleDescription() = default;
    // Reads "use_filterset" as written and the optional "if_contains" (id to a number).
    explicit FiltersetRuleDescription(const Zan::JsonObjWithPath &json);

    // Whether the rigging holds at least the required number of parts of every id.
    bool appliesToRigging(const RiggingSummary &summary) const;

    // Least number of parts of each component or frame id.
    QHash<DsdId::IdType<DsdId::ComponentPhantom>, int> conditions;
    DsdId::IdType<DsdId::FiltersetPhantom> filtersetId;
};

// The filterset of the first rule of the summary's system that applies; empty when none does.
DsdId::IdType<DsdId::FiltersetPhantom> findFiltersetByRules(const RiggingSummary &summary);

} // namespace Qel

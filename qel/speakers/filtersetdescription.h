#pragma once

#include "zan/device/dsdid.h"

#include <QMap>
#include <QSet>
#include <QString>

namespace Zan {
class JsonObjWithPath;
}

namespace Qel {

// A filterset of a definition file: which filter each alias ("$" and a name in a DSP channel)
// stands for.
class FiltersetDescription
{
public:
    FiltersetDescription() = default;
    // Reads "filterset_id" (id rules, not the origin rule), "name" and "filtermap".
    FiltersetDescription(const Zan::JsonObjWithPath &json, const DsdId::IdType<DsdId::DsdPhantom> &dsdId);

    // Adds the aliases of the element's "filtermap" that are not mapped yet; mapped ones keep their filter.
    void addFiltersFromJson(const Zan::JsonObjWithPath &json);
    // Whether every alias of the set ("$" and the name) is mapped; true for an empty set.
    bool definesAliases(const QSet<DsdId::Filter> &aliases) const;

    DsdId::IdType<DsdId::FiltersetPhantom> id;
    QString name;
    // Alias name without the "$" to the filter reference as written.
    QMap<QString, QString> filterMap;
};

} // namespace Qel

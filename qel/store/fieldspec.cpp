#include "qel/store/fieldspec.h"

#include <cstring>

namespace Qel {

const FieldSpec *FieldTable::find(const QString &key) const
{
    for (const FieldSpec &spec : *this) {
        if (key == QLatin1String(spec.key))
            return &spec;
    }
    return nullptr;
}

QStringList FieldTable::columns(const char *table, int fileVersion, bool withOwnerLinks) const
{
    QStringList names;
    for (const FieldSpec &spec : *this) {
        if (std::strcmp(spec.table, table) != 0 || spec.sinceVersion > fileVersion)
            continue;
        if (spec.has(OwnerLinkField) && !withOwnerLinks)
            continue;
        names << spec.columnString();
    }
    return names;
}

} // namespace Qel

#include "zan/preset/treetags.h"

#include <QDebug>
#include <QHash>

namespace Zan {

const Tag *Tag::find(const QString &text)
{
    // Function-local static: built once, safely against concurrent first calls, after the tags.
    static const QHash<QString, const Tag *> byName = [] {
        QHash<QString, const Tag *> table;
#define ZAN_INDEX_TAG(tagName, text) table.insert(TagTable::tagName.name(), &TagTable::tagName);
        ZAN_PRESET_TREE_TAGS(ZAN_INDEX_TAG)
#undef ZAN_INDEX_TAG
        return table;
    }();
    return byName.value(text, nullptr);
}

QDebug operator<<(QDebug debug, const Tag &tag)
{
    return debug << tag.name();
}

} // namespace Zan

/*
 * Returns a value that holds exactly a QList<QAction *> as it is; other values are read as a
 * variant list, and a non-list gives no actions.
 */
#include "zangui/delegates/actionlist.h"

namespace ZanGui {

QList<QAction *> actionsFromVariant(const QVariant &value)
{
    if (value.canConvert<QList<QAction *>>() && value.userType() == qMetaTypeId<QList<QAction *>>())
        return value.value<QList<QAction *>>();
    QList<QAction *> actions;
    for (const QVariant &entry : value.toList()) {
        if (auto *action = qobject_cast<QAction *>(entry.value<QObject *>()))
            actions.append(action);
    }
    return actions;
}

} // namespace ZanGui

/*
 * Keeps a file menu free of duplicates by using the canonical path in each action's property as
 * its identity, and trims the menu from its end.
 */
#include "app/common/recentfilesmenu.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace RecentFilesMenu {

QAction *placeEntry(QMenu *menu, const QFileInfo &file, Place where, bool *created)
{
    *created = false;
    if (!file.exists())
        return nullptr;
    // A link and its target resolve to one path and so share one entry.
    const QString canonical = file.canonicalFilePath();
    const QList<QAction *> entries = menu->actions();
    const auto found = std::find_if(entries.cbegin(), entries.cend(),
                                    [&](const QAction *entry) { return entry->property("file").toString() == canonical; });
    QAction *entry = nullptr;
    if (found != entries.cend()) {
        entry = *found;
        menu->removeAction(entry);
    } else {
        entry = new QAction(QStringLiteral("%1 [%2]").arg(file.fileName(), QFileInfo(canonical).canonicalPath()), menu);
        entry->setProperty("file", canonical);
        *created = true;
    }
    // Read again after the removal, so that a reused entry cannot be its own insertion point.
    const QList<QAction *> rest = menu->actions();
    if (where == Place::Top && !rest.isEmpty())
        menu->insertAction(rest.first(), entry);
    else
        menu->addAction(entry);
    while (menu->actions().size() > MaxEntries)
        removeEntry(menu, menu->actions().last());
    return entry;
}

void removeEntry(QMenu *menu, QAction *entry)
{
    menu->removeAction(entry);
    // removeAction() leaves the object alive; the deferred deletion allows removal from within the
    // entry's own signal.
    entry->deleteLater();
}

} // namespace RecentFilesMenu

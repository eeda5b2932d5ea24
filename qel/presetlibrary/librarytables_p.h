#pragma once

// Pieces the scenario library's two tables share: their icons, menu actions, flags and drag payloads.

#include <QIcon>
#include <QModelIndexList>
#include <QVariant>
#include <QSharedPointer>
#include <QVector>

#include <functional>

class QAction;
class QMimeData;

namespace Qel {

class PresetObject;

namespace LibraryTables {

// The themed table icon, asked for once per run: the tables rebuild their rows often.
const QIcon &icon(const char *name);
// A menu action with the icon and text, a separator without an icon name; each is released on the
// event loop after its last copy.
QSharedPointer<QAction> makeAction(const char *iconName, const QString &text);
QList<QAction *> plainActions(const QVector<QSharedPointer<QAction>> &actions);
// Every cell selectable, draggable and a drop target, the name column editable; the table itself
// (below the last row) takes drops.
Qt::ItemFlags flags(const QModelIndex &index, int nameColumn);
// The menu cell: the gear icon and the row's actions for the widget kit's menu editor (roles 512 and 513).
QVariant menuCell(int role, const QList<QAction *> &actions);
// The presets of the indexes' rows in list order, one entry per row (its cells come one after another).
QMimeData *dragPayload(const QModelIndexList &indexes, const std::function<PresetObject *(int row)> &presetAt);

} // namespace LibraryTables

} // namespace Qel

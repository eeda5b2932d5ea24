/*
 * Builds the cell contents, row actions and drag data the library tables share. The functions hold
 * no state apart from an icon cache that lives for the whole run and serves both the actions and
 * the menu cell. Row actions are held in shared pointers, and plainActions turns them into the raw
 * pointers the menu editor receives, which stay valid while a row keeps its copies.
 */
#include "qel/presetlibrary/librarytables_p.h"

#include "qel/presetstore/localuserpresetmimedata.h"
#include "qel/stylehooks.h"

#include <QAction>
#include <QHash>

namespace Qel::LibraryTables {

const QIcon &icon(const char *name)
{
    static QHash<QByteArray, QIcon> icons;
    auto it = icons.find(name);
    if (it == icons.end())
        it = icons.insert(name, styleHooks().icon(QString::fromLatin1(name), Zan::IconColourScheme::Table, QString()));
    return *it;
}

QSharedPointer<QAction> makeAction(const char *iconName, const QString &text)
{
    // Deleting a preset can take away its row, and with it this action, while the triggered signal
    // is still being delivered; deleteLater keeps the object alive until control is back in the
    // event loop.
    QSharedPointer<QAction> action(new QAction, &QObject::deleteLater);
    if (iconName) {
        action->setIcon(icon(iconName));
        action->setText(text);
    } else {
        action->setSeparator(true);
    }
    return action;
}

QList<QAction *> plainActions(const QVector<QSharedPointer<QAction>> &actions)
{
    QList<QAction *> list;
    for (const QSharedPointer<QAction> &action : actions)
        list.append(action.data());
    return list;
}

Qt::ItemFlags flags(const QModelIndex &index, int nameColumn)
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    if (index.column() == nameColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant menuCell(int role, const QList<QAction *> &actions)
{
    constexpr int MenuChars = 5;
    switch (role) {
    case Qt::DecorationRole:
        return icon("gear32");
    case Qt::SizeHintRole:
        return styleHooks().tableCellSizeForTextOfLength(MenuChars);
    case Qt::UserRole + 256: // the kit's editor type
        return QStringLiteral("menu");
    case Qt::UserRole + 257: // the kit's value list
        return QVariant::fromValue(actions);
    default:
        return QVariant();
    }
}

QMimeData *dragPayload(const QModelIndexList &indexes, const std::function<PresetObject *(int row)> &presetAt)
{
    QVector<PresetObject *> presets;
    for (const QModelIndex &index : indexes) {
        PresetObject *preset = presetAt(index.row());
        // Compares with the last entry alone: rows 2, 2, 4 give two presets, while 2, 4, 2 would
        // give three.
        if (preset && (presets.isEmpty() || presets.constLast() != preset))
            presets.append(preset);
    }
    return new LocalUserPresetMimeData(presets);
}

} // namespace Qel::LibraryTables

/*
 * Sets up the table and derives the context menu from the selection: selectedRows() reduces the
 * selected cells to rows, contextMenuActions() picks the actions for that many rows, and
 * contextMenuEvent() shows them.
 */
#include "zangui/presetlibrary/presetlistview.h"

#include "zangui/presetlibrary/abstractpresetlistmodel.h"
#include "zangui/presetlibrary/presetlistdelegate.h"
#include "zangui/scaling/scaler.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

namespace ZanGui {

PresetListView::PresetListView(AbstractPresetListModel *model, QWidget *parent)
    : QTableView(parent), m_model(model), m_separator(new QAction(this))
{
    m_separator->setSeparator(true);
    setModel(model);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all columns, which would overwrite it, and setModel(), because
    // column 0 has to exist.
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(Scaler(this).px(25));
    setItemDelegate(new PresetListDelegate(this));
    setShowGrid(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

PresetListView::~PresetListView() = default;

QList<int> PresetListView::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    // The selection holds one index per cell, so with three columns rows 2 and 0 arrive as three
    // entries each and leave as 0, 2.
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows << index.row();
    // std::unique drops only adjacent duplicates, hence the sort first.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QList<QAction *> PresetListView::contextMenuActions() const
{
    const QList<int> rows = selectedRows();
    if (rows.size() > 1)
        return m_multiPresetActions;
    if (rows.isEmpty())
        return {};
    // Column 2 supplies the row's actions under the same role from which the delegate fills its
    // button menus.
    QList<QAction *> actions = m_model->index(rows.first(), 2).data(Qt::UserRole + 1).value<QList<QAction *>>();
    if (!m_multiPresetActions.isEmpty())
        actions << m_separator << m_multiPresetActions;
    return actions;
}

void PresetListView::contextMenuEvent(QContextMenuEvent *event)
{
    const QList<QAction *> actions = contextMenuActions();
    if (!actions.isEmpty())
        QMenu::exec(actions, event->globalPos(), nullptr, this);
}

} // namespace ZanGui

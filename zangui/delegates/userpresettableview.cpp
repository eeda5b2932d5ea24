/*
 * Lets user presets travel by clipboard and by drag and drop, leaving it to the model to say what
 * it exports and accepts. Copying turns the selected rows into mime data; pasting hands mime data
 * to the model like a drop without a target row. The same two actions serve the shortcuts and the
 * context menu, so their enabled state is recomputed when the clipboard or the selection changes
 * and when a model is set. Copy stays hidden until setCopyEnabled(true).
 */
#include "zangui/delegates/userpresettableview.h"

#include "zangui/delegates/actionlist.h"
#include "zangui/delegates/itemroles.h"

#include "qel/preset/userpresetmimedata.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>

namespace ZanGui {

UserPresetTableView::UserPresetTableView(QWidget *parent)
    : QTableView(parent)
    , m_copyAction(new QAction(tr("Copy"), this))
    , m_pasteAction(new QAction(tr("Paste"), this))
    , m_separator(new QAction(this))
{
    m_separator->setSeparator(true);
    m_copyAction->setShortcut(QKeySequence::Copy);
    m_pasteAction->setShortcut(QKeySequence::Paste);
    for (QAction *action : {m_copyAction, m_pasteAction}) {
        action->setShortcutVisibleInContextMenu(true);
        // Two preset tables in one window would otherwise make the shortcuts ambiguous.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Being in actions() activates the shortcut and also puts the action into the context
        // menu, which starts from that list.
        addAction(action);
    }
    connect(m_copyAction, &QAction::triggered, this, &UserPresetTableView::copy);
    connect(m_pasteAction, &QAction::triggered, this, &UserPresetTableView::paste);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &UserPresetTableView::updatePasteActionState);
    m_copyAction->setVisible(false);
    m_copyAction->setEnabled(false);
}

UserPresetTableView::~UserPresetTableView() = default;

void UserPresetTableView::setModel(QAbstractItemModel *model)
{
    // The base call installs a fresh selection model through the overridden setSelectionModel, so
    // the copy state below already reflects the new selection.
    QTableView::setModel(model);
    if (!model)
        return;
    updatePasteActionState();
    updateCopyActionState();
}

void UserPresetTableView::setSelectionModel(QItemSelectionModel *selectionModel)
{
    // This has to precede the base call: afterwards selectionModel() returns the new object and
    // the old one would stay connected.
    if (QItemSelectionModel *old = this->selectionModel())
        disconnect(old, &QItemSelectionModel::selectionChanged, this, &UserPresetTableView::updateCopyActionState);
    QTableView::setSelectionModel(selectionModel);
    if (selectionModel)
        connect(selectionModel, &QItemSelectionModel::selectionChanged, this,
                &UserPresetTableView::updateCopyActionState);
}

void UserPresetTableView::copy()
{
    if (!model() || !selectionModel())
        return;
    // selectedRows(0) gives one index per fully selected row. If the model returns null the
    // clipboard keeps its content; otherwise the clipboard takes ownership of the data.
    if (QMimeData *data = model()->mimeData(selectionModel()->selectedRows(0)))
        QApplication::clipboard()->setMimeData(data);
}

void UserPresetTableView::paste()
{
    if (!model())
        return;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // Row and column -1 with an invalid parent name no position, so the model chooses the place;
    // mayPaste asks with the same arguments.
    if (data)
        model()->dropMimeData(data, Qt::CopyAction, -1, -1, QModelIndex());
}

bool UserPresetTableView::mayPaste() const
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return model() && data && model()->canDropMimeData(data, Qt::CopyAction, -1, -1, QModelIndex());
}

bool UserPresetTableView::mayCopy() const
{
    return m_copyEnabled && selectionModel() && !selectionModel()->selectedRows(0).isEmpty();
}

void UserPresetTableView::updatePasteActionState()
{
    m_pasteAction->setEnabled(mayPaste());
}

void UserPresetTableView::updateCopyActionState()
{
    m_copyAction->setEnabled(mayCopy());
}

void UserPresetTableView::setCopyEnabled(bool enabled)
{
    m_copyEnabled = enabled;
    m_copyAction->setVisible(enabled);
    if (selectionModel())
        updateCopyActionState();
}

QList<QAction *> UserPresetTableView::contextMenuActions(const QPoint &pos) const
{
    QList<QAction *> offered = actions();
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || !selectionModel() || selectionModel()->selectedRows(0).size() != 1)
        return offered;
    const QList<QAction *> rowActions = ZanGui::actionsFromVariant(index.data(ZanGui::ContextActionsRole));
    // The separator is never added to the view itself, so it appears only when row actions follow
    // it.
    if (!rowActions.isEmpty())
        offered << m_separator << rowActions;
    return offered;
}

void UserPresetTableView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    menu.addActions(contextMenuActions(event->pos())); // viewport coordinates, as indexAt takes them
    menu.exec(event->globalPos());
}

void UserPresetTableView::dragEnterEvent(QDragEnterEvent *event)
{
    // The cast tests the object's class, not its formats: data that merely offers a matching
    // format is refused.
    if (!qobject_cast<const Qel::UserPresetMimeData *>(event->mimeData())) {
        event->ignore();
        return;
    }
    event->accept();
    setState(DraggingState);
}

Qt::DropAction UserPresetTableView::dropActionFor(const QDropEvent *event) const
{
    return event->source() == this ? Qt::MoveAction : Qt::CopyAction;
}

void UserPresetTableView::dragMoveEvent(QDragMoveEvent *event)
{
    const Qt::DropAction action = dropActionFor(event);
    event->setDropAction(action);
    QTableView::dragMoveEvent(event);
    // Set again because the base handler can put the proposed action back when it accepts the
    // move.
    event->setDropAction(action);
}

void UserPresetTableView::dropEvent(QDropEvent *event)
{
    event->setDropAction(dropActionFor(event));
    QTableView::dropEvent(event);
}

} // namespace ZanGui

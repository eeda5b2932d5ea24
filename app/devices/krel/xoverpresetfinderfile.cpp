/*
 * Offers the selected presets for copying and dragging. The copy action is enabled while something
 * is selected, and copy() has the model pack the selected indexes into mime data for the
 * clipboard.
 */
#include "app/devices/krel/xoverpresetfinderfile.h"

#include "qel/project/xoverpresetlistsortedmodel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QListView>

namespace KrelCon {

XoverPresetFinderFile::XoverPresetFinderFile(std::shared_ptr<Qel::DsdDddFacade> source, QWidget *parent)
    : XoverPresetFinder(std::move(source), parent), m_copy(new QAction(tr("Copy Selected Presets"), this))
{
    m_copy->setShortcut(QKeySequence::Copy);
    m_copy->setShortcutVisibleInContextMenu(true);
    // Nothing is selected at the start; updateSelectionBasedActionState() sets the state from then
    // on.
    m_copy->setEnabled(false);
    addAction(m_copy);
    connect(m_copy, &QAction::triggered, this, &XoverPresetFinderFile::copy);
}

void XoverPresetFinderFile::copy()
{
    QMimeData *data = model()->mimeData(selectionModel()->selectedIndexes());
    // The clipboard takes ownership of the data, so it must not be deleted here. A null result
    // leaves the clipboard's contents as they were.
    if (data)
        QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

bool XoverPresetFinderFile::mayCopy() const
{
    return selectionModel()->hasSelection();
}

XoverPresetFinder::InstallStatus XoverPresetFinderFile::statusForSelection(const QModelIndexList &) const
{
    // This list reports no install status, whatever is selected.
    return {};
}

void XoverPresetFinderFile::initListView(QListView *view)
{
    // Drags may start here but nothing can be dropped; extended selection lets one drag or copy
    // take several presets.
    view->setDragDropMode(QAbstractItemView::DragOnly);
    view->setDragEnabled(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void XoverPresetFinderFile::updateSelectionBasedActionState()
{
    m_copy->setEnabled(mayCopy());
}

} // namespace KrelCon

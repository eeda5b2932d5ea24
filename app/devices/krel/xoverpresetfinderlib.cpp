/*
 * Limits the list to picking one preset, with drag and drop switched off and no install status
 * reported.
 */
#include "app/devices/krel/xoverpresetfinderlib.h"

#include <QListView>

namespace KrelCon {

XoverPresetFinderLib::XoverPresetFinderLib(std::shared_ptr<Qel::DsdDddFacade> source, QWidget *parent)
    : XoverPresetFinder(std::move(source), parent)
{
}

XoverPresetFinder::InstallStatus XoverPresetFinderLib::statusForSelection(const QModelIndexList &) const
{
    return {};
}

void XoverPresetFinderLib::initListView(QListView *view)
{
    view->setDragDropMode(QAbstractItemView::NoDragDrop);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
}

// This class adds no action of its own, so a changed selection leaves nothing to enable or
// disable.
void XoverPresetFinderLib::updateSelectionBasedActionState() {}

} // namespace KrelCon

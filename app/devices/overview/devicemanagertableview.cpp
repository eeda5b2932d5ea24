#include "app/devices/overview/devicemanagertableview.h"

#include "app/devices/overview/jovdeviceoverviewdelegate.h"

#include "app/devices/overview/deviceoverviewmodel.h"
#include "zangui/delegates/partiallysortableheaderview.h"

#include <QDragEnterEvent>
#include <QMimeData>

DeviceManagerTableView::DeviceManagerTableView(QWidget *parent)
    : ZanGui::FixedRelativeColumnSizeTableView(parent)
{
    // The header is the table's own from the start: a header installed later takes over the table's
    // sorting with its own indicator, and a new header's indicator is descending (the table opened Z to A).
    auto *header = new ZanGui::PartiallySortableHeaderView(
        {DeviceOverviewModel::Name, DeviceOverviewModel::Type, DeviceOverviewModel::Connection}, this);
    header->setSortIndicator(DeviceOverviewModel::Name, Qt::AscendingOrder);
    setHorizontalHeader(header);
}

void DeviceManagerTableView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData() && event->mimeData()->inherits("Qel::XoverPresetMimeData")) {
        event->accept();
        setState(DraggingState);
    } else {
        event->ignore();
    }
}

void DeviceManagerTableView::dragMoveEvent(QDragMoveEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (model() && model()->canDropMimeData(event->mimeData(), event->proposedAction(), index.row(), index.column(),
                                            index.parent()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DeviceManagerTableView::dropEvent(QDropEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (model())
        model()->dropMimeData(event->mimeData(), event->proposedAction(), index.row(), index.column(), index.parent());
    // Accepted whatever the model answered: the drag source sees a copy.
    event->acceptProposedAction();
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void DeviceManagerTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (previous.isValid())
        if (auto *delegate = qobject_cast<JovDeviceOverviewDelegate *>(itemDelegate(previous)))
            delegate->closeEditorsForIndex(previous);
    ZanGui::FixedRelativeColumnSizeTableView::currentChanged(current, previous);
}

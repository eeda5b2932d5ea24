#include "app/devices/overview/devicemanagertableview.h"

#include "app/devices/overview/jovdeviceoverviewdelegate.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>

DeviceManagerTableView::DeviceManagerTableView(QWidget *parent)
    : ZanGui::FixedRelativeColumnSizeTableView(parent)
{
    // A header starts sorting descending: once sorting is switched on, the table would open Z to A.
    horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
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

#include "app/devices/krel/routinggridhelpers.h"

#include <QHeaderView>
#include <QHoverEvent>
#include <QLabel>
#include <QTableView>

namespace KrelCon {

bool trackHover(QTableView *view, QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const QPoint at = static_cast<QHoverEvent *>(event)->posF().toPoint();
        view->model()->setData(view->indexAt(at), true, Qt::UserRole + 1);
        return true;
    }
    case QEvent::HoverLeave: view->model()->setData(QModelIndex(), false, Qt::UserRole + 1); return true;
    default: return false;
    }
}

void placeCorner(QTableView *view, QLabel *caption)
{
    caption->setGeometry(QRect(QPoint(7, 0), QPoint(view->verticalHeader()->width() - 1,
                                                    view->horizontalHeader()->height() - 1)));
}

} // namespace KrelCon

/*
 * Links a grid view to its model's hover role and reads channel data from the preset tree. The
 * items channelItems returns are what channelName and channelColour take; they stay in the
 * preset's tree, so the caller only borrows them.
 */
#include "app/devices/krel/routinggridhelpers.h"

#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"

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
    // An invalid index with false tells the model that the pointer is on no cell.
    case QEvent::HoverLeave: view->model()->setData(QModelIndex(), false, Qt::UserRole + 1); return true;
    default: return false;
    }
}

void placeCorner(QTableView *view, QLabel *caption)
{
    // Both corners are inclusive, hence the minus one: headers 100 wide and 30 high give x 7 to
    // 99, y 0 to 29.
    caption->setGeometry(QRect(QPoint(7, 0), QPoint(view->verticalHeader()->width() - 1,
                                                    view->horizontalHeader()->height() - 1)));
}

QList<Zan::TreeItem *> channelItems(const Zan::DPreset *preset)
{
    return preset->itemsForAddress(Zan::TIBAddr{Zan::inputItemAddress(0), Zan::TIBAddr::Wildcard{}});
}

QString channelName(const Zan::TreeItem *channel)
{
    const Zan::TreeItem *name = channel->childOrNull(Zan::NameTag, 0);
    return name ? name->data().toString() : QString();
}

QColor channelColour(const Zan::TreeItem *channel)
{
    const Zan::TreeItem *colour = channel->childOrNull(Zan::ColourTag, 0);
    if (!colour)
        return QColor();
    const QVariant value = colour->data();
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    // Text such as "#ff0000" converts here.
    return value.canConvert<QColor>() ? value.value<QColor>() : QColor();
}

} // namespace KrelCon

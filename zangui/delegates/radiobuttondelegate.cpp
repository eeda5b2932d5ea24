#include "zangui/delegates/radiobuttondelegate.h"

#include "zangui/style/globalstyleparams.h"

#include <QEvent>
#include <QPainter>

namespace ZanGui {

void RadioButtonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GlobalStyleParams *style = GlobalStyleParams::instance();
    QBrush brush;
    if (index.data(Qt::DisplayRole).toBool())
        brush = style->tableRadioCheckedBrush();
    else if (option.state & QStyle::State_MouseOver)
        brush = style->tableRadioHoveredBrush();
    else
        return;
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(brush);
    painter->drawRoundedRect(option.rect.adjusted(5, 5, -5, -5), 5, 5);
    painter->restore();
}

bool RadioButtonDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &,
                                      const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease)
        model->setData(index, true, Qt::EditRole);
    return true;
}

} // namespace ZanGui

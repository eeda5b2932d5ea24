/*
 * Both functions work on a copy of the option and only ever add State_ReadOnly; one that is
 * already set is never cleared.
 */
#include "zangui/delegates/readonlydelegate.h"

namespace ZanGui {

QStyleOptionViewItem readOnlyUnlessEditable(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    QStyleOptionViewItem opt(option);
    // An invalid index has no flags and so counts as read-only.
    if (!(index.flags() & Qt::ItemIsEditable))
        opt.state |= QStyle::State_ReadOnly;
    return opt;
}

void ReadOnlyDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    opt.state |= QStyle::State_ReadOnly;
    QStyledItemDelegate::paint(painter, opt, index);
}

} // namespace ZanGui

#pragma once

#include <QStyledItemDelegate>

namespace ZanGui {

// Paints a boolean cell as a rounded radio mark and sets it on a click; clicks are never passed on.
class RadioButtonDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};

} // namespace ZanGui

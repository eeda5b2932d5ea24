#pragma once

#include <QStyledItemDelegate>

namespace ZanGui {

// option in the read-only state unless the cell at index is editable.
QStyleOptionViewItem readOnlyUnlessEditable(const QStyleOptionViewItem &option, const QModelIndex &index);

// Paints every cell in the read-only state, whatever the model's flags say.
class ReadOnlyDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace ZanGui

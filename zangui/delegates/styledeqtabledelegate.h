#pragma once

#include "zangui/delegates/eqtabledelegate.h"

namespace ZanGui {

// The delegate of the styled EQ tables: spin boxes by the cell's unit (frequency, quality, others),
// toggle and remove buttons with the EQ's icon, a frame around the hovered EQ's row, and a signal
// naming the EQ under the mouse.
class StyledEqTableDelegate : public EqTableDelegate
{
    Q_OBJECT

public:
    explicit StyledEqTableDelegate(QAbstractItemView *view);

    bool eventFilter(QObject *object, QEvent *event) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    std::unique_ptr<QAbstractButton> createButtonForIndex(const QModelIndex &index) const override;

signals:
    // The row of the EQ under the mouse; -1 when the mouse leaves the table.
    void elementHovered(int row);
};

} // namespace ZanGui

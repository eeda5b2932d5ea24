#pragma once

#include "zangui/delegates/eqtabledelegate.h"

#include <QSize>

namespace ZanGui {

// The delegate of a controller window's EQ table: frequency and quality boxes that write every change
// at once, centred editors, band badges in the enable buttons and icon cells, and a border round the
// hovered band.
class JcEqTableDelegate : public EqTableDelegate
{
    Q_OBJECT

public:
    explicit JcEqTableDelegate(QAbstractItemView *view);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    std::unique_ptr<QAbstractButton> createButtonForIndex(const QModelIndex &index) const override;

    QSize getIconSize() const;

signals:
    void elementHovered(int eqId);
    void resetRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ZanGui

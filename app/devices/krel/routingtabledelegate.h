#pragma once

// The cells of the two routing grids of the logical-channel amplifier (input mix, output configuration):
// rounded tiles coloured by cell state and hover relation, a check mark or a short text, and a mouse press
// that toggles an enabled cell.
//
// Roles read: Qt::UserRole cell state (0 free, 1 occupied, 2 in conflict), Qt::UserRole + 1 hover relation
// (0 none, 1 related, 2 hovered), Qt::DisplayRole content (bool or text), Qt::EditRole the toggled value.

#include <QStyledItemDelegate>

namespace KrelCon {

class RoutingTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit RoutingTableDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};

} // namespace KrelCon

#pragma once

// The row header of the routing grids: one strip per logical channel in its colour, the channel's
// output formula in bold and its name; a channel other than the accent channel is drawn pale.
//
// Vertical header roles read: Qt::BackgroundRole colour, Qt::DisplayRole name, Qt::UserRole + 2 formula,
// Qt::UserRole + 3 dimmed.

#include <QHeaderView>

namespace KrelCon {

class RoutingTableHeaderViewInput : public QHeaderView
{
    Q_OBJECT
public:
    explicit RoutingTableHeaderViewInput(QWidget *parent = nullptr);

    // The pale form of a colour of a dimmed row: same hue, half the saturation, lightness halfway to 51.
    static QColor dimmed(const QColor &colour);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

} // namespace KrelCon

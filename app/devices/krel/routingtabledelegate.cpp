/*
 * Paints one grid cell and turns a mouse press into a model write. The delegate keeps no state:
 * paint reads the state, hover and content roles afresh for each cell, lets tileStyle choose the
 * pen and brush, then draws the content on top. editorEvent only writes the inverted value to the
 * model; the new look comes with the repaint that the model's change signal causes.
 */
#include "app/devices/krel/routingtabledelegate.h"

#include <QEvent>
#include <QPainter>

namespace KrelCon {
namespace {

// The fourth number is alpha. The blue and orange fills are translucent, and hovering an occupied
// or conflicting tile raises alpha from 100 to 140.
const QColor TileBlue(2, 137, 183, 100);
const QColor TileBlueHovered(2, 137, 183, 140);
const QColor TileBlueFaint(2, 137, 183, 60);
const QColor BrightBlue(6, 170, 224, 255);
const QColor TileGreyDark(51, 51, 51, 255);
const QColor TileGrey(68, 68, 68, 255);
const QColor TileBackground(34, 34, 34, 255);
const QColor TileOrange(251, 179, 108, 100);
const QColor TileOrangeHovered(251, 179, 108, 140);
const QColor Orange(251, 179, 108, 255);

const QPen &relatedCellPen()
{
    // Built once and shared by all cells.
    static const QPen pen(QBrush(QColor(2, 137, 183)), 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

// Pen and brush of a tile; false for a combination no model produces (the painter's are kept).
bool tileStyle(int state, bool enabled, int hover, QPen *pen, QBrush *brush)
{
    const auto set = [&](const QPen &p, const QColor &b) {
        *pen = p;
        *brush = b;
        return true;
    };
    const bool hovered = hover == 2;
    const bool hoverKnown = hover >= 0 && hover <= 2;
    switch (state) {
    case 0:
        // A disabled cell ignores hover here, so a locked free cell looks the same under the
        // pointer.
        if (!enabled)
            return set(Qt::NoPen, TileGreyDark);
        if (hover == 0)
            return set(Qt::NoPen, TileBackground);
        if (hover == 1)
            return set(relatedCellPen(), TileBackground);
        // Alpha 60 keeps a hovered free cell weaker than an occupied one at 100.
        if (hovered)
            return set(QPen(BrightBlue), TileBlueFaint);
        return false;
    case 1:
        if (!enabled)
            return set(QPen(TileGrey), TileGreyDark);
        if (!hoverKnown)
            return false;
        return set(QPen(BrightBlue), hovered ? TileBlueHovered : TileBlue);
    // A conflict is shown in orange whether or not the cell is enabled.
    case 2:
        if (!hoverKnown)
            return false;
        return set(QPen(Orange), hovered ? TileOrangeHovered : TileOrange);
    default: return false;
    }
}

void drawCheckMark(QPainter *painter, const QRect &r, bool enabled)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QBrush(enabled ? BrightBlue : TileGrey), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const int cx = (r.left() + r.right()) / 2;
    const int cy = (r.top() + r.bottom()) / 2;
    // The three points are weighted means of the centre and an edge, so the mark scales with the
    // tile. For a tile from 0 to 20 both ways the centre is 10, 10 and the stroke runs from 8, 11
    // to the knee at 10, 13 and up to 13, 7.
    const QPoint start(qRound(0.8 * cx + 0.2 * r.left()), qRound(0.9 * cy + 0.1 * r.bottom()));
    const QPoint knee(cx, qRound(0.7 * cy + 0.3 * r.bottom()));
    const QPoint end(qRound(0.7 * cx) + qRound(0.3 * r.right()), qRound(0.7 * cy) + qRound(0.3 * r.top()));
    painter->drawLine(start, knee);
    painter->drawLine(knee, end);
}

} // namespace

RoutingTableDelegate::RoutingTableDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void RoutingTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A role the model does not supply converts to 0, which gives a free cell without hover.
    const int state = index.data(Qt::UserRole).toInt();
    const int hover = index.data(Qt::UserRole + 1).toInt();
    const bool enabled = index.flags().testFlag(Qt::ItemIsEnabled);
    // A one-pixel outline falls one pixel past the right and bottom of the rectangle, so the
    // larger inset there leaves an even gap: a cell from 0 to 19 gets its outline from 1 to 18.
    const QRect r = option.rect.adjusted(1, 1, -2, -2);

    painter->save();
    QPen pen;
    QBrush brush;
    if (tileStyle(state, enabled, hover, &pen, &brush)) {
        painter->setPen(pen);
        painter->setBrush(brush);
    }
    painter->drawRoundedRect(r, 2, 2, Qt::AbsoluteSize);
    painter->restore();

    // The second save and restore keep the check mark's antialiasing and pen from reaching the
    // next cell.
    painter->save();
    const QVariant content = index.data(Qt::DisplayRole);
    // The exact type decides: false leaves the tile blank, and so does content that is neither
    // bool nor text.
    if (content.userType() == QMetaType::Bool) {
        if (content.toBool())
            drawCheckMark(painter, r, enabled);
    } else if (content.userType() == QMetaType::QString) {
        painter->setPen(Qt::white);
        painter->drawText(r, Qt::AlignCenter, content.toString());
    }
    painter->restore();
}

bool RoutingTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &,
                                       const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    // A press on a locked cell is swallowed, so the view does not act on it either.
    if (model && index.flags().testFlag(Qt::ItemIsEnabled))
        model->setData(index, !index.data(Qt::EditRole).toBool(), Qt::EditRole);
    return true;
}

} // namespace KrelCon

/*
 * Draws a boolean cell as a ring with an optional dot, and turns a mouse release on it into a true
 * written to the model. Clearing the formerly chosen cell is left to the model, since nothing here
 * writes false.
 */
#include "zangui/delegates/radiobuttondelegate.h"

#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace ZanGui {

void RadioButtonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A round mark in the middle of the cell: a ring for every choice, so the column reads as one,
    // and a dot in it for the chosen one (a grey dot under the mouse).
    const GlobalStyleParams *style = GlobalStyleParams::instance();
    const Scaler scaler;
    const int marginPx = scaler.px(5);
    // With px(5) = 5 and px(8) = 8, a 100 by 30 cell gets max(8, 30 - 10) = 20; the lower bound
    // keeps the mark from vanishing in tiny cells.
    const int diameterPx = std::max(scaler.px(8), std::min(option.rect.width(), option.rect.height()) - 2 * marginPx);
    QRectF ring(0, 0, diameterPx, diameterPx);
    ring.moveCenter(QRectF(option.rect).center());
    const double penPx = 1.5 * scaler.pxF(1);
    QColor ringColour = style->tableRadioCheckedBrush().color();
    if (!(option.state & QStyle::State_Enabled))
        ringColour = option.palette.color(QPalette::Disabled, QPalette::Text);
    QBrush dot;
    // The chosen state wins over hover; with neither, dot stays a default brush, whose NoBrush
    // style skips the dot below.
    if (index.data(Qt::DisplayRole).toBool())
        dot = style->tableRadioCheckedBrush();
    else if (option.state & QStyle::State_MouseOver)
        dot = style->tableRadioHoveredBrush();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ringColour, penPx));
    painter->setBrush(Qt::NoBrush);
    // The pen straddles its path, so moving in by half its width keeps the stroke inside the
    // square.
    painter->drawEllipse(ring.adjusted(penPx / 2, penPx / 2, -penPx / 2, -penPx / 2));
    if (dot.style() != Qt::NoBrush) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(dot);
        const double inset = ring.width() / 4;
        painter->drawEllipse(ring.adjusted(inset, inset, -inset, -inset));
    }
    painter->restore();
}

bool RadioButtonDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &,
                                      const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease)
        model->setData(index, true, Qt::EditRole);
    // Counting every event as handled also keeps the view from opening an editor on the cell.
    return true;
}

} // namespace ZanGui

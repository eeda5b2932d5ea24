/*
 * Tracks the row under the mouse and reports changes; the entire viewport is repainted because the
 * hover covers more than the cell under the mouse.
 */
#include "zangui/delegates/rowwisehovertableview.h"

#include <QMouseEvent>

namespace ZanGui {

RowWiseHoverTableView::RowWiseHoverTableView(QWidget *parent)
    : QTableView(parent)
{
    // Without tracking, moves arrive only while a button is held.
    setMouseTracking(true);
}

void RowWiseHoverTableView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    const int row = index.isValid() ? index.row() : -1;
    if (row == m_hoveredRow)
        return;
    // Stored before the signal, so slots calling hoveredRow() read the new row.
    m_hoveredRow = row;
    viewport()->update();
    emit hoveredRowChanged(row);
}

void RowWiseHoverTableView::leaveEvent(QEvent *event)
{
    QTableView::leaveEvent(event);
    m_hoveredRow = -1;
    viewport()->update();
    emit hoveredRowChanged(-1);
}

} // namespace ZanGui

/*
 * Replaces the table's own focus handling with two signals, one for gaining and one for losing
 * focus.
 */
#include "zangui/delegates/matrixtableview.h"

namespace ZanGui {

MatrixTableView::MatrixTableView(QWidget *parent)
    : QTableView(parent)
{
}

void MatrixTableView::focusInEvent(QFocusEvent *)
{
    emit focused();
}

void MatrixTableView::focusOutEvent(QFocusEvent *)
{
    emit unfocused();
}

} // namespace ZanGui

/*
 * Lets a press, release or move reach QHeaderView only when the section under that event's own
 * position is in the given list.
 */
#include "zangui/delegates/partiallysortableheaderview.h"

#include <QMouseEvent>

namespace ZanGui {

PartiallySortableHeaderView::PartiallySortableHeaderView(const QVector<int> &sortableSections, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_sortableSections(sortableSections)
{
    // A header built by hand is not clickable by default; without this no click would sort.
    setSectionsClickable(true);
}

bool PartiallySortableHeaderView::isSortableAt(const QMouseEvent *event) const
{
    const int position = orientation() == Qt::Horizontal ? event->pos().x() : event->pos().y();
    // logicalIndexAt gives -1 where there is no section, which a list of real section numbers does
    // not contain.
    return m_sortableSections.contains(logicalIndexAt(position));
}

void PartiallySortableHeaderView::mousePressEvent(QMouseEvent *event)
{
    if (isSortableAt(event))
        QHeaderView::mousePressEvent(event);
}

void PartiallySortableHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    if (isSortableAt(event))
        QHeaderView::mouseReleaseEvent(event);
}

void PartiallySortableHeaderView::mouseMoveEvent(QMouseEvent *event)
{
    if (isSortableAt(event))
        QHeaderView::mouseMoveEvent(event);
}

} // namespace ZanGui

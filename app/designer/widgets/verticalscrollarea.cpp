#include "app/designer/widgets/verticalscrollarea.h"

#include <QEvent>
#include <QScrollBar>

VerticalScrollArea::VerticalScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize VerticalScrollArea::minimumSizeHint() const
{
    QSize hint = QScrollArea::minimumSizeHint();
    const QWidget *content = widget();
    if (!content)
        return hint;
    // The bar's room, whether it shows or not: it takes it from the viewport when it comes, and a minimum
    // that grew with it moved the columns beside (a filter row added, a page changed, a page blocked).
    const int bar = verticalScrollBar()->sizeHint().width();
    const QMargins margins = viewportMargins();
    // What its layout needs; not its own minimum, which an owner may fix to the viewport's width.
    const int needs = content->minimumSizeHint().width();
    hint.setWidth(qMax(hint.width(), needs + 2 * frameWidth() + margins.left() + margins.right() + bar));
    return hint;
}

bool VerticalScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The widget's layout changed: what it needs may have.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

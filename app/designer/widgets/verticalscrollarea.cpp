#include "app/designer/widgets/verticalscrollarea.h"

#include <QEvent>
#include <QScrollBar>

VerticalScrollArea::VerticalScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->installEventFilter(this);
}

QSize VerticalScrollArea::minimumSizeHint() const
{
    QSize hint = QScrollArea::minimumSizeHint();
    const QWidget *content = widget();
    if (!content)
        return hint;
    // The bar's room while it shows: it takes it from the viewport.
    const int bar = verticalScrollBar()->isVisibleTo(this) ? verticalScrollBar()->sizeHint().width() : 0;
    const QMargins margins = viewportMargins();
    // What its layout needs; not its own minimum, which an owner may fix to the viewport's width.
    const int needs = content->minimumSizeHint().width();
    hint.setWidth(qMax(hint.width(), needs + 2 * frameWidth() + margins.left() + margins.right() + bar));
    return hint;
}

bool VerticalScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The widget's layout changed: what it needs may have. The bar came or went: so did its room.
    if ((watched == widget() && event->type() == QEvent::LayoutRequest)
        || (watched == verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)))
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

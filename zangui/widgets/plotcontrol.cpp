#include "zangui/widgets/plotcontrol.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLayout>

#include <algorithm>

namespace ZanGui {

namespace {
constexpr int MarginPx = 5;
constexpr double RestingOpacity = 0.7;
constexpr double HoveredOpacity = 0.99;
} // namespace

PlotControl::PlotControl(Position position, QWidget *parent)
    : QWidget(parent), m_opacity(new QGraphicsOpacityEffect(this)), m_position(position)
{
    m_opacity->setOpacity(RestingOpacity);
    setGraphicsEffect(m_opacity);
    setCursor(Qt::ArrowCursor);
    place();
    if (parent)
        parent->installEventFilter(this);
}

PlotControl::PlotControl(QWidget *parent) : PlotControl(TopLeft, parent) {}

double PlotControl::opacity() const
{
    return m_opacity->opacity();
}

void PlotControl::place()
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    const int right = parent->width() - width() - MarginPx;
    switch (m_position) {
    case TopLeft:
        move(MarginPx, MarginPx);
        break;
    case TopRight:
        move(right, freeTop(right));
        break;
    case BottomRight:
        move(right, parent->height() - height() - MarginPx);
        break;
    }
}

int PlotControl::freeTop(int left) const
{
    // Below a top-left control that reaches this far (the top view's strip on a narrow canvas), which the
    // control would otherwise cover, buttons and all.
    const QWidget *parent = parentWidget();
    int top = MarginPx;
    for (const PlotControl *other : parent->findChildren<const PlotControl *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != this && other->m_position == TopLeft && other->isVisibleTo(parent) && other->geometry().right() + MarginPx >= left)
            top = std::max(top, other->geometry().bottom() + 1 + MarginPx);
    }
    return top;
}

int PlotControl::coveredTopRowsPx() const
{
    const QWidget *canvas = parentWidget();
    if (!canvas || m_position == BottomRight || !isVisibleTo(canvas))
        return 0;
    // By the size the layout asks for: a control that has just changed its rows takes it only later.
    const int heightPx = layout() ? sizeHint().height() : height();
    return std::max(0, y() + heightPx + MarginPx - canvas->contentsRect().top());
}

void PlotControl::fitCanvas(int) {}

void PlotControl::showEvent(QShowEvent *event)
{
    // A control shown now and then (a progress indicator) finds the corner as the others left it.
    if (m_position != TopLeft)
        place();
    QWidget::showEvent(event);
}

bool PlotControl::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *canvas = parentWidget();
    if (watched == canvas) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::Show) {
            fitCanvas(canvas->contentsRect().width() - 2 * x());
            // The other corners' controls by the rows this one now takes, whichever saw the event first.
            if (m_position == TopLeft)
                for (PlotControl *other : canvas->findChildren<PlotControl *>(QString(), Qt::FindDirectChildrenOnly))
                    if (other->m_position == TopRight)
                        other->place();
        }
        if (m_position != TopLeft && (type == QEvent::Resize || type == QEvent::ShowToParent))
            place();
    }
    return QWidget::eventFilter(watched, event);
}

void PlotControl::enterEvent(QEvent *)
{
    raise();
    m_opacity->setOpacity(HoveredOpacity);
}

void PlotControl::leaveEvent(QEvent *)
{
    m_opacity->setOpacity(RestingOpacity);
}

} // namespace ZanGui

#include "zangui/widgets/plotcontrol.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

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
        move(right, MarginPx);
        break;
    case BottomRight:
        move(right, parent->height() - height() - MarginPx);
        break;
    }
}

void PlotControl::fitCanvas(int) {}

bool PlotControl::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *canvas = parentWidget();
    if (watched == canvas) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::Show)
            fitCanvas(canvas->contentsRect().width() - 2 * x());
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

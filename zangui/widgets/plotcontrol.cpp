#include "zangui/widgets/plotcontrol.h"

#include <QBackingStore>
#include <QChildEvent>
#include <QEvent>
#include <QLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace ZanGui {

namespace {
constexpr int MarginPx = 5;
constexpr double RestingOpacity = 0.7;
constexpr double HoveredOpacity = 0.99;
// How soon after the last drawing a part that repainted by itself is drawn again: while the canvas
// repaints under the panel at every frame, a few times a second.
constexpr int RecheckMs = 100;

// Events after which a part may look different: the picture is drawn anew at the next paint.
bool changesLook(QEvent::Type type)
{
    switch (type) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::LanguageChange:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::LayoutRequest:
    case QEvent::Polish:
    case QEvent::ChildRemoved:
    case QEvent::DynamicPropertyChange:
    case QEvent::ActivationChange:
        return true;
    default:
        return false;
    }
}

} // namespace

PlotControl::PlotControl(Position position, QWidget *parent)
    : QWidget(parent), m_opacity(RestingOpacity), m_position(position), m_recheck(new QTimer(this))
{
    m_recheck->setSingleShot(true);
    connect(m_recheck, &QTimer::timeout, this, [this] {
        const QImage look = drawnLook();
        if (look == m_look)
            return;
        m_look = look;
        update();
    });
    setCursor(Qt::ArrowCursor);
    place();
    if (parent)
        parent->installEventFilter(this);
}

PlotControl::PlotControl(QWidget *parent) : PlotControl(TopLeft, parent) {}

double PlotControl::opacity() const
{
    return m_opacity;
}

void PlotControl::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

void PlotControl::refreshLook()
{
    m_lookStale = true;
    update();
}

bool PlotControl::isPart(const QObject *object) const
{
    return object != this && object->isWidgetType() && isAncestorOf(static_cast<const QWidget *>(object));
}

void PlotControl::watchPart(QObject *part)
{
    if (!part->isWidgetType())
        return;
    part->installEventFilter(this);
    for (QObject *child : part->children())
        watchPart(child);
}

QImage PlotControl::drawnLook()
{
    const qreal ratio = devicePixelRatioF();
    QImage look(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    look.setDevicePixelRatio(ratio);
    look.fill(Qt::transparent);
    if (m_fillsBackground)
        QPainter(&look).fillRect(rect(), palette().brush(backgroundRole()));
    // Part by part in their stacking order: a drawing of the panel itself, from its own paint, would end
    // that paint.
    m_drawingLook = true;
    for (QObject *child : children()) {
        auto *part = qobject_cast<QWidget *>(child);
        if (part && !part->isWindow() && part->isVisibleTo(this))
            part->render(&look, part->pos(), QRegion(), DrawChildren);
    }
    m_drawingLook = false;
    m_sinceDrawn.start();
    return look;
}

void PlotControl::recheckLook()
{
    if (m_recheck->isActive() || m_lookStale)
        return;
    const qint64 sinceMs = m_sinceDrawn.isValid() ? m_sinceDrawn.elapsed() : RecheckMs;
    m_recheck->start(int(std::max<qint64>(0, RecheckMs - sinceMs)));
}

bool PlotControl::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ChildAdded)
        watchPart(static_cast<QChildEvent *>(event)->child());
    else if (changesLook(type))
        m_lookStale = true;
    // A background of its own would be painted opaque under the picture and hide the canvas: it is
    // painted into the picture instead.
    if (type == QEvent::Polish && autoFillBackground()) {
        m_fillsBackground = true;
        setAutoFillBackground(false);
    }
    return QWidget::event(event);
}

void PlotControl::paintEvent(QPaintEvent *)
{
    // A grab (anything but the window's own store) gets the look as it stands.
    bool onScreen = false;
    if (QBackingStore *store = backingStore()) {
        const QPainter probe(this);
        onScreen = probe.paintEngine() && probe.paintEngine()->paintDevice() == store->paintDevice();
    }
    if (m_lookStale || !onScreen || m_look.size() != size() * devicePixelRatioF()) {
        m_look = drawnLook();
        m_lookStale = false;
        m_recheck->stop();
        if (!std::exchange(m_drawnThisTurn, true))
            QTimer::singleShot(0, this, [this] { m_drawnThisTurn = false; });
    }
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawImage(QPoint(), m_look);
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
    if (isPart(watched)) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Paint && !m_drawingLook && !static_cast<QWidget *>(watched)->isWindow()) {
            // On screen the part is in the picture the panel painted; it is not painted over it opaque.
            if (!m_drawnThisTurn)
                recheckLook();
            return true;
        }
        if (type == QEvent::ChildAdded)
            watchPart(static_cast<QChildEvent *>(event)->child());
        else if (changesLook(type))
            m_lookStale = true;
        return QWidget::eventFilter(watched, event);
    }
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
    setOpacity(HoveredOpacity);
}

void PlotControl::leaveEvent(QEvent *)
{
    setOpacity(RestingOpacity);
}

} // namespace ZanGui

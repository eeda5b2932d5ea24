#include "zangui/widgets/plotcontrol.h"

#include <QBackingStore>
#include <QChildEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QTimer>

#include <algorithm>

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
    case QEvent::InputMethod:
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
    case QEvent::Polish:
    case QEvent::ChildRemoved:
    case QEvent::DynamicPropertyChange:
    case QEvent::ActivationChange:
        return true;
    default:
        return false;
    }
}

// Where a widget in its paint draws: the device, and the widget's origin on it in device pixels.
struct DrawnOn {
    const QPaintDevice *device = nullptr;
    QPoint originPx;

    bool operator==(const DrawnOn &other) const { return device == other.device && originPx == other.originPx; }
};

DrawnOn drawnOn(QWidget *widget)
{
    const QPainter probe(widget);
    if (!probe.isActive() || !probe.paintEngine())
        return {};
    return {probe.paintEngine()->paintDevice(), probe.deviceTransform().map(QPointF()).toPoint()};
}

} // namespace

struct PlotControl::Look {
    double opacity = RestingOpacity;
    QImage picture;
    bool stale = true;
    // The picture is being drawn: the paints are the parts' own, into it.
    bool drawing = false;
    // The panel fills its background: into the picture, translucent like the rest.
    bool fillsBackground = false;
    // The panel's latest paint in this turn of the event loop, and whether it drew the picture anew: the
    // parts' paints that follow on the same device are in it.
    DrawnOn pass;
    bool drawnInPass = false;
    bool passEnds = false;
    QTimer recheck;
    QElapsedTimer sinceDrawn;
};

PlotControl::PlotControl(Position position, QWidget *parent)
    : QWidget(parent), m_look(std::make_unique<Look>()), m_position(position)
{
    m_look->recheck.setSingleShot(true);
    connect(&m_look->recheck, &QTimer::timeout, this, [this] {
        const QImage before = m_look->picture;
        drawLook(Apart);
        if (m_look->picture != before)
            update();
    });
    setCursor(Qt::ArrowCursor);
    place();
    if (parent)
        parent->installEventFilter(this);
}

PlotControl::PlotControl(QWidget *parent) : PlotControl(TopLeft, parent) {}

PlotControl::~PlotControl() = default;

double PlotControl::opacity() const
{
    return m_look->opacity;
}

void PlotControl::setOpacity(double opacity)
{
    m_look->opacity = opacity;
    update();
}

void PlotControl::refreshLook()
{
    m_look->stale = true;
    update();
}

void PlotControl::paintPanel(QPainter &painter)
{
    if (m_look->fillsBackground)
        painter.fillRect(rect(), palette().brush(backgroundRole()));
}

bool PlotControl::isPart(const QObject *object) const
{
    return object != this && object->isWidgetType() && !static_cast<const QWidget *>(object)->isWindow()
           && isAncestorOf(static_cast<const QWidget *>(object));
}

void PlotControl::watchPart(QObject *part)
{
    if (!isPart(part))
        return;
    part->removeEventFilter(this);
    part->installEventFilter(this);
    for (QObject *child : part->children())
        watchPart(child);
}

void PlotControl::drawLook(LookDrawing drawing)
{
    const qreal ratio = devicePixelRatioF();
    QImage look(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    look.setDevicePixelRatio(ratio);
    look.fill(Qt::transparent);
    m_look->drawing = true;
    if (drawing == FromOwnPaint) {
        // Part by part in their stacking order: a drawing of the panel itself would end the paint it is
        // drawn from. Each drawing of a widget first sees to the geometry of every widget of the window.
        {
            QPainter painter(&look);
            paintPanel(painter);
        }
        for (QObject *child : children()) {
            auto *part = qobject_cast<QWidget *>(child);
            if (part && !part->isWindow() && part->isVisibleTo(this))
                part->render(&look, part->pos(), QRegion(), DrawChildren);
        }
    } else {
        // The panel (its paint draws paintPanel) and its parts at once.
        render(&look, QPoint(), QRegion(), DrawChildren);
    }
    m_look->drawing = false;
    m_look->picture = look;
    m_look->stale = false;
    m_look->recheck.stop();
    m_look->sinceDrawn.start();
}

void PlotControl::recheckLook()
{
    if (m_look->recheck.isActive() || m_look->stale)
        return;
    const qint64 sinceMs = m_look->sinceDrawn.isValid() ? m_look->sinceDrawn.elapsed() : RecheckMs;
    m_look->recheck.start(int(std::max<qint64>(0, RecheckMs - sinceMs)));
}

bool PlotControl::inPanelsDrawing(QWidget *part) const
{
    if (!m_look->pass.device)
        return false;
    const DrawnOn drawn = drawnOn(part);
    const QPoint offsetPx = (QPointF(part->mapTo(this, QPoint())) * devicePixelRatioF()).toPoint();
    return drawn == DrawnOn{m_look->pass.device, m_look->pass.originPx + offsetPx};
}

bool PlotControl::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ChildAdded)
        watchPart(static_cast<QChildEvent *>(event)->child());
    else if (changesLook(type))
        m_look->stale = true;
    // A background of its own would be painted opaque under the picture and hide the canvas: it is
    // painted into the picture instead.
    if (type == QEvent::Polish && autoFillBackground()) {
        m_look->fillsBackground = true;
        setAutoFillBackground(false);
    }
    return QWidget::event(event);
}

void PlotControl::paintEvent(QPaintEvent *)
{
    if (m_look->drawing) {
        QPainter painter(this);
        paintPanel(painter);
        return;
    }
    const DrawnOn drawn = drawnOn(this);
    // On screen the picture as it stands; a grab gets the parts as they are now.
    QBackingStore *store = backingStore();
    const bool onScreen = store && drawn.device == store->paintDevice();
    const bool redraw = m_look->stale || !onScreen || m_look->picture.size() != size() * devicePixelRatioF();
    if (redraw)
        drawLook(FromOwnPaint);
    m_look->drawnInPass = redraw || (m_look->pass == drawn && m_look->drawnInPass);
    m_look->pass = drawn;
    if (!m_look->passEnds) {
        m_look->passEnds = true;
        QTimer::singleShot(0, this, [this] {
            m_look->pass = {};
            m_look->drawnInPass = false;
            m_look->passEnds = false;
        });
    }
    QPainter painter(this);
    painter.setOpacity(m_look->opacity);
    painter.drawImage(QPoint(), m_look->picture);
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
        if (type == QEvent::Paint && !m_look->drawing) {
            auto *part = static_cast<QWidget *>(watched);
            // A grab of the part alone draws it as it is; within the panel's drawing it is in the picture
            // the panel laid over the canvas, and not painted over it opaque.
            if (!inPanelsDrawing(part))
                return QWidget::eventFilter(watched, event);
            if (!m_look->drawnInPass)
                recheckLook();
            return true;
        }
        if (type == QEvent::ChildAdded)
            watchPart(static_cast<QChildEvent *>(event)->child());
        else if (changesLook(type))
            m_look->stale = true;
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

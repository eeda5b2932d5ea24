#include "app/system/views/planplot.h"

#include "app/system/views/planplotmode.h"

#include "zangui/plot/plotcanvas.h"
#include "zangui/plot/plotlayout.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <qwt_plot_grid.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

namespace {

// Pans with a pressed button: the mode of a plot that has none of its own.
class PanMode : public PlanPlotMode
{
public:
    explicit PanMode(PlanPlot *view) : view(view) {}

    Qel::Kep::UiMode mode() const override { return Qel::Kep::UiMode::Default; }
    void onMouseMove(QMouseEvent *event) override
    {
        if (view->isPanning())
            view->panTo(event->localPos().toPoint());
    }
    void onMousePress(QMouseEvent *event) override { view->startPan(event->localPos().toPoint()); }
    void onMouseRelease(QMouseEvent *) override { view->endPan(); }
    void onEscape() override {}
    bool isInAction() const override { return view->isPanning(); }

private:
    PlanPlot *view;
};

} // namespace

PlanPlotMode::~PlanPlotMode() = default;

void PlanPlotMode::onMouseDoubleClick(QMouseEvent *) {}

void PlanPlotMode::onRectSelected(const QRectF &) {}

PlanPlot::PlanPlot(QWidget *parent)
    : QwtPlot(parent)
    , m_defaultCursor(ZanGui::PlotCanvas::install(this)->cursor())
    , m_grid(std::make_unique<QwtPlotGrid>())
    , m_mode(std::make_unique<PanMode>(this))
{
    // The views own their items.
    setAutoDelete(false);
    // Every move of a drag replots: a copy of the canvas, made anew, filled with the background and copied
    // on each replot, cost more than drawing the items (a map's picture and a few symbols) straight on it,
    // and more the larger the window.
    static_cast<ZanGui::PlotCanvas *>(canvas())->setPaintAttribute(QwtPlotCanvas::BackingStore, false);
    m_grid->attach(this);
    // Equal pixels per metre need the scales to span the whole canvas.
    ZanGui::setAlignCanvasToScales(this, true);
    axisWidget(QwtPlot::xBottom)->setMargin(1);
    axisWidget(QwtPlot::yLeft)->setMargin(1);
}

PlanPlot::~PlanPlot()
{
    releaseMode();
}

QPointF PlanPlot::plotPoint(const QPointF &viewPos) const
{
    const QPoint canvasPos = canvas()->mapFromParent(viewPos.toPoint());
    return QPointF(canvasMap(QwtPlot::xBottom).invTransform(canvasPos.x()),
                   canvasMap(QwtPlot::yLeft).invTransform(canvasPos.y()));
}

QPointF PlanPlot::viewPosOf(const QPointF &plotPoint) const
{
    return QPointF(canvasMap(QwtPlot::xBottom).transform(plotPoint.x()),
                   canvasMap(QwtPlot::yLeft).transform(plotPoint.y()))
           + canvas()->pos();
}

QSize PlanPlot::canvasSizePx() const
{
    return canvas()->contentsRect().size();
}

void PlanPlot::setCentre(const QPointF &centre)
{
    m_scale.centre = centre;
    m_showsFit = false;
}

void PlanPlot::setFittedScale(const PlanScale &scale)
{
    m_scale = scale;
    m_showsFit = true;
    m_fitted = true;
}

void PlanPlot::adaptScalesToSize()
{
    const QwtInterval x = xRange(m_scale, canvasSizePx());
    const QwtInterval y = yRange(m_scale, canvasSizePx());
    setAxisScale(QwtPlot::xBottom, x.minValue(), x.maxValue());
    setAxisScale(QwtPlot::yLeft, y.minValue(), y.maxValue());
}

void PlanPlot::zoomByFactor(double factor)
{
    m_scale.pixelsPerMetre = zoomedScale(m_scale.pixelsPerMetre, factor);
    m_showsFit = false;
    adaptScalesToSize();
    replotForNewScale();
}

void PlanPlot::replotForNewScale()
{
    replot();
}

void PlanPlot::startPan(const QPoint &viewPos)
{
    m_panning = true;
    m_panFrom = viewPos;
}

void PlanPlot::panTo(const QPoint &viewPos)
{
    // Only the difference matters, so both points stay in the plot's own pixels.
    setCentre(centre() - (plotPoint(viewPos) - plotPoint(m_panFrom)));
    m_panFrom = viewPos;
    adaptScalesToSize();
}

QVector<std::shared_ptr<ScenarioPlotItem>> PlanPlot::scenarioItems() const
{
    return {};
}

std::shared_ptr<ScenarioPlotItem> PlanPlot::findItemAtPosition(const QPointF &p) const
{
    return topmostItemAt(scenarioItems(), p);
}

void PlanPlot::setCurrentHighlightItem(const std::shared_ptr<ScenarioPlotItem> &item)
{
    m_hover.set(item);
}

void PlanPlot::updateHighlightAt(const QPointF &viewPos)
{
    setCurrentHighlightItem(findItemAtPosition(plotPoint(viewPos)));
}

void PlanPlot::setMode(Qel::Kep::UiMode mode)
{
    if (m_mode->mode() == mode)
        return;
    if (std::unique_ptr<PlanPlotMode> next = makeMode(mode)) {
        m_panning = false;
        std::swap(m_mode, next); // the old mode goes with next, after the new one is complete
    }
    showMode(mode);
}

Qel::Kep::UiMode PlanPlot::mode() const
{
    return m_mode->mode();
}

std::unique_ptr<PlanPlotMode> PlanPlot::makeMode(Qel::Kep::UiMode mode)
{
    if (mode == Qel::Kep::UiMode::Default)
        return std::make_unique<PanMode>(this);
    return nullptr;
}

void PlanPlot::initMode()
{
    m_mode = makeMode(Qel::Kep::UiMode::Default);
}

void PlanPlot::showMode(Qel::Kep::UiMode) {}

void PlanPlot::installModeKeys(QVector<ViewModeKeys::Binding> bindings)
{
    using Qel::Kep::UiMode;
    m_keys = new ViewModeKeys(this, std::move(bindings),
                              {[this] { return m_mode->mode(); }, [this] { return m_mode->isInAction(); },
                               [this](UiMode mode) { setMode(mode); }, [this] { m_mode->onEscape(); }});
}

void PlanPlot::releaseMode()
{
    // The keys drive the mode: they go before it.
    delete m_keys;
    m_mode.reset();
}

QColor PlanPlot::gridColor() const
{
    return m_grid->majorPen().color();
}

void PlanPlot::setGridColor(const QColor &colour)
{
    m_grid->setPen(colour, 0.0, Qt::SolidLine);
}

void PlanPlot::setFollowsCanvas()
{
    m_followsCanvas = true;
    QwtScaleDraw *leftScale = axisScaleDraw(QwtPlot::yLeft);
    leftScale->setMinimumExtent(leftScale->maxTickLength() + leftScale->spacing() + 1
                                + axisWidget(QwtPlot::yLeft)->fontMetrics().horizontalAdvance(QStringLiteral("-8888")));
}

bool PlanPlot::eventFilter(QObject *watched, QEvent *event)
{
    // replot lays the plot out at once, which may resize the canvas again: once is enough.
    if (!m_followsCanvas || !m_fitted || m_followingCanvas || watched != canvas() || event->type() != QEvent::Resize)
        return QwtPlot::eventFilter(watched, event);
    const bool filtered = QwtPlot::eventFilter(watched, event);
    m_followingCanvas = true;
    adaptScalesToSize();
    replotForNewScale();
    m_followingCanvas = false;
    return filtered;
}

bool PlanPlot::isDragging() const
{
    return m_mode && m_mode->isInAction();
}

bool PlanPlot::isOverCanvas(const QPoint &viewPos) const
{
    return m_mode && canvas()->geometry().contains(viewPos);
}

void PlanPlot::mouseMoveEvent(QMouseEvent *event)
{
    if (!isOverCanvas(event->pos()))
        return;
    m_mode->onMouseMove(event);
    replot();
}

void PlanPlot::mousePressEvent(QMouseEvent *event)
{
    if (!isOverCanvas(event->pos()) || !(event->button() & m_modeButtons))
        return;
    m_mode->onMousePress(event);
    replot();
}

void PlanPlot::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_mode || !(event->button() & m_modeButtons))
        return;
    m_mode->onMouseRelease(event);
    replot();
}

void PlanPlot::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_mode)
        return;
    m_mode->onMouseDoubleClick(event);
    replot();
}

void PlanPlot::wheelEvent(QWheelEvent *event)
{
    const double factor = wheelFactor(event->angleDelta().y());
    const QPointF p = plotPoint(event->position());
    // The point under the pointer stays put (the centre moves by the full factor even at a limit).
    setCentre(QPointF(wheelCentre(p.x(), axisInterval(QwtPlot::xBottom), factor),
                      wheelCentre(p.y(), axisInterval(QwtPlot::yLeft), factor)));
    zoomByFactor(factor);
}

void PlanPlot::leaveEvent(QEvent *event)
{
    QwtPlot::leaveEvent(event);
    if (!m_mode)
        return;
    const bool changes = m_mode->mode() != Qel::Kep::UiMode::Default || currentHighlightItem();
    setMode(Qel::Kep::UiMode::Default);
    // A label names what is under the mouse: none once it has gone.
    setCurrentHighlightItem(nullptr);
    if (changes)
        replot();
}

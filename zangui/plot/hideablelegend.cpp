#include "zangui/plot/hideablelegend.h"

#include "zangui/plot/orderedlegenditem.h"
#include "zangui/scaling/scaler.h"
#include "zangui/widgets/clickableicon.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <qwt_plot.h>
#include <qwt_plot_legenditem.h>

namespace ZanGui {

namespace {

// A legend item that clears the legend object's pointer when it dies. The plot's item dictionary
// deletes its items before the plot's children (among them the legend object) are destroyed, and the
// legend object still sees events in between.
class TrackedLegendItem : public OrderedLegendItem
{
public:
    explicit TrackedLegendItem(QwtPlotLegendItem **slot) : m_slot(slot) {}
    ~TrackedLegendItem() override
    {
        if (m_slot)
            *m_slot = nullptr;
    }
    void forget() { m_slot = nullptr; }

private:
    QwtPlotLegendItem **m_slot;
};

// The 16-pixel icon at the size the scale asks for.
QImage iconImage()
{
    const QImage image(QStringLiteral(":/legendicon.png"));
    return image.scaled(Scaler().size(image.size()), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

HideableLegend::HideableLegend(QwtPlot *plot, bool ownsLegendItem)
    : QObject(plot->canvas())
    , m_plot(plot)
    , m_canvas(plot->canvas())
    , m_legendItem(new TrackedLegendItem(&m_legendItem))
    , m_showIcon(new ClickableIcon(iconImage(), plot->canvas()))
    , m_ownsLegendItem(ownsLegendItem)
{
    m_showIcon->setToolTip(tr("Show Legend"));
    m_showIcon->hide();
    plot->installEventFilter(this);
    plot->canvas()->installEventFilter(this);
    plot->canvas()->setMouseTracking(true); // hovering reports the entry under the mouse
    m_legendItem->attach(plot);
    m_legendItem->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    const Scaler scaler(m_canvas);
    m_legendItem->setMargin(scaler.px(m_legendItem->margin()));
    m_legendItem->setSpacing(scaler.px(m_legendItem->spacing()));
    m_legendItem->setItemMargin(scaler.px(m_legendItem->itemMargin()));
    m_legendItem->setItemSpacing(scaler.px(m_legendItem->itemSpacing()));
    m_legendItem->setBorderDistance(scaler.px(m_legendItem->borderDistance()));
    connect(m_showIcon, &ClickableIcon::clicked, this, &HideableLegend::showLegend);
    placeShowIcon(); // for a canvas that has its size already
}

void HideableLegend::placeShowIcon()
{
    const int marginPx = Scaler(m_canvas).px(10);
    m_showIcon->move(marginPx, m_canvas->height() - m_showIcon->sizeHint().height() - marginPx);
}

HideableLegend::~HideableLegend()
{
    if (!m_legendItem)
        return; // the plot deleted it already
    if (m_ownsLegendItem)
        delete m_legendItem; // leaves the plot's dictionary on its own
    else
        static_cast<TrackedLegendItem *>(m_legendItem)->forget();
}

void HideableLegend::showLegend()
{
    m_showIcon->hide();
    m_legendItem->show();
    m_plot->replot();
}

void HideableLegend::hideLegend()
{
    m_legendItem->hide();
    m_showIcon->show();
    if (m_hoveredItem) {
        QwtPlotItem *previous = m_hoveredItem;
        m_hoveredItem = nullptr;
        emit hoveredItemChanged(nullptr, previous);
    }
    m_plot->replot();
}

void HideableLegend::setHoveredItem(QwtPlotItem *item)
{
    if (item == m_hoveredItem)
        return;
    QwtPlotItem *previous = m_hoveredItem;
    m_hoveredItem = item;
    emit hoveredItemChanged(item, previous);
}

void HideableLegend::setMaxColumns(unsigned columns)
{
    m_legendItem->setMaxColumns(columns);
}

QPen HideableLegend::textPen() const
{
    return m_legendItem->textPen();
}

void HideableLegend::setTextPen(const QPen &pen)
{
    m_legendItem->setTextPen(pen);
}

QBrush HideableLegend::backgroundBrush() const
{
    return m_legendItem->backgroundBrush();
}

void HideableLegend::setBackgroundBrush(const QBrush &brush)
{
    m_legendItem->setBackgroundBrush(brush);
}

bool HideableLegend::onCanvasMouseMove(const QPoint &pos)
{
    for (QwtPlotItem *item : m_plot->itemList()) {
        for (const QRect &rect : m_legendItem->legendGeometries(item)) {
            if (rect.contains(pos)) {
                setHoveredItem(item);
                return true;
            }
        }
    }
    setHoveredItem(nullptr);
    return false;
}

bool HideableLegend::eventFilter(QObject *watched, QEvent *event)
{
    // Compared with the stored canvas: events still arrive while the plot is being destroyed.
    QWidget *canvas = m_canvas;
    if (watched == canvas && event->type() == QEvent::Resize)
        placeShowIcon();
    if (m_legendItem && m_legendItem->isVisible()) {
        if (watched == canvas && event->type() == QEvent::MouseMove)
            return onCanvasMouseMove(static_cast<QMouseEvent *>(event)->pos());
        if ((watched == canvas || watched == m_plot) && event->type() == QEvent::MouseButtonPress) {
            // A press on the canvas that the canvas leaves unhandled reaches the plot as well; the
            // legend is hidden by then, so it counts once.
            const QPoint pos = canvas->mapFrom(static_cast<QWidget *>(watched),
                                               static_cast<QMouseEvent *>(event)->pos());
            if (m_legendItem->geometry(canvas->contentsRect()).contains(pos))
                hideLegend();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ZanGui

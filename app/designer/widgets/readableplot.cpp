/*
 * Works out the least canvas height at which a plot's vertical axes stay legible, and holds a plot
 * to it. keepCanvasReadable hangs a keeper on the plot; the keeper measures again on the plot's
 * own events and on scale changes of either vertical axis, then sets the canvas's minimum size.
 */
#include "app/designer/widgets/readableplot.h"

#include "zangui/scaling/scaler.h"

#include <QEvent>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <cmath>

namespace {

// A label's height between two neighbouring labels, at least.
constexpr double LabelPitch = 1.5;
// The narrowest drawing area, in design pixels: the columns beside the plots give way before it does.
constexpr int MinimumCanvasWidth = 160;

class CanvasHeightKeeper : public QObject
{
public:
    // The plot is the parent and deletes the keeper with itself, so nobody needs to hold the
    // pointer.
    CanvasHeightKeeper(QwtPlot *plot, int leastHeightDesignPx)
        : QObject(plot)
        , m_plot(plot)
        , m_leastHeightDesignPx(leastHeightDesignPx)
    {
        plot->installEventFilter(this);
        for (int axis : {QwtPlot::yLeft, QwtPlot::yRight})
            connect(plot->axisWidget(axis), &QwtScaleWidget::scaleDivChanged, this, &CanvasHeightKeeper::update);
        update();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutRequest:
            update();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void update()
    {
        const int height = qMax(ReadablePlot::minimumCanvasHeight(m_plot), ZanGui::Scaler(m_plot).px(m_leastHeightDesignPx));
        // A new minimum can bring a LayoutRequest back to the filter; once the value holds, the
        // exchange ends here.
        if (m_plot->canvas()->minimumHeight() != height)
            m_plot->canvas()->setMinimumHeight(height);
        const int width = ZanGui::Scaler(m_plot).px(MinimumCanvasWidth);
        if (m_plot->canvas()->minimumWidth() != width)
            m_plot->canvas()->setMinimumWidth(width);
    }

    QwtPlot *m_plot;
    int m_leastHeightDesignPx;
};

} // namespace

namespace ReadablePlot {

int minimumCanvasHeight(const QwtPlot *plot)
{
    int height = 0;
    for (int axis : {QwtPlot::yLeft, QwtPlot::yRight}) {
        if (!plot->axisEnabled(axis))
            continue;
        const QwtScaleWidget *scale = plot->axisWidget(axis);
        const QFont font = scale->font();
        const int labels = plot->axisScaleDiv(axis).ticks(QwtScaleDiv::MajorTick).count();
        const double labelHeight = scale->scaleDraw()->maxLabelHeight(font);
        // Gaps count, not labels: six labels 14 pixels high need 1.5 * 14 * 5 = 105 pixels, while
        // a single label has no neighbour to keep clear of.
        if (labels > 1)
            height = qMax(height, int(std::ceil(LabelPitch * labelHeight * (labels - 1))));
        // The title runs along the axis, which is as tall as the canvas and its border distances.
        const QwtText title = scale->title();
        if (!title.isEmpty()) {
            const QFont titleFont = title.testPaintAttribute(QwtText::PaintUsingTextFont) ? title.font() : font;
            const int dist = scale->startBorderDist() + scale->endBorderDist();
            // A title 200 pixels long with border distances of 8 and 8 and a spacing of 2 needs
            // 200 - 16 + 4 = 188 pixels of canvas.
            height = qMax(height, int(std::ceil(title.textSize(titleFont).width())) - dist + 2 * scale->spacing());
        }
    }
    return height;
}

void keepCanvasReadable(QwtPlot *plot, int leastHeightDesignPx) { new CanvasHeightKeeper(plot, leastHeightDesignPx); }

} // namespace ReadablePlot

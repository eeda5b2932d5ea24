/*
 * Gives stacked plots equal axis widths on the left and on the right. A helper object hangs on the
 * first plot and holds guarded pointers to them all. It aligns once when built; after that, scale
 * changes and polish, font or style events queue a deferred pass through a zero timer. Each pass
 * measures the unpadded widths of one side and pads the narrower scales up to the widest through
 * their minimum extent.
 */
#include "app/designer/widgets/alignedplots.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <qwt_plot.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int SideAxes[] = {QwtPlot::yLeft, QwtPlot::yRight};

class Aligner : public QObject
{
public:
    // The first plot becomes the owner, so the list must not be empty; keepAligned() checks that.
    explicit Aligner(const QList<QwtPlot *> &plots) : QObject(plots.first())
    {
        for (QwtPlot *plot : plots) {
            m_plots.append(plot);
            if (!plot->axisEnabled(QwtPlot::yRight)) {
                // An empty right axis: no backbone, ticks or labels, only its width.
                plot->enableAxis(QwtPlot::yRight, true);
                // A fixed division also turns autoscaling off for this axis, so its width does not
                // vary with data.
                plot->setAxisScaleDiv(QwtPlot::yRight, QwtScaleDiv(0.0, 1.0));
                QwtScaleDraw *draw = plot->axisScaleDraw(QwtPlot::yRight);
                for (auto component : {QwtAbstractScaleDraw::Backbone, QwtAbstractScaleDraw::Ticks,
                                       QwtAbstractScaleDraw::Labels})
                    draw->enableComponent(component, false);
            }
            plot->installEventFilter(this);
            for (int axis : SideAxes)
                connect(plot->axisWidget(axis), &QwtScaleWidget::scaleDivChanged, this, &Aligner::schedule);
        }
        align();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter runs before the plot handles the event itself, so the pass is queued, not run
        // here.
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            schedule();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void schedule()
    {
        if (m_scheduled)
            return;
        // Requests arriving before the timer fires collapse into one pass. The flag is cleared
        // before align(), so a change raised during the pass queues another.
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_scheduled = false;
            align();
        });
    }

    // Each side's axes as wide as the widest: the difference added to the scale's least extent.
    void align()
    {
        // Plots deleted meanwhile are null and left out; k then indexes plots and widths alike.
        QList<QwtPlot *> plots;
        for (const QPointer<QwtPlot> &plot : qAsConst(m_plots))
            if (plot)
                plots.append(plot);
        for (int axis : SideAxes) {
            QList<int> widths;
            for (QwtPlot *plot : qAsConst(plots)) {
                QwtScaleWidget *scale = plot->axisWidget(axis);
                // The padding of the previous pass must go first, or it would be measured too and
                // the axes could never shrink.
                scale->scaleDraw()->setMinimumExtent(0);
                widths.append(scale->dimForLength(QWIDGETSIZE_MAX, scale->font()));
            }
            const int widest = widths.isEmpty() ? 0 : *std::max_element(widths.cbegin(), widths.cend());
            for (int k = 0; k < plots.size(); ++k) {
                QwtScaleWidget *scale = plots.at(k)->axisWidget(axis);
                // With widths 40 and 55 and an extent of 30 in the narrower scale, its minimum
                // becomes 30 + 55 - 40 = 45, which makes it 55 wide.
                const double extent = std::ceil(scale->scaleDraw()->extent(scale->font()));
                scale->scaleDraw()->setMinimumExtent(extent + widest - widths.at(k));
                plots.at(k)->updateLayout();
            }
        }
        // The plots' minimum sizes changed with their axes: the column and the window lay out anew.
        for (QwtPlot *plot : qAsConst(plots))
            plot->updateGeometry();
    }

    QList<QPointer<QwtPlot>> m_plots;
    bool m_scheduled = false;
};

} // namespace

namespace AlignedPlots {

void keepAligned(const QList<QwtPlot *> &plots)
{
    if (!plots.isEmpty())
        new Aligner(plots);
}

} // namespace AlignedPlots

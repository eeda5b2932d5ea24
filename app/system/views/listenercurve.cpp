#include "app/system/views/listenercurve.h"

#include "app/logging.h"
#include "app/system/kit/plotutilities.h"
#include "app/system/views/legendbatch.h"
#include "app/system/views/spectrumcurvehost.h"

#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerposition.h"
#include "qel/simulation/simulation.h"
#include "zangui/plot/curveplot.h"
#include "zangui/style/globalstyleparams.h"

#include <QTimer>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

namespace {

// One replot for all the curves that changed in one pass of the event loop: a replot walks every curve,
// and a scenario's reload or a simulation's results change them all at once (20,000 positions took a
// minute to open).
void replotSoon(QwtPlot *plot)
{
    static const char Pending[] = "listenerCurveReplotPending";
    if (!plot || plot->property(Pending).toBool())
        return;
    plot->setProperty(Pending, true);
    QTimer::singleShot(0, plot, [plot] {
        plot->setProperty(Pending, false);
        plot->replot();
    });
}

} // namespace

ListenerCurve::ListenerCurve(std::unique_ptr<QwtPlotCurve> curve, Qel::ListenerObject *listener,
                             SpectrumCurveHost *host)
    : AbstractSpectrumCurveUpdater(listener, host)
    , curve(std::move(curve))
{
    // Named at once: a curve enters the legend with its title, and so in the order the curves came.
    setLook();
    if (Qel::Simulation *simulation = host->simulation()) {
        connect(simulation, &Qel::Simulation::inputSignalChanged, this, &ListenerCurve::update);
        connect(simulation, &Qel::AudioSystemStatus::audioSystemChanged, this, &ListenerCurve::update);
    }
    connect(listener, &Qel::ListenerObject::somethingChangedOnMember, this, [this](const QString &member) {
        qCDebug(lcApp) << "stom:" << member;
        if (member != QLatin1String("name") && member != QLatin1String("colour"))
            update();
    });
}

ListenerCurve::~ListenerCurve()
{
    // The watcher goes before the computation is cancelled: a cancel it still heard would be an event
    // posted only to be taken back, and taking one back scans the whole queue (thousands of curves going
    // at once, with the queue full of the reset's deletions, made that quadratic).
    if (watcher) {
        QFuture<QVector<QPointF>> computation = watcher->future();
        watcher->disconnect(this);
        delete watcher;
        watcher = nullptr;
        computation.cancel();
    }
    LegendBatch::forget(curve.get());
    endLife();
}

QVector<QPointF> ListenerCurve::currentData() const
{
    return data;
}

QPen ListenerCurve::strongPen() const
{
    const QColor colour = listener ? listener->colour() : QColor();
    return QPen(QBrush(colour, Qt::SolidPattern), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void ListenerCurve::setHighlight(bool highlight)
{
    curve->setPen(highlight ? strongPen() : ZanGui::GlobalStyleParams::weakenPen(strongPen()));
}

// Inside a legend batch (the schedule starts its curves in one) the legend hears of it with the others.
void ListenerCurve::setLook()
{
    {
        const LegendBatch::Quiet quiet(curve->plot());
        curve->setPen(ZanGui::GlobalStyleParams::weakenPen(strongPen()));
        curve->setTitle(name());
    }
    LegendBatch::note(curve.get());
}

QFutureWatcher<QVector<QPointF>> *ListenerCurve::futureWatcher() const
{
    if (!watcher) {
        auto *self = const_cast<ListenerCurve *>(this);
        watcher = new QFutureWatcher<QVector<QPointF>>(self);
        connect(watcher, &QFutureWatcherBase::finished, self, &ListenerCurve::onComputationFinished);
    }
    return watcher;
}

bool ListenerCurve::belongsToItem(const QwtPlotItem *item) const
{
    return item == curve.get();
}

void ListenerCurve::cancelComputation()
{
    // A finished computation has nothing to stop; cancelling it would only post its watcher an event.
    if (watcher && !watcher->future().isFinished())
        watcher->cancel();
}

bool ListenerCurve::isBandSpectrum() const
{
    return host->bandType().has_value();
}

Zan::Din::BandType ListenerCurve::bandType() const
{
    return host->bandType().value_or(Zan::Din::BandType(0));
}

void ListenerCurve::actuallyUpdate()
{
    if (!listener) {
        qCDebug(lcApp) << "Listener object is deleted. We (" << this << ") should be deleted soon.";
        return;
    }
    Qel::Simulation *simulation = host->simulation();
    if (!simulation)
        return;
    setLook();
    QFuture<QVector<QPointF>> future;
    if (const auto *position = qobject_cast<const Qel::ListenerPosition *>(listener.data())) {
        future = isBandSpectrum()
            ? simulation->computeFrequencyResponseForBands(position->pos(), bandType())
            : simulation->computeFrequencyResponse(position->pos(), ZanGui::CurvePlot::DefaultFrequencyVector);
    } else {
        const Qel::WeightedSamples samples = listener->weightedPositionSamples(1.0);
        future = isBandSpectrum()
            ? simulation->computeAveragedFrequencyResponseForBands(samples, bandType())
            : simulation->computeAveragedFrequencyResponse(samples, ZanGui::CurvePlot::DefaultFrequencyVector);
    }
    futureWatcher()->setFuture(future);
}

void ListenerCurve::onComputationFinished()
{
    const QFuture<QVector<QPointF>> future = watcher->future();
    if (future.isCanceled() || future.resultCount() == 0)
        return;
    data = future.result();
    QVector<QPointF> points = data;
    if (isBandSpectrum())
        points = Kos::Kep::prepareBandSpectrum(bandType(), points);
    curve->setSamples(points);
    replotSoon(curve->plot());
    setState(Finished);
}

void ListenerCurve::setVisible(bool visible)
{
    if (curve->isVisible() == visible)
        return;
    {
        // A hidden curve leaves the legend.
        const LegendBatch::Quiet quiet(curve->plot());
        curve->setVisible(visible);
    }
    LegendBatch::note(curve.get());
    replotSoon(curve->plot());
}

/*
 * Computes level curves along the cuts of listener areas in the background and draws them as
 * gapped curves. The current area picks the mode: with one set, the band curves are filled,
 * otherwise one curve per area from the audience map. refresh() is the hub: it cancels what is
 * running, fits the distance axis, samples the cuts and starts one future per curve, joined in a
 * single watched future. When that finishes, onCrvComputationFinished() normalises the results and
 * hands them to the curves. Changes of array, area, band or activity all lead back to refresh().
 */
#include "app/system/beam/bsdareadistributionplot.h"

#include "app/logging.h"
#include "app/system/beam/areadistributionmath.h"
#include "app/system/beam/areadistributionplotcontrol.h"
#include "app/system/beam/bsdareadistributionplot_p.h"
#include "app/system/kit/audienceinsightofspeakermodel.h"
#include "qel/beam/beamsteeringarray.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/scenario/areageometry.h"
#include "qel/scenario/synchronizer.h"
#include "qel/simulation/beamresponsetasks.h"
#include "qel/store/commonfieldkeys.h"
#include "zan/common/exception.h"
#include "zan/futures/futurehelpers.h"
#include "zan/measurement/din.h"
#include "zangui/plot/axisadjuster.h"
#include "zangui/plot/hideablelegend.h"
#include "zangui/plot/stylableplotpicker.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QLocale>

#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>

#include <algorithm>
#include <cfloat>
#include <vector>

namespace {

// Shows the cursor position in the number format of the user's locale, for instance "12.35 m |
// -3.2 dB" in an English one. The metres are a height when the bottom axis shows z.
class PlotPicker : public ZanGui::StylablePlotPicker
{
public:
    using ZanGui::StylablePlotPicker::StylablePlotPicker;

protected:
    QString pointTrackerText(const QPointF &pos) const override
    {
        return BsdAreaDistributionPlot::tr("%1 m | %2 dB")
            .arg(QLocale().toString(pos.x(), 'f', 2), QLocale().toString(pos.y(), 'f', 1));
    }
};

QPen solidPen(const QBrush &brush, double width)
{
    return QPen(brush, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QColor primaryColour()
{
    return ZanGui::GlobalStyleParams::instance()->primaryCurveColour();
}

// The results of a finished future; none when it was cancelled or its task failed (logged).
QVector<double> resultsOf(const QFuture<double> &future)
{
    // results() would block on an unfinished future, so this is meant for the time after the
    // joined future has finished. An empty result leads to a curve without samples.
    if (future.isCanceled())
        return {};
    try {
        return future.results().toVector();
    } catch (const Zan::Exception &e) {
        qCWarning(lcApp) << "Area distribution curve failed:" << e.message();
        return {};
    }
}

// Puts a NaN point before each sample whose index is listed in gaps, which breaks the line between
// it and its predecessor. With xs 1, 2, 3, a gap at 2, results 70, 67, 64 and ref 70 the points
// are (1, 0), (2, -3), (3, NaN), (3, -6). The shorter of xs and results sets the length, so
// missing results give no points.
QVector<QPointF> gapped(const QVector<double> &xs, const QVector<int> &gaps, const QVector<double> &results, double ref)
{
    QVector<QPointF> samples;
    const int n = std::min(xs.size(), results.size());
    for (int i = 0; i < n; ++i) {
        if (gaps.contains(i))
            samples.append(QPointF(xs[i], qQNaN()));
        samples.append(QPointF(xs[i], results[i] - ref));
    }
    return samples;
}

// Gives one value per coordinate in the same order, so that the gap indices and the results fit
// the same positions. In the projection x runs along the aim and y is the height.
QVector<double> abscissae(const QVector<QVector3D> &coords, const Qel::Projection &plane, bool useHeight)
{
    QVector<double> xs;
    xs.reserve(coords.size());
    for (const QVector3D &p : coords) {
        const QPointF q = plane.project(p);
        xs.append(useHeight ? q.y() : q.x());
    }
    return xs;
}

QVector<double> bandOf(Zan::Din::BandType type, int index)
{
    const std::vector<double> band = Zan::Din::frequencyBandVector(type, index);
    return QVector<double>(band.begin(), band.end());
}

} // namespace

// Each band curve peaks at 0 dB: results of 61, 64 and 58 become -3, 0 and -6. The check for an
// empty vector is needed because max_element would return its end, which must not be dereferenced.
QVector<QPointF> BsdAreaDistributionPlot::DistCrvComputation::gappedVector(int i) const
{
    const QVector<double> results = resultsOf(futures.at(i));
    const double ref = results.isEmpty() ? 0.0 : *std::max_element(results.begin(), results.end());
    return gapped(xs, gapIndices, results, ref);
}

// The reference comes from the caller, as it has to be the same for every area if their curves are
// to be compared.
QVector<QPointF> BsdAreaDistributionPlot::AreaCrvComputation::gappedVector(double ref) const
{
    return gapped(xs, gapIndices, resultsOf(future), ref);
}

// The curve starts without title, pen and samples. updateItem() sets the first two and the
// visibility, onCrvComputationFinished() the samples.
std::unique_ptr<ZanGui::GappedQwtPlotCurve> BsdAreaDistributionPlot::AudienceMap::createItem(Qel::ListenerAreaObject *)
{
    auto curve = std::make_unique<ZanGui::GappedQwtPlotCurve>();
    curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    curve->setLegendAttribute(QwtPlotCurve::LegendShowLine);
    curve->attach(plot);
    return curve;
}

QPen BsdAreaDistributionPlot::AudienceMap::areaPen(const Qel::ListenerAreaObject *area, bool highlighted)
{
    QColor colour = area->colour();
    if (!highlighted)
        colour.setAlphaF(0.8);
    return solidPen(QBrush(colour), highlighted ? 2.0 : 1.0);
}

void BsdAreaDistributionPlot::AudienceMap::updateItem(Qel::ListenerAreaObject *area, ZanGui::GappedQwtPlotCurve *curve)
{
    // The negation of isMultiAreaMode(). A hidden curve keeps its old title and pen, which are
    // brought up to date when the mode returns and refreshAreaCurves() runs.
    if (!plot->m_active || !plot->m_array || plot->m_area) {
        curve->setVisible(false);
        return;
    }
    curve->setTitle(area->get(Qel::CommonField::Name));
    curve->setPen(areaPen(area, false));
    curve->setVisible(true);
}

void BsdAreaDistributionPlot::AudienceMap::onItemChanged(Qel::ListenerAreaObject *area,
                                                         ZanGui::GappedQwtPlotCurve *curve, const QString &key)
{
    // Name and colour only affect the look, so no level is computed again. Another key restarts
    // all curves rather than this one, because they share the distance axis and the reference
    // level; IsComputed is left out. In the one-area mode the connection made in updateArea()
    // handles changes instead.
    if (key == QLatin1String("name") || key == QLatin1String("colour")) {
        updateItem(area, curve);
        replot();
    } else if (key != Qel::ListenerField::IsComputed && plot->isMultiAreaMode()) {
        plot->refresh();
    }
}

BsdAreaDistributionPlot::BsdAreaDistributionPlot(QWidget *parent)
    : ZanGui::CurvePlot(parent, tr("d [m]"), tr("Relative SPL [dB]")),
      m_legend(new ZanGui::HideableLegend(this, true)), m_picker(new PlotPicker(canvas())),
      m_busyAnimation(new ZanGui::ExtendedBusyAnimation(QStringLiteral("://styled-busy.gif"), this)),
      m_splAdjuster(new ZanGui::AxisAdjuster(QwtPlot::yLeft, -100.0, 10.0, 5.0, this)),
      m_audienceMap(std::make_shared<AudienceMap>(this))
{
    m_picker->setTrackerMode(QwtPicker::AlwaysOn);
    // The curves belong to unique pointers. With auto-delete on, the plot would delete attached
    // items too and they would be freed twice.
    setAutoDelete(false);
    // The position in m_bandCurves is the band index used throughout: 0 is broadband, 1 to
    // NOctaveCurves are the octaves. bandPen(), refresh() and bandCurveIndex() rely on it.
    m_bandCurves.push_back(createGappedCurve(bandPen(0, false), tr("broadband")));
    for (int i = 1; i <= NOctaveCurves; ++i)
        m_bandCurves.push_back(createGappedCurve(bandPen(i, false), octaveCurveTitle(i)));
    m_busyAnimation->setExplanation(tr("Updating Curves..."));
    canvas()->setMouseTracking(true);
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &BsdAreaDistributionPlot::onCrvComputationFinished);
    connect(m_splAdjuster, &ZanGui::AxisAdjuster::limitsChanged, this, &BsdAreaDistributionPlot::setAxisLimits);
    // Comes after the connection, so that a limitsChanged() emitted here already reaches the axis.
    m_splAdjuster->setInterval(QwtInterval(-30.0, 5.0));
}

BsdAreaDistributionPlot::~BsdAreaDistributionPlot()
{
    // Running tasks are not waited for: they work on their own copies.
    m_watcher.disconnect(this);
    if (m_area)
        disconnect(m_areaConnection);
    m_areaComputations.clear();
    m_distComputation = {};
    m_bandCurves.clear();
    // The synchronizer that was given this map is a child object and is destroyed only after this
    // body. The map is emptied here, while the plot its curves are attached to is still whole.
    m_audienceMap->clearObjects();
}

// Shown at once although it has no samples yet, so the band curves enter the legend in index order
// when the constructor creates them.
std::unique_ptr<ZanGui::GappedQwtPlotCurve> BsdAreaDistributionPlot::createGappedCurve(const QPen &pen, const QString &title)
{
    auto curve = std::make_unique<ZanGui::GappedQwtPlotCurve>();
    curve->attach(this);
    curve->setPen(pen);
    curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    curve->setLegendAttribute(QwtPlotCurve::LegendShowLine);
    if (!title.isEmpty())
        curve->setTitle(title);
    curve->show();
    return curve;
}

// Octave colours count from 0 while the octave curves count from 1, so curve 1 takes colour 0.
// Highlighting widens broadband from 2 to 3 and an octave from 1 to 2.
QPen BsdAreaDistributionPlot::bandPen(int index, bool highlighted) const
{
    if (index == 0)
        return solidPen(primaryColour(), highlighted ? 3.0 : 2.0);
    const QColor colour = ZanGui::GlobalStyleParams::instance()->getOctaveColour(index - 1, highlighted);
    return highlighted ? solidPen(colour, 2.0) : QPen(colour);
}

// Call it once, and before updateArea(), which uses the control created here. setLoudspeaker() and
// setActive() may come earlier, since refresh() returns as long as there is no model.
void BsdAreaDistributionPlot::init(AudienceInSightOfSpeakerModel *model)
{
    m_audienceModel = model;
    m_plotControl = new AreaDistributionPlotControl(model, canvas());
    connect(m_plotControl, &AreaDistributionPlotControl::areaChanged, this, &BsdAreaDistributionPlot::updateArea);
    connect(m_plotControl, &AreaDistributionPlotControl::bandChanged, this, &BsdAreaDistributionPlot::refresh);
    connect(m_legend, &ZanGui::HideableLegend::hoveredItemChanged, this, &BsdAreaDistributionPlot::swapHighlightCurve);
    // Runs before the map is adopted, so that m_area is settled when the area curves are created
    // and updateItem() sees the right mode.
    updateArea();
    auto *synchronizer = new Qel::Synchronizer(model, this);
    synchronizer->adoptMap(m_audienceMap);
}

std::vector<Zan::LineSegment> BsdAreaDistributionPlot::cutOf(const Qel::ListenerAreaObject *area) const
{
    if (!area || !m_audienceModel)
        return {};
    return Qel::Kep::listenerAreaObjectToLineSegments(area, m_audienceModel->lineOfSight());
}

// Renews only the cached cut of the current area. The curves follow with the next refresh(), so
// call that afterwards.
void BsdAreaDistributionPlot::updateSegments()
{
    m_segments = cutOf(m_area.data());
}

// The cut is renewed first because refresh() samples it. A null array is allowed: the area curves
// are hidden, running work is cancelled and nothing new starts.
void BsdAreaDistributionPlot::setLoudspeaker(std::shared_ptr<const Qel::BeamsteeringArray> array)
{
    m_array = std::move(array);
    updateSegments();
    refreshAreaCurves();
    refresh();
}

// Switching off also goes through refresh(), which cancels the running work and then returns. The
// replot before it shows the changed visibility without waiting for new results.
void BsdAreaDistributionPlot::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    refreshAreaCurves();
    replot();
    refresh();
}

// m_area is a guarded pointer, so it also turns null when the chosen area is destroyed.
bool BsdAreaDistributionPlot::isMultiAreaMode() const
{
    return m_active && m_array && !m_area;
}

ZanGui::GappedQwtPlotCurve *BsdAreaDistributionPlot::areaCurve(const Qel::ListenerAreaObject *area) const
{
    const auto &items = m_audienceMap->items();
    // The map is keyed by non-const pointers. The cast only serves the lookup, the area is not
    // changed.
    const auto it = items.find(const_cast<Qel::ListenerAreaObject *>(area));
    return it == items.end() ? nullptr : it->second.get();
}

ZanGui::StylablePlotPicker *BsdAreaDistributionPlot::picker() const
{
    return m_picker;
}

void BsdAreaDistributionPlot::refreshAreaCurves()
{
    // In the areas' own order, not the map's (by address, so from run to run another): a curve gets its
    // legend entry when it is first shown.
    std::vector<std::pair<Qel::ListenerAreaObject *, ZanGui::GappedQwtPlotCurve *>> curves;
    for (const auto &entry : m_audienceMap->items())
        curves.emplace_back(entry.first, entry.second.get());
    std::sort(curves.begin(), curves.end(), [](const auto &a, const auto &b) { return a.first->myId() < b.first->myId(); });
    for (const auto &[area, curve] : curves)
        m_audienceMap->updateItem(area, curve);
}

// Runs from the start of the first segment to the end of the last, keeping the direction of the
// cut and passing over gaps in between. It is a null line when the area has no cut.
QLineF BsdAreaDistributionPlot::directedAreaProjection() const
{
    if (m_segments.empty() || !m_audienceModel)
        return QLineF();
    const Qel::Projection plane = m_audienceModel->projection();
    return QLineF(plane.project(m_segments.front()).p1(), plane.project(m_segments.back()).p2());
}

// Returns whether the axis shows height instead of distance. refresh() passes this on to
// abscissae(), so that axis and samples use the same coordinate. Without a speaker the axis stays
// as it was.
bool BsdAreaDistributionPlot::updateDistanceScale()
{
    if (!m_audienceModel || !m_audienceModel->hasSpeaker())
        return false;
    std::vector<std::vector<Zan::LineSegment>> cuts;
    if (m_area) {
        cuts.push_back(m_segments);
    } else {
        // All cuts go into one scale because the area curves share the axis. They are computed
        // afresh here, as only the current area's cut is cached.
        for (Qel::ListenerAreaObject *area : m_audienceModel->areas())
            cuts.push_back(cutOf(area));
    }
    const DistanceScale scale = distanceScaleForCuts(cuts, m_audienceModel->projection(), bool(m_area));
    setAxisScale(xBottom, scale.min, scale.max);
    setAxisTitle(xBottom, scale.height ? tr("z [m]") : tr("d [m]"));
    return scale.height;
}

void BsdAreaDistributionPlot::setAxisLimits(double lo, double hi)
{
    setAxisScale(yLeft, lo, hi);
    replot();
}

// Each future is cancelled before its handle is dropped. The emptied lists matter as well:
// onCrvComputationFinished() recognises by them that a cancelled run has no successor.
void BsdAreaDistributionPlot::cancelComputations()
{
    for (QFuture<double> &f : m_distComputation.futures)
        f.cancel();
    m_distComputation = {};
    for (AreaCrvComputation &c : m_areaComputations)
        c.future.cancel();
    m_areaComputations.clear();
    m_watcher.cancel();
}

void BsdAreaDistributionPlot::refresh()
{
    cancelComputations();
    // Placed after the cancelling, so that refresh() also stops the work when the plot is inactive
    // or has lost its array or speaker.
    if (!m_active || !m_array || !m_audienceModel || !m_audienceModel->hasSpeaker())
        return;
    const bool useHeight = updateDistanceScale();
    const Qel::Projection plane = m_audienceModel->projection();
    auto combined = AsyncFuture::combineFutures(AsyncFuture::CombineMode::WaitForAll);
    if (m_area) {
        const CutCoords cut = buildCoordsForSegments(m_segments);
        m_distComputation.xs = abscissae(cut.coords, plane, useHeight);
        m_distComputation.gapIndices = cut.gapIndices;
        // The futures are appended in the order of m_bandCurves, since the results are later
        // assigned by index alone. All of them use the same points and differ only in the band.
        for (int i = 0; i < NBandCurves; ++i) {
            const QVector<double> band = i == 0 ? bandOf(Zan::Din::Broadband, 0)
                                                : bandOf(Zan::Din::Octave, octaveBandIndexForCurve(i));
            const QFuture<double> f = Qel::computeBSAResponseForBand(m_array.get(), cut.coords, band);
            m_distComputation.futures.append(f);
            combined->addFuture(f);
        }
    } else {
        // The band curves would otherwise show the former area until the new results arrive. The
        // area curves need no such step in the other mode, as updateItem() hides them.
        for (const auto &curve : m_bandCurves)
            curve->hide();
        const QVector<double> band = bandOf(m_plotControl->currentBandType(), m_plotControl->currentBandIndex());
        for (Qel::ListenerAreaObject *area : m_audienceModel->areas()) {
            const CutCoords cut = buildCoordsForSegments(cutOf(area));
            AreaCrvComputation c;
            // Held as a guarded pointer, because the area may be destroyed while its levels are
            // being computed.
            c.area = area;
            c.xs = abscissae(cut.coords, plane, useHeight);
            c.gapIndices = cut.gapIndices;
            c.future = Qel::computeBSAResponseForBand(m_array.get(), cut.coords, band);
            combined->addFuture(c.future);
            m_areaComputations.append(c);
        }
    }
    m_busyAnimation->setBusy(true);
    // Watching the joined future gives one finished signal for the whole set, so the curves are
    // replaced together and the shared maximum can be formed.
    m_watcher.setFuture(combined->future());
}

void BsdAreaDistributionPlot::onCrvComputationFinished()
{
    m_busyAnimation->setBusy(false);
    // Cancelled with nothing started since: there are no results to draw, and the curves are left
    // as they are.
    if (m_watcher.isCanceled() && m_distComputation.futures.isEmpty() && m_areaComputations.isEmpty())
        return;
    if (!m_distComputation.futures.isEmpty()) {
        for (int i = 0; i < NBandCurves; ++i) {
            m_bandCurves[std::size_t(i)]->setGappedSamples(m_distComputation.gappedVector(i));
            m_bandCurves[std::size_t(i)]->show();
        }
    } else {
        for (const auto &curve : m_bandCurves)
            curve->hide();
    }
    if (!m_areaComputations.isEmpty()) {
        // The loudest point of all areas becomes 0 dB. With maxima of 84 and 78 the first curve
        // peaks at 0 and the second at -6. If there are no results at all the start value remains,
        // but then there is no sample to subtract it from.
        double maxLevel = -DBL_MAX;
        for (const AreaCrvComputation &c : qAsConst(m_areaComputations))
            for (double v : resultsOf(c.future))
                maxLevel = std::max(maxLevel, v);
        for (const AreaCrvComputation &c : qAsConst(m_areaComputations)) {
            // An area that was destroyed or is no longer in the map has no curve, so its results
            // are not drawn.
            if (ZanGui::GappedQwtPlotCurve *curve = c.area ? areaCurve(c.area.data()) : nullptr)
                curve->setGappedSamples(c.gappedVector(maxLevel));
        }
    }
    replot();
}

void BsdAreaDistributionPlot::updateArea()
{
    // Without this the former area would go on triggering refreshes. If it has been destroyed,
    // m_area is null and Qt has already dropped the connection.
    if (m_area)
        disconnect(m_areaConnection);
    m_area = m_plotControl->currentArea();
    if (m_area) {
        m_areaConnection = connect(m_area.data(), &Qel::AbstractPersistentObject::somethingChanged, this,
                                   [this](const QString &key) {
                                       // Only keys that affect the geometry move the cut. A new
                                       // name or colour does not start a computation.
                                       if (!m_area || !Qel::ListenerAreaObject::affectsGeometry(key))
                                           return;
                                       updateSegments();
                                       refresh();
                                   });
    }
    // The cut has to be renewed before refresh(), which samples it. refreshAreaCurves() then shows
    // or hides the area curves, as choosing or clearing an area switches the mode.
    updateSegments();
    refresh();
    refreshAreaCurves();
    replot();
}

// Gives -1 for an item that is not a band curve, which swapHighlightCurve() takes as the sign to
// search the area curves.
int BsdAreaDistributionPlot::bandCurveIndex(const QwtPlotItem *item) const
{
    for (std::size_t i = 0; i < m_bandCurves.size(); ++i)
        if (m_bandCurves[i].get() == item)
            return int(i);
    return -1;
}

void BsdAreaDistributionPlot::swapHighlightCurve(QwtPlotItem *hovered, QwtPlotItem *previous)
{
    // The item is only compared by address and never dereferenced, so a pointer that matches no
    // curve changes nothing. Null stands for no item.
    const auto restyle = [this](QwtPlotItem *item, bool highlighted) {
        if (!item)
            return;
        const int band = bandCurveIndex(item);
        if (band >= 0) {
            m_bandCurves[std::size_t(band)]->setPen(bandPen(band, highlighted));
            return;
        }
        for (const auto &entry : m_audienceMap->items())
            if (entry.second.get() == item)
                entry.second->setPen(AudienceMap::areaPen(entry.first, highlighted));
    };
    // The previous item is reset first, so that an item passed as both ends up highlighted.
    restyle(previous, false);
    restyle(hovered, true);
    replot();
}

QColor BsdAreaDistributionPlot::fontColor() const
{
    return m_legend->textPen().color();
}

// Legend and tracker text share one colour. It is not stored in the plot: fontColor() reads it
// back from the legend, so both have to be set together.
void BsdAreaDistributionPlot::setFontColor(const QColor &colour)
{
    m_legend->setTextPen(QPen(colour));
    m_picker->setTrackerTextColor(colour);
}

QBrush BsdAreaDistributionPlot::fontBackground() const
{
    return m_legend->backgroundBrush();
}

// Like the font colour, kept in step between legend and tracker and read back from the legend.
void BsdAreaDistributionPlot::setFontBackground(const QBrush &brush)
{
    m_legend->setBackgroundBrush(brush);
    m_picker->setTrackerBackground(brush);
}

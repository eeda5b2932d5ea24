/*
 * Draws the vertical plane through a loudspeaker's aim line, with distance along the line on the x
 * axis and height on the y axis. updatePerspective sets m_planeLine and the two extents; the area
 * cuts, the coordinate transforms and the level map read them, so it has to run before those are
 * refreshed. updateSpec starts the level computation in the background, and m_watcher brings the
 * result to onMatrixWatcherFinished, which shapes it with the m_nColumns stored at the start. A
 * synchroniser tied to the area model works on the map that holds one pair of curves per listener
 * area.
 */
#include "app/system/beam/beamsteeringsideview.h"

#include "app/logging.h"
#include "app/system/beam/beammapgrid.h"
#include "app/system/beam/beamsteeringareamodel.h"
#include "app/system/beam/beamsteeringsideview_p.h"
#include "app/system/beam/beamsteeringsideviewplotcontrol.h"
#include "app/system/kit/mappingprogressindicator.h"
#include "app/system/views/mappingdata.h"
#include "app/system/views/speakersideplotitem.h"
#include "qel/beam/beamsteeringarray.h"
#include "qel/scenario/areageometry.h"
#include "qel/scenario/componentprojection.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/synchronizer.h"
#include "qel/scenario/systemplacement.h"
#include "qel/simulation/beamresponsetasks.h"
#include "qel/store/commonfieldkeys.h"
#include "zan/common/exception.h"
#include "zan/common/vector3d.h"
#include "zan/measurement/affinetransformation.h"
#include "zangui/plot/axisadjuster.h"
#include "zangui/style/globalstyleparams.h"

#include <QCoreApplication>
#include <QVector2D>

#include <qwt_color_map.h>
#include <qwt_curve_fitter.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_spectrogram.h>
#include <qwt_scale_widget.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double FarM = 5000.0;

// s counts in lengths of the line, not in metres, and may be negative or above 1: on a line from
// (0, 0) to (1, 0), -5000 gives (-5000, 0).
QPointF along(const QLineF &line, double s)
{
    return line.p1() + s * (line.p2() - line.p1());
}

// Pens of a cut by role: Sound (and anything unknown) loud, Silence dashed, Ignore faded.
std::pair<QPen, QPen> cutPens(Qel::Mom::AreaType type, const QColor &active, const QColor &border, QColor colour)
{
    auto pen = [](const QColor &c, double width, Qt::PenStyle style) {
        return QPen(QBrush(c), width, style, Qt::RoundCap, Qt::BevelJoin);
    };
    switch (type) {
    case Qel::Mom::Silence:
        return {pen(border, 5, Qt::SolidLine), pen(colour, 3, Qt::DashLine)};
    case Qel::Mom::Ignore: {
        // The border's own alpha is scaled, so 0.5 becomes 0.15, while the area's colour gets a
        // fixed 0.4 whatever it had.
        QColor faded = border;
        faded.setAlphaF(border.alphaF() * 0.3);
        colour.setAlphaF(0.4);
        return {pen(faded, 5, Qt::SolidLine), pen(colour, 3, Qt::SolidLine)};
    }
    default:
        return {pen(active, 7, Qt::SolidLine), pen(colour, 3, Qt::SolidLine)};
    }
}

} // namespace

std::unique_ptr<AreaCut> BeamsteeringSideView::AudienceMap::createItem(Qel::ListenerAreaObject *)
{
    // Both curves later get the same samples: first is the wide outline, and second, one z step
    // higher, is the narrow coloured line drawn on top of it. They stay empty until updateItem
    // fills them.
    auto cut = std::make_unique<AreaCut>();
    cut->first.setRenderHint(QwtPlotItem::RenderAntialiased);
    cut->first.setZ(40);
    cut->second.setRenderHint(QwtPlotItem::RenderAntialiased);
    cut->second.setZ(41);
    cut->first.attach(view);
    cut->second.attach(view);
    return cut;
}

// Intersects the area's outline with the aim line, takes the crossings in pairs as entry and exit,
// and samples the area's height between them. The line is lengthened both ways, so an area behind
// the loudspeaker is cut too and lands at negative distances.
void BeamsteeringSideView::AudienceMap::updateItem(Qel::ListenerAreaObject *area, AreaCut *cut)
{
    const QLineF aim = view->m_planeLine;
    const QPointF dir = aim.p2() - aim.p1();
    const QLineF line(along(aim, -FarM), along(aim, FarM));
    QVector<QPointF> points = Qel::Kep::lineIntersectionsWithPolyline(line, area->xyPolygon());
    if (points.size() < 2) {
        cut->first.hide();
        cut->second.hide();
        return;
    }
    // With the points in order along the line, index 1 is right for a double at either end: A, A,
    // B and A, B, B both become A, B.
    if (points.size() == 3) // a crossing at a vertex counted twice
        points.removeAt(1);
    // An odd count cannot be split into entry and exit pairs, so the cut is hidden instead of
    // being joined across a gap.
    if (points.size() % 2 != 0) {
        cut->first.hide();
        cut->second.hide();
        qCWarning(lcApp) << "Listener Area" << area->get(Qel::CommonField::Name) << "has" << points.size()
                         << "intersecs :" << points << "NOT IMPLEMENTED";
        return;
    }
    if (!view->m_areaModel)
        return;
    const Qel::Mom::AreaType type = view->m_areaModel->areaTypeForObject(area);
    cut->first.show();
    cut->second.show();
    const bool straight = area->hasStraightEdges();
    QVector<QPointF> samples;
    for (int i = 0; i + 1 < points.size(); i += 2) {
        QVector<QPointF> chord{points[i], points[i + 1]};
        if (!straight) {
            // About two samples per metre, so that the height follows a curved area: a 10 m chord
            // gets 20 points. The minimum of 2 keeps both ends and prevents a division by zero in
            // k / (n - 1).
            int n = int(std::ceil(2.0 * QLineF(points[i], points[i + 1]).length()));
            n = n < 3 ? 2 : n;
            chord.clear();
            for (int k = 0; k < n; ++k)
                chord << points[i] + (points[i + 1] - points[i]) * (double(k) / (n - 1));
        }
        // A NaN point precedes each chord to mark a gap; without it the exit of one chord would be
        // joined to the entry of the next.
        samples << QPointF(qQNaN(), qQNaN());
        for (const QPointF &q : chord) {
            const QPointF rel = q - aim.p1();
            // The dot product supplies only the sign and hypot the distance. With the aim from (0,
            // 0) towards (1, 0), a crossing at (-3, 0) gives side -3 and is drawn at x = -3.
            const double side = QPointF::dotProduct(dir, rel);
            const double sign = side > 0 ? 1.0 : (side < 0 ? -1.0 : 0.0);
            samples << QPointF(sign * std::hypot(rel.x(), rel.y()), area->zAtPoint(q));
        }
    }
    if (!straight) {
        for (ZanGui::GappedQwtPlotCurve *curve : {&cut->first, &cut->second}) {
            // Each curve needs a fitter of its own, because a QwtPlotCurve owns its fitter and
            // deletes it.
            curve->setCurveFitter(new QwtSplineCurveFitter);
            curve->setCurveAttribute(QwtPlotCurve::Fitted);
        }
    }
    const auto pens = cutPens(type, view->m_activeBorderColor, view->m_borderColor, area->colour());
    cut->first.setGappedSamples(samples);
    cut->second.setGappedSamples(samples);
    cut->first.setPen(pens.first);
    cut->second.setPen(pens.second);
}

BeamsteeringSideView::BeamsteeringSideView(QWidget *parent)
    : PlanPlot(parent), m_plotControl(new BeamsteeringSideViewPlotControl(canvas())),
      m_splAdjuster(new ZanGui::AxisAdjuster(QwtPlot::yRight, -300.0, 100.0, 5.0, this)),
      m_audienceMap(std::make_shared<AudienceMap>(this)),
      m_mappingData(new MappingData), m_spectrogram(std::make_unique<QwtPlotSpectrogram>())
{
    setFollowsCanvas();
    setAxisTitle(xBottom, tr("d [m]"));
    setAxisTitle(yLeft, tr("z [m]"));
    m_spectrogram->setColorMap(ZanGui::GlobalStyleParams::instance()->buildMappingColorMap());
    // The spectrogram takes ownership of the data here. m_mappingData remains a plain pointer for
    // setting intervals and values, and must not be deleted separately.
    m_spectrogram->setData(m_mappingData);
    m_mappingData->setResampleMode(QwtMatrixRasterData::BilinearInterpolation);
    m_spectrogram->attach(this);
    initColorBar();
    auto *progress = new MappingProgressIndicator(canvas());
    progress->addWatcher(&m_watcher);
    connect(&m_watcher, &QFutureWatcher<double>::finished, this, &BeamsteeringSideView::onMatrixWatcherFinished);
    connect(m_plotControl, &BeamsteeringSideViewPlotControl::bandSelectionChanged, this, &BeamsteeringSideView::updateSpec);
    connect(m_splAdjuster, &ZanGui::AxisAdjuster::limitsChanged, this, &BeamsteeringSideView::setSplLimits);
}

BeamsteeringSideView::~BeamsteeringSideView()
{
    // Disconnected first, so that a computation finishing during teardown cannot call a slot of a
    // view that is being destroyed.
    m_watcher.disconnect(this);
    m_spectrogram->detach();
    m_virtAreaCurves.clear();
    // The map is shared with the synchroniser, a child object that is deleted only after this
    // body. Clearing it here removes the curves while the plot they are attached to still exists.
    m_audienceMap->clearObjects();
}

// Meant to be called once per view, as each call adds another synchroniser and another connection.
// A data change refreshes all cuts, whichever row it concerns.
void BeamsteeringSideView::init(BeamsteeringAreaModel *model)
{
    m_areaModel = model;
    auto *synchronizer = new Qel::Synchronizer(model, this);
    synchronizer->adoptMap(m_audienceMap);
    connect(model, &QAbstractItemModel::dataChanged, this, [this] {
        refreshAllCuts();
        replot();
    });
}

const Qel::LoudspeakerSystemObject *BeamsteeringSideView::liveLoudspeaker() const
{
    return m_loudspeaker.data();
}

void BeamsteeringSideView::refreshAllCuts()
{
    for (const auto &entry : m_audienceMap->items())
        m_audienceMap->updateItem(entry.first, entry.second.get());
}

// The order matters: updatePerspective sets the plane that the cuts and the speaker item are
// placed in, and the extents that updateSpec computes over. Passing the same system and array
// again returns at once and rereads nothing.
void BeamsteeringSideView::setLoudspeaker(const Qel::LoudspeakerSystemObject *system,
                                          std::shared_ptr<Qel::BeamsteeringArray> array)
{
    if (system == liveLoudspeaker() && array == m_array)
        return;
    m_loudspeaker = system;
    m_array = std::move(array);
    m_speakerItem.reset();
    if (system) {
        m_speakerItem = std::make_unique<SpeakerSidePlotItem>(system);
        m_speakerItem->setAimLinesVisible(false);
        m_speakerItem->attach(this);
    }
    updatePerspective();
    refreshAllCuts();
    replot();
    updateSpeakerPlotItem();
    updateSpec();
    replot();
}

// Projects the segments onto the plane line of the moment, and setLoudspeaker does not project
// them again, so the segments belong after the loudspeaker. The curves have to exist before
// updatePerspective, which reads their bounding rectangles to enlarge the view.
void BeamsteeringSideView::setVirtAreas(const std::vector<Zan::LineSegment> &segments)
{
    m_virtAreaCurves.clear();
    for (const Zan::LineSegment &s : segments) {
        auto curve = std::make_unique<QwtPlotCurve>();
        const auto widen = [](const Zan::Point &p) { return QVector3D(float(p.x), float(p.y), float(p.z)); };
        curve->setSamples(QVector<QPointF>{transformFrom3D(widen(s.start)), transformFrom3D(widen(s.end))});
        curve->setStyle(QwtPlotCurve::Lines);
        curve->attach(this);
        m_virtAreaCurves.push_back(std::move(curve));
    }
    updateVirtAreaPen();
    updatePerspective();
    replot();
}

// Without a loudspeaker a default plane of 30 by 10 m along the x axis is used. Otherwise the
// extents cover the areas ahead, the loudspeaker and the virtual areas, each with some margin.
void BeamsteeringSideView::updatePerspective()
{
    const Qel::LoudspeakerSystemObject *system = liveLoudspeaker();
    if (!system) {
        m_planeLine = QLineF(QPointF(0, 0), QPointF(1, 0));
        m_dExtent = 30.0;
        m_zExtent = 10.0;
        return;
    }
    m_planeLine = system->aimLine(1.0);
    // Only the half line in front of the loudspeaker counts here, unlike in updateItem, so areas
    // behind it do not enlarge the view.
    const QLineF ahead(m_planeLine.p1(), along(m_planeLine, FarM));
    const QVector<Qel::ListenerAreaObject *> areas = m_areaModel ? m_areaModel->allAreas() : QVector<Qel::ListenerAreaObject *>();
    const std::optional<QPointF> far = Qel::Kep::farthestIntersectionPoint(ahead, areas);
    const double systemTop = Qel::Kep::highestZSpeaker(system);
    const double areasTop = Qel::Kep::highestZAreaIntersection(ahead, areas);
    double vTop = 0.0, lengthCandidate = 1.0;
    if (!m_virtAreaCurves.empty()) {
        double vFar = 0.0;
        for (const auto &curve : m_virtAreaCurves) {
            const QRectF r = curve->boundingRect();
            vTop = std::max(vTop, r.y() + r.height());
            vFar = std::max(vFar, r.x() + r.width());
        }
        lengthCandidate = vFar + 1.0;
    }
    // The margin of 1 m applies to areas and loudspeaker but not to vTop: tops of 4 and 6 with
    // vTop 6.5 give 7. Along the line, an intersection at 20 m asks for 22 and a virtual area
    // ending at 25 m asks for 26, so 26 wins.
    m_zExtent = std::max(vTop, std::max(areasTop, systemTop) + 1.0);
    if (far)
        m_dExtent = QLineF(m_planeLine.p1(), *far).length() + 2.0;
    m_dExtent = std::max(lengthCandidate, m_dExtent);
    fitDefaultView();
}

// Cancels the running computation and starts one for the current array, extents and band. It
// returns without waiting, and the old map stays visible until the new values arrive.
void BeamsteeringSideView::updateSpec()
{
    m_watcher.cancel();
    // Lets pending notifications of the cancelled run be delivered before a new future is set.
    // Other handlers may run here as well, so m_array and the extents are read only afterwards.
    QCoreApplication::processEvents();
    if (!m_array) // a band chosen before the first array starts nothing
        return;
    // The map starts 1 m behind the origin of the plane line: an extent of 22 covers -1 to 21.
    m_mappingData->setInterval(Qt::XAxis, QwtInterval(-1.0, m_dExtent - 1.0));
    m_mappingData->setInterval(Qt::YAxis, QwtInterval(0.0, m_zExtent));
    const BeamMapGrid grid = beamMapGrid(m_dExtent, m_zExtent);
    // Kept for the finished slot, because the results arrive as a flat list that does not tell its
    // row length.
    m_nColumns = grid.nColumns;
    const std::vector<double> band =
        Zan::Din::frequencyBandVector(m_plotControl->currentBandType(), m_plotControl->currentBandIndex());
    const QFuture<double> future = Qel::computeBSAResponseForBand(
        m_array.get(), beamMapPoints(m_planeLine, m_dExtent, m_zExtent, grid), QVector<double>(band.begin(), band.end()));
    if (future != m_watcher.future())
        m_watcher.setFuture(future);
}

void BeamsteeringSideView::onMatrixWatcherFinished()
{
    const QFuture<double> future = m_watcher.future();
    // QFutureWatcher emits finished for a cancelled future too, whose results may be incomplete.
    if (future.isCanceled())
        return;
    QVector<double> values;
    try {
        // results() rethrows an exception stored by the computation, which is why it is called
        // inside the try block.
        values = future.results().toVector();
    } catch (const Zan::Exception &e) {
        qCWarning(lcApp) << "Beam-steering side view map failed:" << e.message();
        return;
    }
    // The list must divide into whole rows: 600 values in 40 columns make 15 rows, while 610 are
    // refused and the previous map stays.
    if (m_nColumns <= 0 || values.isEmpty() || values.size() % m_nColumns != 0)
        return;
    m_mappingData->setValueMatrix(values, m_nColumns);
    replot();
}

void BeamsteeringSideView::initColorBar()
{
    axisWidget(yRight)->setColorBarEnabled(true);
    setAxisTitle(yRight, tr("Relative SPL [dB]"));
    enableAxis(yRight);
    updateColorBar();
}

void BeamsteeringSideView::updateColorBar()
{
    // The scale widget takes ownership of its colour map, so it gets a new one instead of sharing
    // the spectrogram's. The colour bar, the axis, the adjuster and the map's z interval must all
    // receive the same limits, or the colours would no longer match the scale.
    axisWidget(yRight)->setColorMap(m_splLimits, ZanGui::GlobalStyleParams::instance()->buildMappingColorMap());
    setAxisScale(yRight, m_splLimits.minValue(), m_splLimits.maxValue());
    m_splAdjuster->setInterval(m_splLimits);
    m_mappingData->setInterval(Qt::ZAxis, m_splLimits);
}

void BeamsteeringSideView::setSplLimits(double lo, double hi)
{
    if (!(hi - lo >= MinSplSpanDb)) // also refuses NaN; a reversed or collapsed scale draws nothing sensible
        return;
    m_splLimits = QwtInterval(lo, hi);
    updateColorBar();
    replot();
}

void BeamsteeringSideView::updateVirtAreaPen()
{
    for (const auto &curve : m_virtAreaCurves)
        curve->setPen(QPen(QBrush(m_virtAreaColor, Qt::SolidPattern), 3.0, Qt::DashLine, Qt::RoundCap, Qt::BevelJoin));
}

// Relies on m_planeLine belonging to the current system, for the position as well as for the
// projection.
void BeamsteeringSideView::updateSpeakerPlotItem()
{
    const Qel::LoudspeakerSystemObject *system = liveLoudspeaker();
    if (!m_speakerItem || !system)
        return;
    m_speakerItem->show();
    m_speakerItem->setPosition(transformFrom3D(Zan::toVector3D(system->pos())));
    const double phi = system->dirPhi_deg() * M_PI / 180.0;
    m_speakerItem->setProjection(
        Qel::Kep::rotateProjection(projection(), Zan::AffineTransformation(0.0, phi, 0.0, Zan::Point(), false)));
    m_speakerItem->updateItems();
}

// Rounding up keeps the far end in view: an extent of 22.3 gives a plane 23 m wide that ends at
// 22.5, past the map's end at 21.3.
void BeamsteeringSideView::fitDefaultView()
{
    const QSize size = canvasSizePx();
    // Before the first layout there is nothing to fit to; the first resize fits.
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // The plane from half a metre behind its start, whole metres long and high, with z = 0 at the bottom.
    const QRectF plane(-0.5, 0.0, std::ceil(m_dExtent - 1.0) + 1.0, std::ceil(m_zExtent));
    setFittedScale(fitFromCorner(plane, size));
    adaptScalesToSize();
}

// Drops the offset sideways from the plane: with the line from (2, 0) to (3, 0), the point (5, 4,
// 1.5) becomes (3, 1.5). The x value is in metres only while m_planeLine is 1 m long.
QPointF BeamsteeringSideView::transformFrom3D(const QVector3D &v) const
{
    const QVector2D rel(v.x() - float(m_planeLine.p1().x()), v.y() - float(m_planeLine.p1().y()));
    const QVector2D dir(float(m_planeLine.dx()), float(m_planeLine.dy()));
    return QPointF(QVector2D::dotProduct(rel, dir), v.z());
}

// Reverses transformFrom3D for points in the plane; (3, 1.5) from the example there returns as (5,
// 0, 1.5), without the sideways 4.
QVector3D BeamsteeringSideView::transformTo3D(const QPointF &p) const
{
    const float d = float(p.x());
    return QVector3D(float(m_planeLine.p1().x()) + d * float(m_planeLine.dx()),
                     float(m_planeLine.p1().y()) + d * float(m_planeLine.dy()), float(p.y()));
}

// Holds directions only, not the start of the plane line, so a user of it must set the position
// separately, as updateSpeakerPlotItem does.
Qel::Projection BeamsteeringSideView::projection() const
{
    return Qel::Projection(QVector3D(float(m_planeLine.dx()), float(m_planeLine.dy()), 0.0f), QVector3D(0, 0, 1));
}

std::pair<const QwtPlotCurve *, const QwtPlotCurve *> BeamsteeringSideView::areaCut(const Qel::ListenerAreaObject *area) const
{
    // The cast only matches the map's key type; the lookup does not change the area. The returned
    // curves still belong to the map and go when their entry does.
    const auto it = m_audienceMap->items().find(const_cast<Qel::ListenerAreaObject *>(area));
    if (it == m_audienceMap->items().end())
        return {nullptr, nullptr};
    return {&it->second->first, &it->second->second};
}

int BeamsteeringSideView::nAreaCuts() const
{
    return int(m_audienceMap->items().size());
}

// The colour is stored as well as applied, so curves made by a later setVirtAreas get it too.
void BeamsteeringSideView::setVirtAreaColor(const QColor &colour)
{
    m_virtAreaColor = colour;
    updateVirtAreaPen();
}

// Only the scales are fitted again. The level map is not recomputed, since its grid depends on the
// extents in metres and not on the canvas size.
void BeamsteeringSideView::resizeEvent(QResizeEvent *event)
{
    QwtPlot::resizeEvent(event);
    // Lay the canvas out now: the fit spreads the plane over its new size.
    updateLayout();
    fitDefaultView();
    replot();
}

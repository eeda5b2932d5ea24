#include "app/system/views/listenerareaplotitem.h"

#include "app/logging.h"
#include "app/system/kit/plotutilities.h"
#include "app/system/views/mapimage.h"
#include "app/system/views/maprequests.h"
#include "app/system/views/mappingdata.h"
#include "app/system/views/planplot.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/scenario/pickdistance.h"
#include "qel/simulation/simulation.h"
#include "qel/store/commonfieldkeys.h"
#include "zan/acoustics/audiosystem.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QBrush>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QVector3D>
#include <QtConcurrent>

#include <qwt_color_map.h>
#include <qwt_plot.h>
#include <qwt_plot_shapeitem.h>
#include <qwt_plot_spectrogram.h>
#include <qwt_symbol.h>

#include <cmath>
#include <functional>
#include <utility>

namespace {

constexpr int DebounceMs = 10;
// While a drag is under way a map is made first over every 4th point each way (a sixteenth of the work),
// then over the whole grid once nothing newer waits.
constexpr int CoarseStep = 4;
constexpr double MapBaseZ = 20.0;
constexpr double ZPerIndex = 0.001;
constexpr double ZAboveMap = 0.0001;
// Design pixels, grown with the program's scale.
constexpr int ContainsPx = 20;
constexpr int HandleGrowPx = 2;
constexpr int RotationHandlePx = 22;
constexpr int HandleSizePx = 11;

// Plot coordinates to canvas pixels, as the two maps place them.
QTransform plotToPixels(const QwtScaleMap &xMap, const QwtScaleMap &yMap)
{
    const double sx = (xMap.p2() - xMap.p1()) / (xMap.s2() - xMap.s1());
    const double sy = (yMap.p2() - yMap.p1()) / (yMap.s2() - yMap.s1());
    return QTransform(sx, 0.0, 0.0, sy, xMap.p2() - sx * xMap.s2(), yMap.p2() - sy * yMap.s2());
}

QPen outlinePen(const QColor &colour, double width)
{
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// The simulation has a system whose speakers can fill a map. While a rebuild is pending the request is
// made anyway: it ends cancelled and the rebuild's news asks again.
bool systemCanFill(const Qel::Simulation *simulation)
{
    if (!simulation || !simulation->isActive())
        return false;
    const QFuture<Zan::AudioSystem> system = simulation->getAudioSystem();
    if (system.isCanceled() || system.resultCount() == 0)
        return true;
    return !system.result().speakers().empty();
}

// The grid's points in row order over the intervals, at the area's height.
QVector<QVector3D> gridSamples(const QwtInterval &xs, const QwtInterval &ys,
                               const std::function<double(const QPointF &)> &height, int gridSize)
{
    const double dx = xs.isValid() ? xs.width() / gridSize : 0.0;
    const double dy = ys.isValid() ? ys.width() / gridSize : 0.0;
    QVector<QVector3D> points;
    points.reserve(gridSize * gridSize);
    for (int k = 0; k < gridSize * gridSize; ++k) {
        const double x = xs.minValue() + (k % gridSize) * dx;
        const double y = ys.minValue() + (k / gridSize) * dy;
        points.append(QVector3D(float(x), float(y), float(height(QPointF(x, y)))));
    }
    return points;
}

// The columns of a square map of that many values: the full grid's or the coarse one's, 0 for neither.
int squareMapColumns(int values, int gridSize)
{
    for (const int columns : {gridSize, gridSize / CoarseStep})
        if (values == columns * columns)
            return columns;
    return 0;
}

} // namespace

class ListenerAreaPlotItem::InternalItem : public QwtPlotItem
{
public:
    InternalItem(ListenerAreaPlotItem *owner, MappingData *data)
        : owner(owner)
        , spectrogram(QString())
    {
        spectrogram.setData(data);
        spectrogram.setColorMap(ZanGui::GlobalStyleParams::instance()->buildMappingColorMap());
        spectrogram.setDisplayMode(QwtPlotSpectrogram::ImageMode, true);
        // Rasterised again only for new values, limits or scales, not for every paint.
        spectrogram.setCachePolicy(QwtPlotRasterItem::PaintCache);
    }
    ~InternalItem() override = default;

    void draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
              const QRectF &canvasRect) const override
    {
        if (mapShown && owner->hasFill) {
            painter->save();
            const QPolygon clip = plotToPixels(xMap, yMap).map(owner->outlinePath).toFillPolygon().toPolygon();
            painter->setClipRegion(QRegion(clip, Qt::OddEvenFill), Qt::ReplaceClip);
            if (!owner->image->draw(painter, xMap, yMap, canvasRect) && !owner->image->awaits(xMap, yMap, canvasRect))
                spectrogram.draw(painter, xMap, yMap, canvasRect);
            painter->restore();
        }
        const bool strong = owner->highlight || owner->current;
        QwtPlotShapeItem outline;
        outline.setShape(owner->outlinePath);
        outline.setBrush(Qt::NoBrush);
        outline.setPen(strong ? outlinePen(owner->plotColour("listenerObjectActiveBorderColor"), 5)
                              : outlinePen(owner->plotColour("listenerObjectBorderColor"), 3));
        outline.draw(painter, xMap, yMap, canvasRect);
        if (owner->area) {
            outline.setPen(outlinePen(owner->area->colour(), strong ? 3 : 1));
            outline.draw(painter, xMap, yMap, canvasRect);
        }
    }

    ListenerAreaPlotItem *owner;
    QwtPlotSpectrogram spectrogram;
    bool mapShown = true;
};

ListenerAreaPlotItem::ListenerAreaPlotItem(Qel::ListenerAreaObject *area, Qel::Simulation *simulation, QwtPlot *plot)
    : ScenarioPlotItem(plot)
    , simulation(simulation)
    , mappingData(new MappingData)
    , label(PlotItemLabel::CentredInRect)
    , orientationMarker(std::make_unique<QwtPlotMarker>(area->get(Qel::CommonField::Name)))
    , mapItem(std::make_unique<InternalItem>(this, mappingData))
    , rotationLine(QString())
    , requests(new MapRequests(this))
    , image(new MapImage([this] { onPictureMade(); }, this))
    , samplesWatcher(new QFutureWatcher<QVector<QVector3D>>(this))
    , area(area)
    , updateTimer(new QTimer(this))
{
    updateTimer->setSingleShot(true);
    mappingData->setResampleMode(QwtMatrixRasterData::BilinearInterpolation);
    mapItem->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    const int nHandles = area->handles().size();
    for (int i = 0; i < nHandles; ++i) {
        handleMarkers.push_back(std::make_unique<QwtPlotMarker>());
        handleMarkers.back()->hide();
    }
    rotationLine.hide();
    rotationLine.setRenderHint(QwtPlotItem::RenderAntialiased, true);

    connect(requests->watcher(), &QFutureWatcherBase::finished, this, &ListenerAreaPlotItem::onMatrixComputationFinished);
    if (simulation) {
        connect(simulation, &Qel::Simulation::inputSignalChanged, this, &ListenerAreaPlotItem::updateSpec);
        connect(simulation, &Qel::Simulation::frequencyBandChanged, this, &ListenerAreaPlotItem::updateSpec);
        connect(simulation, &Qel::AudioSystemStatus::audioSystemChanged, this, &ListenerAreaPlotItem::onSystemChanged);
    }
    connect(updateTimer, &QTimer::timeout, this, &ListenerAreaPlotItem::actuallyUpdateSpec);
    connect(samplesWatcher, &QFutureWatcherBase::finished, this, [this] {
        if (std::exchange(requestWhenSampled, false))
            actuallyUpdateSpec();
        else if (std::exchange(refineWhenSampled, false))
            refineCoarseMap();
    });

    label.setZ(100.0);
    label.attach(plot);
    orientationMarker->attach(plot);
    mapItem->attach(plot);
    for (const auto &marker : handleMarkers)
        marker->attach(plot);
    rotationLine.attach(plot);
}

// The computation works on its own copy of the system: cancelling is enough, nothing waits for it.
ListenerAreaPlotItem::~ListenerAreaPlotItem()
{
    updateTimer->stop();
    samplesWatcher->disconnect(this);
    delete requests;
}

QFutureWatcher<double> *ListenerAreaPlotItem::futureWatcher() const
{
    return requests->watcher();
}

void ListenerAreaPlotItem::cancelComputation()
{
    requests->cancel();
}

void ListenerAreaPlotItem::update()
{
    if (!area)
        return;
    outlinePath = area->xyPainterPath();
    label.setNamedText(area->get(Qel::CommonField::Name));
    const QRectF bounds = outlinePath.boundingRect();
    mappingData->setInterval(Qt::XAxis, QwtInterval(bounds.left(), bounds.left() + bounds.width()));
    mappingData->setInterval(Qt::YAxis, QwtInterval(bounds.top(), bounds.top() + bounds.height()));
    mapItem->spectrogram.invalidateCache();
    // The picture it has stays, clipped to the new outline, until the new map's: the old values
    // coloured over the new extent would be neither map, and would be coloured on the GUI thread.
    const double mapZ = MapBaseZ + area->zIndex() * ZPerIndex;
    mapItem->setZ(mapZ);
    orientationMarker->setZ(mapZ + ZAboveMap);
    for (const auto &marker : handleMarkers)
        marker->setZ(mapZ + ZAboveMap);
    updateSymbols();
    // The map under way is still shown when it ends (over the new outline): cancelled at every move
    // of a handle, no map would ever show while it is dragged. The one waiting is of an older outline.
    requests->dropQueued();
    requestWhenSampled = false;
    refineWhenSampled = false;
    refineWhenPictured = false;
    // While a drag moves the outline at every frame the points are made only for a refinement: made at
    // every move, their tasks would queue on the pool ahead of the coarse maps.
    samplesStale = true;
    const bool dragged = isDragged();
    if (!dragged)
        startSampling();
    mapItem->mapShown = area->isComputed();
    // The wait is not started again: outlines coming closer together than the debounce (a handle
    // dragged while the GUI thread runs late, moves then arriving back to back) would hold the
    // request back for as long as they come. While a drag moves the outline the request waits only for
    // the loop's next turn, which takes in every change of the move: the moves come a frame apart
    // already and the requests meanwhile wait behind the map under way, so the debounce would only
    // make every map of the drag later.
    if (mapItem->mapShown && !updateTimer->isActive())
        updateTimer->start(dragged ? 0 : DebounceMs);
}

void ListenerAreaPlotItem::updateSpec()
{
    cancelComputation();
    mapItem->mapShown = area && area->isComputed();
    if (mapItem->mapShown)
        updateTimer->start(DebounceMs);
}

void ListenerAreaPlotItem::onSystemChanged()
{
    mapItem->mapShown = area && area->isComputed();
    if (!mapItem->mapShown)
        return;
    // The system's news is debounced already; asked at once, the map starts over this very system.
    updateTimer->stop();
    actuallyUpdateSpec();
}

QVector<QVector3D> ListenerAreaPlotItem::samplePoints() const
{
    if (!area)
        return {};
    const QFuture<QVector<QVector3D>> samples = samplesWatcher->future();
    if (!samplesStale && samples.isFinished() && samples.resultCount() == 1)
        return samples.result();
    return gridSamples(mappingData->interval(Qt::XAxis), mappingData->interval(Qt::YAxis), area->heightField(),
                       GridSize);
}

void ListenerAreaPlotItem::actuallyUpdateSpec()
{
    if (!area)
        return;
    if (!systemCanFill(simulation)) {
        // Without speakers every level would read 0 dB: show the outline alone.
        hasFill = false;
        plot->replot();
        return;
    }
    // The coarse grid's points are made here: those of the whole grid, made anew on the pool at every move
    // of a handle, would never be ready while it moves.
    if (isDragged()) {
        requests->submit(simulation->computeFieldForSelectedBand(
            gridSamples(mappingData->interval(Qt::XAxis), mappingData->interval(Qt::YAxis), area->heightField(),
                        GridSize / CoarseStep)));
        return;
    }
    if (samplesStale)
        startSampling();
    if (!samplesWatcher->isFinished()) {
        requestWhenSampled = true;
        return;
    }
    requests->submit(simulation->computeFieldForSelectedBand(samplePoints()));
}

void ListenerAreaPlotItem::startSampling()
{
    samplesStale = false;
    samplesWatcher->setFuture(QtConcurrent::run(gridSamples, mappingData->interval(Qt::XAxis),
                                                mappingData->interval(Qt::YAxis), area->heightField(), GridSize));
}

bool ListenerAreaPlotItem::isDragged() const
{
    const auto *plan = qobject_cast<const PlanPlot *>(plot);
    return plan && plan->isDragging();
}

void ListenerAreaPlotItem::refineCoarseMap()
{
    // Something newer is on its way: its own map follows.
    if (updateTimer->isActive() || requestWhenSampled || requests->hasQueued() || !requests->watcher()->isFinished())
        return;
    if (samplesStale)
        startSampling();
    if (!samplesWatcher->isFinished()) {
        refineWhenSampled = true;
        return;
    }
    requests->refine(simulation->computeFieldForSelectedBand(samplePoints()));
}

void ListenerAreaPlotItem::onMatrixComputationFinished()
{
    const QFuture<double> future = requests->takeFinished();
    if (future.isCanceled() || !area)
        return;
    const int columns = squareMapColumns(future.resultCount(), GridSize);
    if (columns == 0) {
        qCDebug(lcApp) << "SPL map of" << future.resultCount() << "values instead of" << GridSize * GridSize
                       << "left out";
        return;
    }
    const QList<double> results = future.results();
    mappingData->setValueMatrix(QVector<double>(results.cbegin(), results.cend()), columns);
    mapItem->spectrogram.invalidateCache();
    hasFill = true;
    // The picture it has is painted until the new one is ready, which replots.
    renderPicture();
    // A coarse map is refined once it is shown: refined at once, the whole grid's levels would take the
    // cores from the picture, and the coarse map would show hardly sooner than the refined one.
    refineWhenPictured = columns != GridSize;
}

void ListenerAreaPlotItem::onPictureMade()
{
    plot->replot();
    if (refineWhenPictured && !image->isRendering()) {
        refineWhenPictured = false;
        refineCoarseMap();
    }
}

void ListenerAreaPlotItem::setSplLimits(const QwtInterval &limits)
{
    const double lower = limits.minValue();
    const double upper = limits.maxValue();
    if (!Kos::Kep::usableSplLimits(lower, upper)) {
        qCDebug(lcApp) << "SPL limits" << lower << upper << "ignored";
        return;
    }
    mappingData->setInterval(Qt::ZAxis, QwtInterval(lower, upper));
    mapItem->spectrogram.invalidateCache();
    if (!hasFill) {
        image->invalidate();
        return;
    }
    // The picture it has is painted until the one in the new colours is ready, which replots.
    renderPicture();
}

void ListenerAreaPlotItem::renderPicture()
{
    image->render(*mappingData, plot->canvasMap(mapItem->xAxis()), plot->canvasMap(mapItem->yAxis()),
                  plot->canvas()->contentsRect(), plot->canvas()->size(), plot->canvas()->devicePixelRatioF());
}

bool ListenerAreaPlotItem::showsFill() const
{
    return mapItem->mapShown && hasFill;
}

bool ListenerAreaPlotItem::isWaiting() const
{
    return updateTimer->isActive() || requestWhenSampled || refineWhenSampled || refineWhenPictured
           || requests->hasQueued() || requests->isRefining();
}

int ListenerAreaPlotItem::picturesMade() const
{
    return image->picturesMade();
}

bool ListenerAreaPlotItem::isPicturing() const
{
    return image->isRendering();
}

QColor ListenerAreaPlotItem::plotColour(const char *name) const
{
    return plot->property(name).value<QColor>();
}

void ListenerAreaPlotItem::updateSymbols()
{
    if (!area)
        return;
    orientationMarker->setSymbol(buildOrientationSymbolFromLar());
    orientationMarker->setValue(area->centrePoint());
    label.rect = outlinePath.boundingRect();
    label.setVisible(highlight);
    rotationLine.setPen(QPen(QBrush(plotColour("listenerObjectActiveBorderColor")), 0, Qt::SolidLine));
    if (handleMarkers.empty())
        return;
    const QVector<QPointF> handles = area->handles();
    if (handles.isEmpty())
        return;
    updateRotationHandle(handles.first());
    const int n = std::min<int>(handles.size(), int(handleMarkers.size()));
    for (int i = 1; i < n; ++i)
        handleMarkers[std::size_t(i)]->setValue(handles[i]);
}

QwtSymbol *ListenerAreaPlotItem::buildOrientationSymbolFromLar() const
{
    const bool strong = highlight || current;
    const QPen pen(QBrush(plotColour(strong ? "listenerObjectActiveBorderColor" : "listenerObjectBorderColor")), 1,
                   Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QColor fill = area ? area->colour() : QColor();
    fill.setAlpha(strong ? 230 : 180);
    const ZanGui::Scaler s;
    QPainterPath arrow(QPointF(-s.pxF(10), 0));
    arrow.lineTo(s.pxF(10), s.pxF(5));
    arrow.lineTo(s.pxF(8), 0);
    arrow.lineTo(s.pxF(10), -s.pxF(5));
    arrow.lineTo(-s.pxF(10), 0);
    const double dirPhiDeg = area ? area->get(Qel::ListenerField::DirPhi) : 0.0;
    QTransform turn;
    turn.rotate(-dirPhiDeg);
    return new QwtSymbol(turn.map(arrow), QBrush(fill), pen);
}

void ListenerAreaPlotItem::updateRotationHandle(const QPointF &anchor)
{
    if (handleMarkers.empty() || !area)
        return;
    QTransform turn;
    turn.rotate(-area->get(Qel::ListenerField::DirPhi));
    const QPointF offset = turn.map(QPointF(ZanGui::Scaler().pxF(RotationHandlePx), 0.0));
    const QwtScaleMap xMap = canvasMapX();
    const QwtScaleMap yMap = canvasMapY();
    const QPointF handle(xMap.invTransform(xMap.transform(anchor.x()) + offset.x()),
                         yMap.invTransform(yMap.transform(anchor.y()) + offset.y()));
    handleMarkers.front()->setValue(handle);
    rotationLine.setSamples(QVector<QPointF>{anchor, handle});
}

void ListenerAreaPlotItem::setHandlesShown(bool shown)
{
    for (const auto &marker : handleMarkers)
        marker->setVisible(shown);
    rotationLine.setVisible(shown);
    if (shown)
        updateHandleSymbols();
}

void ListenerAreaPlotItem::updateHandleSymbols()
{
    const auto brushOf = [this](const char *name) {
        const QVariant v = plot->property(name);
        return v.canConvert<QBrush>() ? v.value<QBrush>() : QBrush();
    };
    const QBrush normal = brushOf("handleBrush");
    const QBrush current = brushOf("handleBrushHighlight");
    const QPen pen(plotColour("handleBorderColor"));
    for (std::size_t i = 0; i < handleMarkers.size(); ++i)
        handleMarkers[i]->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, int(i) == currentHandleId ? current : normal,
                                                  pen, ZanGui::Scaler().size(QSize(HandleSizePx, HandleSizePx))));
    plot->replot();
}

void ListenerAreaPlotItem::setCurrentHandleId(int id)
{
    if (id == currentHandleId)
        return;
    currentHandleId = id;
    updateHandleSymbols();
}

bool ListenerAreaPlotItem::contains(const QPointF &pos) const
{
    if (!area)
        return false;
    QPolygonF outline = area->xyPolygon();
    if (outline.size() > 1 && !outline.isClosed())
        outline.append(outline.first());
    const QwtScaleMap xMap = canvasMapX();
    const double pixelsPerMetre = std::abs(xMap.p2() - xMap.p1()) / std::abs(xMap.s2() - xMap.s1());
    return double(Qel::Kep::distanceFromPolyline(pos, outline)) * pixelsPerMetre < ZanGui::Scaler().pxF(ContainsPx);
}

std::pair<int, int> ListenerAreaPlotItem::handleIdAtPosition(const QPointF &pos) const
{
    const QwtScaleMap xMap = canvasMapX();
    const QwtScaleMap yMap = canvasMapY();
    for (std::size_t i = 0; i < handleMarkers.size(); ++i) {
        const QwtPlotMarker &marker = *handleMarkers[i];
        if (!marker.symbol())
            continue;
        const double grow = ZanGui::Scaler().pxF(HandleGrowPx);
        const QRectF hit = QRectF(marker.symbol()->boundingRect()).adjusted(-grow, -grow, grow, grow);
        const QPointF d(xMap.transform(pos.x()) - xMap.transform(marker.xValue()),
                        yMap.transform(pos.y()) - yMap.transform(marker.yValue()));
        if (hit.contains(d))
            return {int(i), 1};
    }
    return {-1, -1};
}

void ListenerAreaPlotItem::notifyScaleChange()
{
    if (!area)
        return;
    const QVector<QPointF> handles = area->handles();
    if (!handles.isEmpty())
        updateRotationHandle(handles.first());
}

double ListenerAreaPlotItem::z() const
{
    return mapItem->z();
}

QList<QAction *> ListenerAreaPlotItem::actions()
{
    return area ? area->actions() : QList<QAction *>();
}

Qel::AbstractPersistentObject *ListenerAreaPlotItem::object() const
{
    return area.data();
}

/*
 * Shows the scenario cut by a vertical plane, with an SPL map behind the items. The plane comes
 * from the plot control's selected object; checkForPerspectiveChange() derives its line and
 * extent, refits the view and asks for a new map. updateSpec() delays that request,
 * actuallyUpdateSpec() submits the cell centres, and onMatrixComputationFinished() puts the values
 * into the matrix and has a picture rendered from them. The plane line, the two extents and the
 * grid size are shared by these steps, so they must be set in this order. Item transforms and the
 * drag modes use the same plane line.
 */
#include "app/system/views/sideviewwidget.h"
#include "app/system/views/sideviewwidget_p.h"

#include "app/logging.h"
#include "app/system/kit/mappingprogressindicator.h"
#include "app/system/views/mapimage.h"
#include "app/system/views/maprequests.h"
#include "app/system/views/mappingdata.h"
#include "app/system/views/sideviewgrid.h"
#include "app/system/views/sideviewmodes.h"
#include "app/system/views/sideviewplotcontrol.h"
#include "app/system/views/splmapfill.h"
#include "app/system/views/viewmodekeys.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/areageometry.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/synchronizer.h"
#include "qel/scenario/systemplacement.h"
#include "qel/simulation/simulation.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/style/globalstyleparams.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QVector2D>

#include <qwt_color_map.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_spectrogram.h>

#include <cmath>

namespace {

constexpr int UpdateDelayMs = 10;
// How far along the plane listener areas are looked for; an area crossed only beyond this does not
// widen the extent.
constexpr double ReachM = 5000.0;

template <class Map>
void refreshAll(Map &map)
{
    // Each item is updated first and the plot redrawn once at the end, so the cost of painting
    // does not grow with the number of items.
    for (const auto &entry : map.items())
        map.updateItem(entry.first, entry.second.get());
    map.replot();
}

template <class Map>
ScenarioPlotItem *lookUp(const Map &map, const QObject *object)
{
    for (const auto &entry : map.items())
        if (static_cast<const QObject *>(entry.first) == object)
            return entry.second.get();
    return nullptr;
}

// The map drawn from the picture painted on the pool for the canvas as it stands, or left out while that
// picture is on its way; for other scales (a zoom, a pan) or a size no picture was asked for, rasterised
// here.
class PicturedSpectrogram : public QwtPlotSpectrogram
{
public:
    explicit PicturedSpectrogram(const MapImage *image)
        : QwtPlotSpectrogram(QString())
        , image(image)
    {
    }
    void draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect) const override
    {
        if (!image->draw(painter, xMap, yMap, canvasRect) && !image->awaits(xMap, yMap, canvasRect))
            QwtPlotSpectrogram::draw(painter, xMap, yMap, canvasRect);
    }

private:
    // Not owned. The widget deletes this spectrogram in its destructor body, before its child
    // objects go.
    const MapImage *image;
};

} // namespace

using namespace SideViewMaps;

// The synchronisers adopt these same shared maps and fill them from the models, so the widget only
// reads and refreshes the items.
struct SideViewWidget::Maps
{
    std::shared_ptr<ListenerMap> listeners;
    std::shared_ptr<AudienceMap> audience;
    std::shared_ptr<SpeakerMap> speakers;
};

// The first perspective check comes last because it already uses everything set up before it: the
// plot control's selection, the item maps, the mode and the update timer.
SideViewWidget::SideViewWidget(Qel::ScenarioDbManager *manager, Qel::Simulation *simulation, QWidget *parent)
    : PlanPlot(parent)
    , m_plotControl(new SideViewPlotControl(manager, canvas()))
    , devicesModel(manager->part<Qel::DevicesModel>())
    , listenerObjectsModel(manager->part<Qel::ListenerObjectsModel>())
    , simulation(simulation)
    , requests(new MapRequests(this))
    , image(new MapImage([this] { replot(); }, this))
    , m_mappingData(new MappingData)
    , spectrogram(new PicturedSpectrogram(image))
    , maps(std::make_unique<Maps>())
    , updateTimer(new QTimer(this))
{
    initMode();
    maps->listeners = std::make_shared<ListenerMap>(this);
    maps->audience = std::make_shared<AudienceMap>(this);
    maps->speakers = std::make_shared<SpeakerMap>(this);
    setAxisTitle(QwtPlot::xBottom, tr("d [m]"));
    setAxisTitle(QwtPlot::yLeft, tr("z [m]"));
    spectrogram->setColorMap(ZanGui::GlobalStyleParams::instance()->buildMappingColorMap());
    m_mappingData->setResampleMode(QwtMatrixRasterData::BilinearInterpolation);
    // The colour range to start with, in force until setSplLimits() replaces it.
    m_mappingData->setInterval(Qt::ZAxis, QwtInterval(70.0, 110.0));
    // The spectrogram takes ownership of the data, so m_mappingData is valid only as long as the
    // spectrogram is.
    spectrogram->setData(m_mappingData);
    // Rasterised again only for new values, limits or scales, not for every paint.
    spectrogram->setCachePolicy(QwtPlotRasterItem::PaintCache);
    // Hidden until the first complete result arrives; the matrix has no values before that.
    spectrogram->hide();
    spectrogram->attach(this);
    updateTimer->setSingleShot(true);
    updateTimer->setInterval(UpdateDelayMs);
    setMouseTracking(true);
    // Highlighting works on moves with no button held, which Qt delivers only with tracking on.
    canvas()->setMouseTracking(true);
    installModeKeys({{Qt::Key_Control, Qel::Kep::UiMode::Move}});

    auto *devices = new Qel::Synchronizer(devicesModel, this);
    devices->adoptMap(maps->speakers);
    auto *listeners = new Qel::Synchronizer(listenerObjectsModel, this);
    listeners->adoptMap(maps->listeners);
    listeners->adoptMap(maps->audience);
    auto *progress = new MappingProgressIndicator(canvas());
    progress->setShowDelayMs(MappingProgressIndicator::TwoFramesMs);
    progress->addWatcher(requests->watcher());

    connect(requests->watcher(), &QFutureWatcherBase::finished, this, &SideViewWidget::onMatrixComputationFinished);
    if (simulation) {
        connect(simulation, &Qel::Simulation::inputSignalChanged, this, &SideViewWidget::updateSpec);
        connect(simulation, &Qel::Simulation::frequencyBandChanged, this, &SideViewWidget::updateSpec);
        // The system's news is debounced already; asked at once, the map starts over this very system,
        // and the one under way is still shown.
        connect(simulation, &Qel::AudioSystemStatus::audioSystemChanged, this, [this] {
            // A timer still running would submit the same computation a second time.
            updateTimer->stop();
            actuallyUpdateSpec();
        });
    }
    for (Qel::AbstractPersistentObjectsModel *model :
         {static_cast<Qel::AbstractPersistentObjectsModel *>(devicesModel),
          static_cast<Qel::AbstractPersistentObjectsModel *>(listenerObjectsModel)}) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &SideViewWidget::checkForPerspectiveChange);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &SideViewWidget::checkForPerspectiveChange);
        connect(model, &QAbstractItemModel::modelReset, this, &SideViewWidget::checkForPerspectiveChange);
        connect(model, &Qel::AbstractPersistentObjectsModel::objectChanged, this,
                &SideViewWidget::checkForPerspectiveChange);
    }
    connect(m_plotControl, &SideViewPlotControl::planeSelected, this, &SideViewWidget::checkForPerspectiveChange);
    connect(m_plotControl, &SideViewPlotControl::modeChanged, this, &SideViewWidget::setMode);
    connect(updateTimer, &QTimer::timeout, this, &SideViewWidget::actuallyUpdateSpec);
    // The first check always refreshes: the extent starts apart from any computed one.
    m_dExtent = std::numeric_limits<double>::quiet_NaN();
    checkForPerspectiveChange();
}

// No wait for the computation: it works on its own copy of the system, and a cancelled future that is
// no longer watched delivers nothing. The synchronisers (children) go before the maps, the items before
// the plot.
SideViewWidget::~SideViewWidget()
{
    updateTimer->stop();
    delete requests;
    releaseMode();
    qDeleteAll(findChildren<Qel::Synchronizer *>(QString(), Qt::FindDirectChildrenOnly));
    maps.reset();
    delete spectrogram;
}

// New limits change only the colours, so no levels are computed again. The raster cache holds
// pixels in the old colours and has to go. While the map is hidden no new picture is ordered, so
// the stored one is dropped instead of turning up later in the old colours.
void SideViewWidget::setSplLimits(const QwtInterval &limits)
{
    m_mappingData->setInterval(Qt::ZAxis, limits);
    spectrogram->invalidateCache();
    if (spectrogram->isVisible())
        renderPicture(); // the picture it has is painted until the one in the new colours is ready
    else
        image->invalidate();
    replot();
}

// Gives metres along the plane and height. The dot product is a distance only because the plane
// line is 1 m long. With a plane from (2, 1) to (3, 1), the point (5, 4, 3) becomes d = 3, z = 3;
// its 3 m beside the plane are lost.
QPointF SideViewWidget::transformFrom3D(const QVector3D &v) const
{
    const QVector2D p1(m_planeLine.p1());
    const QVector2D direction(m_planeLine.p2() - m_planeLine.p1());
    return QPointF(QVector2D::dotProduct(QVector2D(v.x(), v.y()) - p1, direction), v.z());
}

// Undoes transformFrom3D() only for points lying in the plane: with the plane from (2, 1) to (3,
// 1), d = 3 and z = 3 give (5, 1, 3), whatever the offset to the side was.
QVector3D SideViewWidget::transformTo3D(const QPointF &p) const
{
    const QVector2D p1(m_planeLine.p1());
    const QVector2D direction(m_planeLine.p2() - m_planeLine.p1());
    const QVector2D xy = p1 + float(p.x()) * direction;
    return QVector3D(xy.x(), xy.y(), float(p.y()));
}

Qel::Projection SideViewWidget::projection() const
{
    const QPointF direction = m_planeLine.p2() - m_planeLine.p1();
    return Qel::Projection(QVector3D(float(direction.x()), float(direction.y()), 0.0f), QVector3D(0, 0, 1));
}

// The case numbers are the objects model's SectionType values. With no row selected the plane runs
// along the x axis from the origin. If the row's object is not of the expected type, the line has
// no length, and every point then falls on d = 0. The length of 1 is what makes plane coordinates
// metres.
QLineF SideViewWidget::calculateUnitVector() const
{
    switch (m_plotControl->sectionType()) {
    case 0:
        if (const Qel::LoudspeakerSystemObject *system = m_plotControl->currentLoudspeakerSystem())
            return system->aimLine(1.0);
        break;
    case 1:
        if (const Qel::ListenerPosition *position = m_plotControl->currentListenerPosition())
            return position->aimLine(1.0);
        break;
    case 2:
        return QLineF(0.0, 0.0, 1.0, 0.0);
    default:
        break;
    }
    return QLineF(0.0, 0.0, 0.0, 0.0);
}

// The depth is the farthest area crossing plus 2 m, or 30 m without one. As the map starts 1 m
// behind the origin, a crossing at 18 m gives 20 m, drawn from -1 to 19. The height for a position
// is 1 m above it but at least 5 m: z = 1.2 gives 5, z = 6 gives 7. For a system it is 1 m above
// the higher of its top and the crossed areas, so 8 and 3 give 9.
std::pair<double, double> SideViewWidget::calculateExtent() const
{
    const QLineF line(m_planeLine.p1(), m_planeLine.p1() + ReachM * (m_planeLine.p2() - m_planeLine.p1()));
    const QVector<Qel::ListenerAreaObject *> areas = Qel::Kep::findAreasCrossedByLine(line, listenerObjectsModel);
    const std::optional<QPointF> far = Qel::Kep::farthestIntersectionPoint(line, areas);
    const double d = far ? QLineF(m_planeLine.p1(), *far).length() + 2.0 : 30.0;
    double z = 10.0;
    const int section = m_plotControl->sectionType();
    if (section == 1 && m_plotControl->currentListenerPosition())
        z = std::max(5.0f, m_plotControl->currentListenerPosition()->pos().z() + 1.0f);
    else if (section == 0 && m_plotControl->currentLoudspeakerSystem())
        z = std::max(Qel::Kep::highestZAreaIntersection(line, areas),
                     Qel::Kep::highestZSpeaker(m_plotControl->currentLoudspeakerSystem()))
            + 1.0;
    return {d, z};
}

// The common slot for model changes, plane selection and the end of a drag. It stops early when
// line and extent are unchanged, so edits that leave the plane alone cause neither a refit nor a
// new computation from here.
void SideViewWidget::checkForPerspectiveChange()
{
    // The plane does not follow an object while it is dragged.
    if (currentMode().isInAction())
        return;
    const QLineF line = calculateUnitVector();
    const bool lineSame = line == m_planeLine;
    if (!lineSame)
        m_planeLine = line;
    // calculateExtent() reads m_planeLine, so the new line has to be stored before this call.
    const auto [d, z] = calculateExtent();
    // The NaN set by the constructor equals nothing, which lets the first call through.
    if (qFuzzyCompare(d, m_dExtent) && qFuzzyCompare(z, m_zExtent) && lineSame)
        return;
    m_dExtent = d;
    m_zExtent = z;
    updatePerspective();
    updateSpec();
}

void SideViewWidget::updatePerspective()
{
    updateAllItems();
    fitDefaultView();
}

void SideViewWidget::updateAllItems()
{
    refreshAll(*maps->speakers);
    refreshAll(*maps->listeners);
    refreshAll(*maps->audience);
}

const QFutureWatcher<double> &SideViewWidget::futureWatcher() const
{
    return *requests->watcher();
}

// The running computation is cancelled at once, but the new one starts only when the timer runs
// out. Each call restarts the timer, so a burst of changes leads to one computation, 10 ms after
// the last of them.
void SideViewWidget::updateSpec()
{
    requests->cancel();
    updateTimer->start();
}

void SideViewWidget::actuallyUpdateSpec()
{
    if (!simulationCanFillMap(simulation)) {
        // Without speakers every level would read 0 dB: no map.
        spectrogram->hide();
        replot();
        return;
    }
    const SideViewGrid grid = sideViewGridFor(m_dExtent, m_zExtent);
    // Kept until the results return: they arrive as a flat list, which is checked against this
    // size and cut into rows by it.
    nColumns = grid.columns;
    nRows = grid.rows;
    const QVector<QVector3D> points = sideViewCellCentres(m_planeLine, m_dExtent, m_zExtent, grid);
    // A depth of 20 m spans -1 to 19, matching the cell centres, which also start 1 m behind the
    // origin.
    m_mappingData->setInterval(Qt::XAxis, QwtInterval(-1.0, m_dExtent - 1.0));
    m_mappingData->setInterval(Qt::YAxis, QwtInterval(0.0, m_zExtent));
    spectrogram->invalidateCache();
    requests->submit(simulation->computeFieldForSelectedBand(points));
}

void SideViewWidget::onMatrixComputationFinished()
{
    const QFuture<double> future = requests->takeFinished();
    if (future.isCanceled())
        return;
    // A list of another length would be cut into rows at the wrong places. A plane 20 m long and
    // 10 m high has 100 by 50 cells and needs exactly 5000 values; with any other count the matrix
    // stays as it was.
    if (future.resultCount() != nColumns * nRows) {
        qCDebug(lcApp) << "Side view map of" << future.resultCount() << "values instead of" << nColumns * nRows
                       << "left out";
        return;
    }
    const QList<double> results = future.results();
    // The cell centres were laid out row by row from the floor up, which is how the matrix reads
    // its values, so the column count is all it needs.
    m_mappingData->setValueMatrix(QVector<double>(results.cbegin(), results.cend()), nColumns);
    spectrogram->invalidateCache();
    // The picture it has is painted until the new one is ready, which replots; the first map waits for
    // its picture.
    renderPicture();
    spectrogram->show();
}

// The picture fits only the scales, canvas size and pixel ratio passed here. After a zoom or pan
// the spectrogram finds no match and rasterises the matrix itself.
void SideViewWidget::renderPicture()
{
    image->render(*m_mappingData, canvasMap(QwtPlot::xBottom), canvasMap(QwtPlot::yLeft), canvas()->contentsRect(),
                  canvas()->size(), canvas()->devicePixelRatioF());
}

QVector<std::shared_ptr<ScenarioPlotItem>> SideViewWidget::scenarioItems() const
{
    QVector<std::shared_ptr<ScenarioPlotItem>> items;
    for (const auto &entry : maps->listeners->items())
        items.append(entry.second);
    for (const auto &entry : maps->audience->items())
        items.append(entry.second);
    for (const auto &entry : maps->speakers->items())
        items.append(entry.second);
    return items;
}

// The object's type picks the map to search. A null object fails each cast and gives nullptr, as
// does an object with no item yet.
ScenarioPlotItem *SideViewWidget::itemForObject(const Qel::AbstractPersistentObject *object) const
{
    if (qobject_cast<const Qel::ListenerPosition *>(object))
        return lookUp(*maps->listeners, object);
    if (qobject_cast<const Qel::ListenerAreaObject *>(object))
        return lookUp(*maps->audience, object);
    if (qobject_cast<const Qel::LoudspeakerSystemObject *>(object))
        return lookUp(*maps->speakers, object);
    return nullptr;
}

Qel::LoudspeakerSystemObject *SideViewWidget::currentViewLoudspeaker() const
{
    return m_plotControl->currentLoudspeakerSystem();
}

void SideViewWidget::setCurrentObject(Qel::AbstractPersistentObject *object)
{
    // Told even when the object is unchanged, as a linked selector may only now find a row for it.
    // This can switch the plane and run the perspective check before the call returns.
    m_plotControl->notifyCurrentObjectChangedInEditor(object);
    if (object == currentObject.data())
        return;
    if (currentObject)
        if (ScenarioPlotItem *item = itemForObject(currentObject))
            item->setCurrent(false);
    // Null is allowed and leaves nothing current, since itemForObject() then finds no item.
    currentObject = object;
    if (ScenarioPlotItem *item = itemForObject(object))
        item->setCurrent(true);
    updateAllItems();
}

// The null test matters when nothing is current: null would otherwise equal the empty pointer and
// count as the current object.
bool SideViewWidget::isCurrentObject(const QObject *object) const
{
    return object && object == currentObject.data();
}

// With extents of 19.3 m and 7.4 m the fitted plane is 20 m long, from -0.5 to 19.5, and 8 m high.
// Rounding up to whole metres keeps the scale steady through small changes of the extent.
void SideViewWidget::fitDefaultView()
{
    const QSize size = canvasSizePx();
    // Before the first layout there is nothing to fit to; the first resize fits.
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // The plane from half a metre behind its start, whole metres long and high, with z = 0 on the
    // canvas's bottom edge; it lies below the tool strip, whose rows stay free (a flown array under it
    // otherwise).
    const QRectF plane(-0.5, 0.0, std::ceil(m_dExtent - 1.0) + 1.0, std::ceil(m_zExtent));
    setFittedScale(fitFromCorner(plane, size, m_plotControl->coveredTopRowsPx()));
    adaptScalesToSize();
    replot();
}

void SideViewWidget::mouseDoubleClickEvent(QMouseEvent *)
{
    QObject *object = currentlyHighlightedObject();
    if (auto *listener = qobject_cast<Qel::ListenerObject *>(object))
        emit listenerDoubleClicked(listener);
    else if (auto *device = qobject_cast<Qel::DeviceObject *>(object))
        emit deviceDoubleClicked(device);
}

void SideViewWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // The shared pointer keeps the item alive while the menu is open: exec() runs its own event
    // loop, in which a model change may take the item out of its map.
    const std::shared_ptr<ScenarioPlotItem> item = currentHighlightItem();
    if (!item)
        return;
    QMenu menu(this);
    menu.addActions(item->actions());
    menu.exec(event->globalPos());
}

void SideViewWidget::resizeEvent(QResizeEvent *event)
{
    QwtPlot::resizeEvent(event);
    // Lay the canvas out now: the fit needs its new size.
    updateLayout();
    fitDefaultView();
}

// Default and Move only.
std::unique_ptr<PlanPlotMode> SideViewWidget::makeMode(Qel::Kep::UiMode mode)
{
    if (mode == Qel::Kep::UiMode::Move)
        return std::make_unique<SideViewModeMove>(this);
    if (mode == Qel::Kep::UiMode::Default)
        return std::make_unique<SideViewModeDefault>(this);
    return nullptr;
}

void SideViewWidget::showMode(Qel::Kep::UiMode mode)
{
    // The control answers with modeChanged, which is connected to this widget's setMode(), so the
    // call comes back here as a mode request.
    m_plotControl->setMode(mode);
}

void SideViewWidget::setListenerObjectBorderColor(const QColor &colour)
{
    m_border = colour;
    restyleAreas();
}

void SideViewWidget::setListenerObjectBorderActiveColor(const QColor &colour)
{
    m_activeBorder = colour;
    restyleAreas();
}

void SideViewWidget::setSpeakerEdgeColor(const QColor &colour)
{
    m_speakerEdge = colour;
    restyleSpeakers();
}

void SideViewWidget::setSpeakerEdgeInactiveColor(const QColor &colour)
{
    m_speakerEdgeInactive = colour;
    restyleSpeakers();
}

void SideViewWidget::setAimLineBaseColor(const QColor &colour)
{
    m_aimLine = colour;
    restyleSpeakers();
}

void SideViewWidget::restyleSpeakers()
{
    if (maps && maps->speakers)
        refreshAll(*maps->speakers);
}

// Each area item restyles itself in place, and the single replot at the end shows them together.
void SideViewWidget::restyleAreas()
{
    for (const auto &entry : maps->audience->items())
        entry.second->updateAll();
    replot();
}

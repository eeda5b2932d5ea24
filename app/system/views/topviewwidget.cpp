/*
 * Shows a scenario from above and ties together its plot items, mouse modes, control strip and
 * level colours. Synchronisers join the listener and device models to three maps of plot items,
 * which the rest of the code walks to find, mark or restyle items. Mode changes pass through the
 * strip, whose signal reaches setMode, and makeMode builds the object that handles the mouse.
 * Level limits from the scenario or the axis adjuster meet in setSplLimits, and each new scale
 * ends in replotForNewScale.
 */
#include "app/system/views/topviewwidget.h"
#include "app/system/views/topviewwidget_p.h"

#include "app/logging.h"
#include "app/system/kit/mappingprogressindicator.h"
#include "app/system/kit/plotutilities.h"
#include "app/system/views/topviewmodedefault.h"
#include "app/system/views/topviewmodemodify.h"
#include "app/system/views/topviewmodemove.h"
#include "app/system/views/topviewmodeselect.h"
#include "app/system/views/topviewplotcontrol.h"
#include "app/system/views/viewmodekeys.h"

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/scenario/areageometry.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/scenario/synchronizer.h"
#include "qel/simulation/simulation.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenariofieldkeys.h"
#include "zangui/plot/axisadjuster.h"
#include "zangui/style/globalstyleparams.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalBlocker>

#include <qwt_color_map.h>
#include <qwt_plot_canvas.h>
#include <qwt_scale_widget.h>

#include <algorithm>
#include <cmath>

namespace {

// What the adjuster's boxes can show: whole dB within their bounds.
QwtInterval adjusterInterval(const QwtInterval &limits)
{
    // For example 84.6 becomes 85, -3 becomes 0 and 250 becomes 200.
    const auto shown = [](double dB) { return std::clamp(std::round(dB), 0.0, 200.0); };
    return QwtInterval(shown(limits.minValue()), shown(limits.maxValue()));
}

} // namespace

TopViewWidget::TopViewWidget(Qel::ScenarioDbManager *manager, Qel::Simulation *simulation, QWidget *parent)
    : PlanPlot(parent)
    , manager(manager)
    , m_devicesModel(manager->part<Qel::DevicesModel>())
    , simulation(simulation)
    , maps(std::make_unique<Maps>())
{
    // A static local, so the type is registered once however many views are made; registration
    // lets QwtInterval travel in queued signals.
    static const int registered = qRegisterMetaType<QwtInterval>();
    Q_UNUSED(registered)
    initMode();
    // The right button opens the context menu.
    setModeButtons(Qt::MouseButtons(Qt::AllButtons) & ~Qt::MouseButtons(Qt::RightButton));
    m_picker = new PlotPicker(this);
    m_plotControl = new TopViewPlotControl(simulation, canvas());
    // Lets eventFilter notice when the strip changes its size.
    m_plotControl->installEventFilter(this);
    m_axisAdjuster = new ZanGui::AxisAdjuster(QwtPlot::yRight, 0.0, 200.0, 5.0, this);
    auto *progress = new MappingProgressIndicator(canvas());
    progress->setShowDelayMs(MappingProgressIndicator::TwoFramesMs);
    maps->positions = std::make_shared<TopViewMaps::ListenerPosMap>(this);
    maps->areas = std::make_shared<ListenerRectMap>(this, simulation, progress);
    maps->speakers = std::make_shared<TopViewMaps::SpeakerMap>(this);
    setFollowsCanvas();
    // Needs the adjuster and the areas map made above, because loading the limits walks the areas
    // and sets the adjuster.
    initColorBar();
    setMouseTracking(true);
    canvas()->setMouseTracking(true);
    using Qel::Kep::UiMode;
    installModeKeys({{Qt::Key_Control, UiMode::Move}, {Qt::Key_Alt, UiMode::Modify}, {Qt::Key_Shift, UiMode::Select}});

    // The synchronisers come after the maps they adopt and are children of this widget, which is
    // how the destructor finds them.
    auto *listeners = new Qel::Synchronizer(manager->part<Qel::ListenerObjectsModel>(), this);
    listeners->adoptMap(maps->areas);
    listeners->adoptMap(maps->positions);
    auto *devices = new Qel::Synchronizer(m_devicesModel, this);
    devices->adoptMap(maps->speakers);

    connect(m_plotControl, &TopViewPlotControl::modeChanged, this, &TopViewWidget::setMode);
    connect(m_plotControl, &TopViewPlotControl::fitToScenarioRequested, this, &TopViewWidget::fitToScenario);
    // The two factors are reciprocal, 1.25 * 0.8 = 1, so a step in and a step out cancel each
    // other.
    connect(m_plotControl, &TopViewPlotControl::zoomInRequested, this, [this] { zoomByFactor(1.25); });
    connect(m_plotControl, &TopViewPlotControl::zoomOutRequested, this, [this] { zoomByFactor(0.8); });
    // The current mode is looked up at each selection, so the connection outlives mode changes.
    connect(m_picker, qOverload<const QRectF &>(&QwtPlotPicker::selected), this,
            [this](const QRectF &rect) { currentMode().onRectSelected(rect); });
    connect(m_axisAdjuster, &ZanGui::AxisAdjuster::limitsChanged, this, &TopViewWidget::setSplLimits);
    if (simulation)
        connect(simulation, &Qel::Simulation::inputSignalChanged, this, [this] {
            updateColorBar();
            replot();
        });
    connect(manager, &Qel::ScenarioDbManager::modelsReloaded, this, [this] {
        // A reload may bring other limits and other bounds, so both are read anew before drawing.
        // The fit also replaces any zoom or pan the user had made.
        updateSplRangeFromProject();
        computePixelAndCentreForScenarioFit();
        adaptScalesToSize();
        replotForNewScale();
    });
}

// The mode goes while every item exists (Modify hides their handles); the synchronisers (children) go
// before the maps, the maps' items before the plot.
TopViewWidget::~TopViewWidget()
{
    releaseMode();
    // Left to QObject, the children would be deleted after this class's members, and the
    // synchronisers would outlive the maps they adopted.
    qDeleteAll(findChildren<Qel::Synchronizer *>(QString(), Qt::FindDirectChildrenOnly));
    maps.reset();
}

std::unique_ptr<PlanPlotMode> TopViewWidget::makeMode(Qel::Kep::UiMode mode)
{
    // Without a default branch the compiler can warn when a new UiMode has no case here; the null
    // return is for values outside the enum.
    switch (mode) {
    case Qel::Kep::UiMode::Default:
        return std::make_unique<TopViewModeDefault>(this);
    case Qel::Kep::UiMode::Move:
        return std::make_unique<TopViewModeMove>(this);
    case Qel::Kep::UiMode::Modify:
        return std::make_unique<TopViewModeModify>(this);
    case Qel::Kep::UiMode::Select:
        return std::make_unique<TopViewModeSelect>(this);
    }
    return nullptr;
}

void TopViewWidget::showMode(Qel::Kep::UiMode mode)
{
    // Takes the route of a button click: the strip updates its buttons and emits modeChanged,
    // which is connected to setMode.
    m_plotControl->setMode(mode);
}

Qel::AbstractPersistentObject *TopViewWidget::currentObject() const
{
    return m_currentObject;
}

QwtPlotPicker *TopViewWidget::picker() const
{
    return m_picker;
}

// The order is speakers, positions, areas, and TopViewModeModify relies on it: of two handles with
// equal priority, the item listed first wins. The shared pointers keep the items alive while a
// caller walks the list, even if a map drops one.
QVector<std::shared_ptr<ScenarioPlotItem>> TopViewWidget::scenarioItems() const
{
    QVector<std::shared_ptr<ScenarioPlotItem>> items;
    for (const auto &entry : maps->speakers->items())
        items.append(entry.second);
    for (const auto &entry : maps->positions->items())
        items.append(entry.second);
    for (const auto &entry : maps->areas->items())
        items.append(entry.second);
    return items;
}

ScenarioPlotItem *TopViewWidget::itemForObject(const Qel::AbstractPersistentObject *object) const
{
    // The maps have different key types, so the lambda is generic and keys are compared as QObject
    // pointers. The pointer returned is not an owner; the item belongs to its map.
    const auto lookUp = [object](const auto &map) -> ScenarioPlotItem * {
        for (const auto &entry : map->items())
            if (static_cast<const QObject *>(entry.first) == object)
                return entry.second.get();
        return nullptr;
    };
    if (ScenarioPlotItem *item = lookUp(maps->speakers))
        return item;
    if (ScenarioPlotItem *item = lookUp(maps->positions))
        return item;
    return lookUp(maps->areas);
}

void TopViewWidget::computePixelAndCentreForScenarioFit()
{
    const QRectF bounds = Qel::Kep::computeScenarioBoundingRect(manager);
    qCDebug(lcApp) << "Fit to scenario: bound=" << bounds;
    // The height of the strip's rows goes into the fit, so a strip that wraps differently needs a
    // new one; see eventFilter.
    setFittedScale(fitPlan(bounds, canvasSizePx(), m_plotControl->coveredTopRowsPx()));
    fitPending = false;
}

void TopViewWidget::fitToScenario()
{
    computePixelAndCentreForScenarioFit();
    adaptScalesToSize();
    replotForNewScale();
}

// Items made before the first fit, or drawn before a zoom, place their pixel-constant parts (the area's
// rotation handle) anew once the canvas maps follow the new scales, which they do only after a replot.
void TopViewWidget::replotForNewScale()
{
    replot();
    for (const auto &item : scenarioItems())
        item->notifyScaleChange();
    replot();
}

void TopViewWidget::resizeEvent(QResizeEvent *event)
{
    QwtPlot::resizeEvent(event);
    // The layout must be current before canvasSizePx() is read for the fit.
    updateLayout();
    // Fits here while one is still due; otherwise a resize just adapts the scales and keeps the
    // zoom.
    if (fitPending)
        computePixelAndCentreForScenarioFit();
    adaptScalesToSize();
    replotForNewScale();
}

// The one way in for new limits, whether loaded or edited. Unusable limits are dropped before
// anything changes, so areas, colour bar, scenario and listeners keep the previous pair. Otherwise
// the areas get the limits first, then the bar, and the replot shows both together.
void TopViewWidget::setSplLimits(double lo, double hi)
{
    if (!Kos::Kep::usableSplLimits(lo, hi)) {
        qCDebug(lcApp) << "SPL limits" << lo << hi << "ignored";
        return;
    }
    m_splLimits = QwtInterval(lo, hi);
    for (const auto &entry : maps->areas->items())
        entry.second->setSplLimits(m_splLimits);
    updateColorBar();
    replot();
    // While limits are being loaded they come from the scenario itself, and writing them back
    // would count as an edit. The signal below is emitted in either case.
    if (!loadingLimits)
        manager->scenario()->setBatch(Qel::ScenarioField::MappingSplRangeLo, lo, Qel::ScenarioField::MappingSplRangeHi, hi);
    emit splLimitsChanged(m_splLimits);
}

void TopViewWidget::updateSplRangeFromProject()
{
    // Holds back the store in setSplLimits for this one call. If the stored limits are unusable,
    // the view stays with those it had.
    loadingLimits = true;
    const Qel::Scenario *scenario = manager->scenario();
    setSplLimits(scenario->get(Qel::ScenarioField::MappingSplRangeLo),
                 scenario->get(Qel::ScenarioField::MappingSplRangeHi));
    loadingLimits = false;
}

void TopViewWidget::initColorBar()
{
    axisWidget(QwtPlot::yRight)->setColorBarEnabled(true);
    setAxisTitle(QwtPlot::yRight, tr("SPL [dB]"));
    // Titled as the side view titles its axes.
    setAxisTitle(QwtPlot::xBottom, tr("x [m]"));
    setAxisTitle(QwtPlot::yLeft, tr("y [m]"));
    updateSplRangeFromProject();
}

// Shows the level axis while the simulation is active and at least one area exists, and hides it
// otherwise. It does not replot, so callers do that after it.
void TopViewWidget::updateColorBar()
{
    if (!simulation || !simulation->isActive()) {
        enableAxis(QwtPlot::yRight, false);
        return;
    }
    const bool shown = !maps->areas->items().empty();
    enableAxis(QwtPlot::yRight, shown);
    if (!shown)
        return;
    axisWidget(QwtPlot::yRight)->setColorMap(m_splLimits, ZanGui::GlobalStyleParams::instance()->buildMappingColorMap());
    // The axis gets the exact limits, the adjuster just the rounded ones: with 59.6 to 100 the
    // scale starts at 59.6 and the box shows 60.
    setAxisScale(QwtPlot::yRight, m_splLimits.minValue(), m_splLimits.maxValue());
    // Quietly: limits the boxes cannot show are shown rounded and stay stored as they are until the user
    // edits them; what the boxes show needs no second announcement either.
    const QSignalBlocker quiet(m_axisAdjuster);
    m_axisAdjuster->setInterval(adjusterInterval(m_splLimits));
}

void TopViewWidget::setCurrentObject(Qel::AbstractPersistentObject *object)
{
    // Leaving early also avoids a second connection to the same group.
    if (object == m_currentObject)
        return;
    ScenarioPlotItem *oldItem = itemForObject(m_currentObject);
    ScenarioPlotItem *newItem = itemForObject(object);
    // Drops every connection from the old object to this widget, not just the member watch made
    // below; one made elsewhere between the two would go as well.
    if (m_currentObject)
        disconnect(m_currentObject, nullptr, this, nullptr);
    m_currentObject = object;
    if (oldItem)
        oldItem->setCurrent(false);
    if (newItem)
        newItem->setCurrent(true);
    if (auto *group = qobject_cast<Qel::SpeakerGroupObject *>(object))
        connect(group, &Qel::AbstractPersistentObject::somethingChanged, this, [this](const QString &key) {
            // Other changes of the group leave the markers alone.
            if (key == QLatin1String("m2m.members"))
                updateGroupMarkers();
        });
    // Also needed when the new object is no group, to clear the markers of the previous one.
    updateGroupMarkers();
    replot();
}

void TopViewWidget::updateGroupMarkers()
{
    const auto *group = qobject_cast<const Qel::SpeakerGroupObject *>(m_currentObject.data());
    // No current group means an empty list, so the loop below unmarks all speakers.
    const QVector<Qel::LoudspeakerSystemObject *> members = group ? group->members() : QVector<Qel::LoudspeakerSystemObject *>();
    for (const auto &entry : maps->speakers->items())
        entry.second->setInActiveGroup(members.contains(entry.first));
}

void TopViewWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // Highlights what lies under the click first, so the menu belongs to that item and not to one
    // left from an earlier move.
    updateHighlightAt(event->pos());
    const auto item = currentHighlightItem();
    if (!item || !item->object())
        return;
    QMenu menu(this);
    menu.addSeparator();
    menu.addActions(item->actions());
    menu.exec(event->globalPos());
    // The menu took the mouse: what it points at now is learnt at its next move.
    setCurrentHighlightItem(nullptr);
    replot();
}

bool TopViewWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Neither zoomed nor panned since the last fit: a strip that changes its rows fits the view again.
    if (watched == m_plotControl && event->type() == QEvent::Resize && showsFit() && !fitPending) {
        computePixelAndCentreForScenarioFit();
        adaptScalesToSize();
        replotForNewScale();
    }
    return PlanPlot::eventFilter(watched, event);
}

QColor TopViewWidget::fontColor() const
{
    // The tracker and rubber band settings live in the picker; these accessors keep no copy.
    return m_picker->trackerTextColor();
}

void TopViewWidget::setFontColor(const QColor &c)
{
    m_picker->setTrackerTextColor(c);
}

QBrush TopViewWidget::fontBackground() const
{
    return m_picker->trackerBackground();
}

void TopViewWidget::setFontBackground(const QBrush &b)
{
    m_picker->setTrackerBackground(b);
}

QColor TopViewWidget::rubberBandColor() const
{
    return m_picker->rubberBandPen().color();
}

void TopViewWidget::setRubberBandColor(const QColor &c)
{
    // The pen is copied, changed and set back, so its width and style survive a change of colour.
    QPen pen = m_picker->rubberBandPen();
    pen.setColor(c);
    m_picker->setRubberBandPen(pen);
}

int TopViewWidget::rubberBandWidth() const
{
    return m_picker->rubberBandPen().width();
}

void TopViewWidget::setRubberBandWidth(int w)
{
    QPen pen = m_picker->rubberBandPen();
    pen.setWidth(w);
    m_picker->setRubberBandPen(pen);
}

// Shared by the border colour setters, which store their colour first so that it is in place when
// the symbols are rebuilt. One replot then covers all areas.
void TopViewWidget::restyleAreas()
{
    for (const auto &entry : maps->areas->items())
        entry.second->updateSymbols();
    replot();
}

void TopViewWidget::setListenerObjectActiveBorderColor(const QColor &c)
{
    m_activeBorder = c;
    restyleAreas();
}

void TopViewWidget::setListenerObjectBorderColor(const QColor &c)
{
    m_border = c;
    restyleAreas();
}

void TopViewWidget::setAimLineBaseColor(const QColor &c)
{
    m_aimLine = c;
    // Speakers and listener positions are the items with an aim handle, so the areas are left out.
    for (const auto &entry : maps->speakers->items())
        entry.second->updateHandleSymbol();
    for (const auto &entry : maps->positions->items())
        entry.second->updateHandleSymbol();
    replot();
}

void TopViewWidget::setGroupMarkerColor(const QColor &c)
{
    m_groupMarker = c;
    // Group members are loudspeaker systems, so no other map has markers to restyle.
    for (const auto &entry : maps->speakers->items())
        entry.second->updateGroupMarkerStyle();
}

#include "app/system/views/topviewwidget.h"

#include "app/logging.h"
#include "app/system/kit/mappingprogressindicator.h"
#include "app/system/views/listenerareaplotitem.h"
#include "app/system/views/loudspeakerplotitem.h"
#include "app/system/views/positiontopplotitem.h"
#include "app/system/views/topviewplotcontrol.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/areageometry.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/synchronizedmap.h"
#include "qel/scenario/synchronizer.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/plot/plotlayout.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_widget.h>

#include <cmath>

namespace {

template <class T, class Item>
class ViewMap : public Qel::SynchronizedMap<T, Item>
{
public:
    explicit ViewMap(TopViewWidget *view) : view(view) {}
    void updateItem(T *, Item *item) override { item->update(); }
    void replot() override { view->replot(); }

protected:
    TopViewWidget *view;
};

class ListenerPosMap : public ViewMap<Qel::ListenerPosition, PositionTopPlotItem>
{
public:
    using ViewMap::ViewMap;
    std::unique_ptr<PositionTopPlotItem> createItem(Qel::ListenerPosition *position) override
    {
        return std::make_unique<PositionTopPlotItem>(position, view);
    }
    bool isRelevantChange(const QString &key) const override
    {
        static const QStringList keys{QStringLiteral("name"), QStringLiteral("dir_phi"), QStringLiteral("colour"),
                                      QStringLiteral("calc.spl_total")};
        return key.startsWith(QLatin1String("pos_")) || keys.contains(key);
    }
};

class SpeakerMap : public ViewMap<Qel::LoudspeakerSystemObject, LoudspeakerPlotItem>
{
public:
    using ViewMap::ViewMap;
    std::unique_ptr<LoudspeakerPlotItem> createItem(Qel::LoudspeakerSystemObject *system) override
    {
        return std::make_unique<LoudspeakerPlotItem>(system, view);
    }
    bool isRelevantChange(const QString &key) const override
    {
        static const QStringList keys{QStringLiteral("ls.pos_x"), QStringLiteral("ls.pos_y"),
                                      QStringLiteral("ls.dir_phi"), QStringLiteral("name"),
                                      QStringLiteral("calc.is_eff_mute")};
        return keys.contains(key);
    }
};

} // namespace

class TopViewWidget::ListenerRectMap : public ViewMap<Qel::ListenerAreaObject, ListenerAreaPlotItem>
{
public:
    ListenerRectMap(TopViewWidget *view, Qel::Simulation *simulation, MappingProgressIndicator *progress)
        : ViewMap(view)
        , simulation(simulation)
        , progress(progress)
    {
    }
    std::unique_ptr<ListenerAreaPlotItem> createItem(Qel::ListenerAreaObject *area) override
    {
        auto item = std::make_unique<ListenerAreaPlotItem>(area, simulation, view);
        item->setSplLimits(view->splLimits());
        progress->addWatcher(item->futureWatcher());
        return item;
    }

private:
    Qel::Simulation *simulation;
    MappingProgressIndicator *progress;
};

struct TopViewWidget::Maps
{
    std::shared_ptr<ListenerPosMap> positions;
    std::shared_ptr<ListenerRectMap> areas;
    std::shared_ptr<SpeakerMap> speakers;
};

TopViewWidget::TopViewWidget(Qel::ScenarioDbManager *manager, Qel::Simulation *simulation, QWidget *parent)
    : QwtPlot(parent)
    , manager(manager)
    , simulation(simulation)
    , maps(std::make_unique<Maps>())
    , grid(new QwtPlotGrid)
    , m_plotControl(new TopViewPlotControl(simulation, canvas()))
{
    auto *progress = new MappingProgressIndicator(canvas());
    maps->positions = std::make_shared<ListenerPosMap>(this);
    maps->areas = std::make_shared<ListenerRectMap>(this, simulation, progress);
    maps->speakers = std::make_shared<SpeakerMap>(this);
    // The items own what they attach.
    setAutoDelete(false);
    grid->attach(this);
    ZanGui::setAlignCanvasToScales(this, true);
    axisWidget(QwtPlot::xBottom)->setMargin(1);
    axisWidget(QwtPlot::yLeft)->setMargin(1);
    updateSplRangeFromProject();
    setMouseTracking(true);
    canvas()->setMouseTracking(true);

    auto *listeners = new Qel::Synchronizer(manager->part<Qel::ListenerObjectsModel>(), this);
    listeners->adoptMap(maps->areas);
    listeners->adoptMap(maps->positions);
    auto *devices = new Qel::Synchronizer(manager->part<Qel::DevicesModel>(), this);
    devices->adoptMap(maps->speakers);

    connect(m_plotControl, &TopViewPlotControl::fitToScenarioRequested, this, &TopViewWidget::fitToScenario);
    connect(m_plotControl, &TopViewPlotControl::zoomInRequested, this, [this] { zoomByFactor(1.25); });
    connect(m_plotControl, &TopViewPlotControl::zoomOutRequested, this, [this] { zoomByFactor(0.8); });
    connect(manager, &Qel::ScenarioDbManager::modelsReloaded, this, [this] {
        updateSplRangeFromProject();
        computePixelAndCentreForScenarioFit();
        adaptScalesToSize();
        replot();
    });
}

// The synchronisers (children) go before the maps, the maps' items before the plot.
TopViewWidget::~TopViewWidget()
{
    qDeleteAll(findChildren<Qel::Synchronizer *>(QString(), Qt::FindDirectChildrenOnly));
    maps.reset();
    delete grid;
}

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

std::shared_ptr<ScenarioPlotItem> TopViewWidget::findItemAtPosition(const QPointF &p) const
{
    std::shared_ptr<ScenarioPlotItem> found;
    for (const auto &item : scenarioItems())
        if (item->contains(p) && (!found || item->z() > found->z()))
            found = item;
    return found;
}

ScenarioPlotItem *TopViewWidget::itemForObject(const Qel::AbstractPersistentObject *object) const
{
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

QSize TopViewWidget::canvasSize() const
{
    return canvas()->contentsRect().size();
}

void TopViewWidget::computePixelAndCentreForScenarioFit()
{
    const QRectF bounds = Qel::Kep::computeScenarioBoundingRect(manager);
    qCDebug(lcApp) << "Fit to scenario: bound=" << bounds;
    m_scale = fitPlan(bounds, canvasSize());
    fitPending = false;
}

void TopViewWidget::adaptScalesToSize()
{
    const QwtInterval x = xRange(m_scale, canvasSize());
    const QwtInterval y = yRange(m_scale, canvasSize());
    setAxisScale(QwtPlot::xBottom, x.minValue(), x.maxValue());
    setAxisScale(QwtPlot::yLeft, y.minValue(), y.maxValue());
}

void TopViewWidget::fitToScenario()
{
    computePixelAndCentreForScenarioFit();
    adaptScalesToSize();
    replot();
}

void TopViewWidget::zoomByFactor(double factor)
{
    m_scale.pixelsPerMetre = zoomedScale(m_scale.pixelsPerMetre, factor);
    adaptScalesToSize();
    replot(); // the canvas maps follow the new scales only from here on
    for (const auto &item : scenarioItems())
        item->notifyScaleChange();
    replot();
}

void TopViewWidget::resizeEvent(QResizeEvent *event)
{
    QwtPlot::resizeEvent(event);
    updateLayout();
    if (fitPending)
        computePixelAndCentreForScenarioFit();
    adaptScalesToSize();
    replot();
}

void TopViewWidget::setSplLimits(double lo, double hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi - lo < ListenerAreaPlotItem::MinimumSplRangeDb) {
        qCDebug(lcApp) << "SPL limits" << lo << hi << "ignored";
        return;
    }
    m_splLimits = QwtInterval(lo, hi);
    for (const auto &entry : maps->areas->items())
        entry.second->setSplLimits(m_splLimits);
    replot();
    if (!loadingLimits)
        manager->scenario()->setBatch({{QStringLiteral("mapping_splrange_lo"), lo},
                                       {QStringLiteral("mapping_splrange_hi"), hi}});
    emit splLimitsChanged(m_splLimits);
}

void TopViewWidget::updateSplRangeFromProject()
{
    loadingLimits = true;
    const Qel::Scenario *scenario = manager->scenario();
    setSplLimits(scenario->get(QStringLiteral("mapping_splrange_lo")).toDouble(),
                 scenario->get(QStringLiteral("mapping_splrange_hi")).toDouble());
    loadingLimits = false;
}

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
    for (const auto &entry : maps->speakers->items())
        entry.second->updateHandleSymbol();
    for (const auto &entry : maps->positions->items())
        entry.second->updateHandleSymbol();
    replot();
}

void TopViewWidget::setGroupMarkerColor(const QColor &c)
{
    m_groupMarker = c;
    for (const auto &entry : maps->speakers->items())
        entry.second->updateGroupMarkerStyle();
}

#pragma once

// The top view's object maps and its picker; included by the view's source only.

#include "app/system/kit/mappingprogressindicator.h"
#include "app/system/views/listenerareaplotitem.h"
#include "app/system/views/loudspeakerplotitem.h"
#include "app/system/views/plotitemrelease.h"
#include "app/system/views/positiontopplotitem.h"
#include "app/system/views/topviewwidget.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/synchronizedmap.h"
#include "zangui/plot/stylableplotpicker.h"

#include <QLocale>
#include <QMouseEvent>
#include <QStringList>

namespace TopViewMaps {

template <class T, class Item>
class ViewMap : public Qel::SynchronizedMap<T, Item>
{
public:
    explicit ViewMap(TopViewWidget *view) : view(view) {}
    // An object made current before its item came (a large scenario's items are made slice by slice)
    // shows as current when it comes.
    bool addObject(Qel::AbstractPersistentObject *object) override
    {
        if (!Qel::SynchronizedMap<T, Item>::addObject(object))
            return false;
        if (object == view->currentObject())
            this->items().at(static_cast<T *>(object))->setCurrent(true);
        return true;
    }
    void updateItem(T *, Item *item) override { item->update(); }
    void replot() override { view->replot(); }
    bool clearObjects() override
    {
        return releasePlotItems(view, [this] { return Qel::SynchronizedMap<T, Item>::clearObjects(); });
    }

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
        static const QStringList keys{QStringLiteral("name"), Qel::ListenerField::DirPhi, QStringLiteral("colour"),
                                      Qel::CalcField::SplTotal};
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
        // The height only in the hover label, which shows it.
        static const QStringList keys{Qel::LsField::PosX, Qel::LsField::PosY, Qel::LsField::PosZ,
                                      Qel::LsField::DirPhi, QStringLiteral("name"),
                                      Qel::CalcField::IsEffMute};
        return keys.contains(key);
    }
};

} // namespace TopViewMaps

// The tracker shows plan coordinates except over a system or a position (their items show labels); a
// held Shift does not keep the rubber band of the Select mode from starting.
class TopViewWidget::PlotPicker : public ZanGui::StylablePlotPicker
{
public:
    explicit PlotPicker(TopViewWidget *view)
        : StylablePlotPicker(view->canvas())
        , view(view)
    {
    }

protected:
    QString pointTrackerText(const QPointF &pos) const override
    {
        const auto item = view->currentHighlightItem();
        if (item && !qobject_cast<Qel::ListenerAreaObject *>(item->object()))
            return QString();
        const QLocale locale;
        return QStringLiteral("x = %1 m | y = %2 m")
            .arg(locale.toString(pos.x(), 'f', 2), locale.toString(pos.y(), 'f', 2));
    }
    bool mouseMatch(const MousePattern &pattern, const QMouseEvent *event) const override
    {
        return event && event->button() == pattern.button
               && (event->modifiers() & ~Qt::ShiftModifier) == pattern.modifiers;
    }

private:
    TopViewWidget *view;
};

class TopViewWidget::ListenerRectMap : public TopViewMaps::ViewMap<Qel::ListenerAreaObject, ListenerAreaPlotItem>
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
    // The colour bar shows while there are areas: it follows the set of them, not each change of one (a
    // dragged handle changes an area several times a move, and setting the bar lays the plot out anew).
    void refresh(bool force) override
    {
        view->updateColorBar();
        ViewMap::refresh(force);
    }

private:
    Qel::Simulation *simulation;
    MappingProgressIndicator *progress;
};

struct TopViewWidget::Maps
{
    std::shared_ptr<TopViewMaps::ListenerPosMap> positions;
    std::shared_ptr<ListenerRectMap> areas;
    std::shared_ptr<TopViewMaps::SpeakerMap> speakers;
};

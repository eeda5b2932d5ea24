#pragma once

// The side view's maps of items per object, one per object class.

#include "app/system/views/listenerareasideplotitem.h"
#include "app/system/views/plotitemrelease.h"
#include "app/system/views/positionsideplotitem.h"
#include "app/system/views/sideviewwidget.h"
#include "app/system/views/speakersidescenarioplotitem.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/synchronizedmap.h"

namespace SideViewMaps {

// Every key concerns the side items: a change re-runs the item's refresh.
template <class T, class Item>
class SideMap : public Qel::SynchronizedMap<T, Item>
{
public:
    explicit SideMap(SideViewWidget *view) : view(view) {}
    // An object made current before its item came (a large scenario's items are made slice by slice)
    // shows as current when it comes.
    bool addObject(Qel::AbstractPersistentObject *object) override
    {
        if (!Qel::SynchronizedMap<T, Item>::addObject(object))
            return false;
        if (view->isCurrentObject(object))
            this->items().at(static_cast<T *>(object))->setCurrent(true);
        return true;
    }
    void replot() override { view->replot(); }
    bool clearObjects() override
    {
        return releasePlotItems(view, [this] { return Qel::SynchronizedMap<T, Item>::clearObjects(); });
    }

protected:
    SideViewWidget *view;
};

class ListenerMap : public SideMap<Qel::ListenerPosition, PositionSidePlotItem>
{
public:
    using SideMap::SideMap;
    std::unique_ptr<PositionSidePlotItem> createItem(Qel::ListenerPosition *position) override
    {
        return std::make_unique<PositionSidePlotItem>(position, view);
    }
    void updateItem(Qel::ListenerPosition *, PositionSidePlotItem *item) override { item->update(); }
};

class AudienceMap : public SideMap<Qel::ListenerAreaObject, ListenerAreaSidePlotItem>
{
public:
    using SideMap::SideMap;
    std::unique_ptr<ListenerAreaSidePlotItem> createItem(Qel::ListenerAreaObject *area) override
    {
        return std::make_unique<ListenerAreaSidePlotItem>(area, view);
    }
    void updateItem(Qel::ListenerAreaObject *, ListenerAreaSidePlotItem *item) override { item->updateAll(); }
};

// The system items replot the view themselves.
class SpeakerMap : public SideMap<Qel::LoudspeakerSystemObject, SpeakerSideScenarioPlotItem>
{
public:
    using SideMap::SideMap;
    std::unique_ptr<SpeakerSideScenarioPlotItem> createItem(Qel::LoudspeakerSystemObject *system) override
    {
        return std::make_unique<SpeakerSideScenarioPlotItem>(system, view);
    }
    void updateItem(Qel::LoudspeakerSystemObject *, SpeakerSideScenarioPlotItem *item) override { item->updateStyle(); }
    void replot() override {}
};

} // namespace SideViewMaps

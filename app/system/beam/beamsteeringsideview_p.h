#pragma once

// The beam-steering side view's cuts of the listener areas: two lines per area, refreshed on every
// change of the area.

#include "app/system/beam/beamsteeringsideview.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/scenario/synchronizedmap.h"
#include "zangui/plot/gappedqwtplotcurve.h"

#include <QPair>

using AreaCut = QPair<ZanGui::GappedQwtPlotCurve, ZanGui::GappedQwtPlotCurve>; // outer, inner

class BeamsteeringSideView::AudienceMap : public Qel::SynchronizedMap<Qel::ListenerAreaObject, AreaCut>
{
public:
    explicit AudienceMap(BeamsteeringSideView *view) : view(view) {}

    std::unique_ptr<AreaCut> createItem(Qel::ListenerAreaObject *) override;
    void updateItem(Qel::ListenerAreaObject *area, AreaCut *cut) override;
    void replot() override { view->replot(); }

private:
    BeamsteeringSideView *view;
};

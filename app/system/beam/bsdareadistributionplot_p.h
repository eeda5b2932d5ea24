#pragma once

// The distribution plot's area curves: one per area in sight, styled by the area, shown only in the
// all-areas mode.

#include "app/system/beam/bsdareadistributionplot.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/scenario/synchronizedmap.h"
#include "zangui/plot/gappedqwtplotcurve.h"

class BsdAreaDistributionPlot::AudienceMap
    : public Qel::SynchronizedMap<Qel::ListenerAreaObject, ZanGui::GappedQwtPlotCurve>
{
public:
    explicit AudienceMap(BsdAreaDistributionPlot *plot) : plot(plot) {}

    std::unique_ptr<ZanGui::GappedQwtPlotCurve> createItem(Qel::ListenerAreaObject *) override;
    void updateItem(Qel::ListenerAreaObject *area, ZanGui::GappedQwtPlotCurve *curve) override;
    void onItemChanged(Qel::ListenerAreaObject *area, ZanGui::GappedQwtPlotCurve *curve, const QString &key) override;
    void replot() override { plot->replot(); }

    static QPen areaPen(const Qel::ListenerAreaObject *area, bool highlighted);

private:
    BsdAreaDistributionPlot *plot;
};

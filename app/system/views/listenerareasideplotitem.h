#pragma once

#include "app/system/kit/scenarioplotitem.h"
#include "app/system/views/plotitemlabel.h"

#include "zangui/plot/gappedqwtplotcurve.h"

#include <QPointer>
#include <QVector>

class SideViewWidget;

namespace Qel {
class ListenerAreaObject;
}

// A listener area in the side view: where the plane cuts it, drawn over its height profile as a wide
// line in the border colour with a thin line in the area's colour on top.
class ListenerAreaSidePlotItem : public ScenarioPlotItem
{
public:
    ListenerAreaSidePlotItem(Qel::ListenerAreaObject *area, SideViewWidget *view);
    ~ListenerAreaSidePlotItem() override;

    // Recomputes the cut and the styles; no replot.
    void updateAll();
    // Plane samples (d, z) of the segments between pairs of crossings, a gap before each.
    QVector<QPointF> buildSamplesFromIntersections(const Qel::ListenerAreaObject *area,
                                                   const QVector<QPointF> &intersections) const;

    bool contains(const QPointF &pos) const override;
    std::pair<int, int> handleIdAtPosition(const QPointF &) const override { return {-1, -1}; }
    double z() const override;
    QList<QAction *> actions() override;
    Qel::AbstractPersistentObject *object() const override;
    void updateStyle() override { updateAll(); }
    void setHandlesShown(bool) override {}
    void setCurrentHandleId(int) override {}

    const QVector<QPointF> &cutSamples() const { return samples; }
    const ZanGui::GappedQwtPlotCurve &border() const { return borderCurve; }
    const ZanGui::GappedQwtPlotCurve &colour() const { return colourCurve; }
    const PlotItemLabel &textLabel() const { return label; }

private:
    void hideCut();

    QPointer<Qel::ListenerAreaObject> area;
    SideViewWidget *view;
    QVector<QPointF> samples;
    ZanGui::GappedQwtPlotCurve borderCurve;
    ZanGui::GappedQwtPlotCurve colourCurve;
    PlotItemLabel label;
};

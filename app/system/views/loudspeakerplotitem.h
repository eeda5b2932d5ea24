#pragma once

#include "app/system/kit/scenarioplotitem.h"
#include "app/system/views/plotitemlabel.h"

#include "qel/speakers/projection.h"

#include <QObject>
#include <QPointer>

#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>

#include <memory>
#include <vector>

class GeomGraphicsItem;

namespace Qel {
class LoudspeakerSystemObject;
}

// A loudspeaker system in the top view: its icon turned to its aim, the aim line (its rotation handle,
// handle 0), a ring while it belongs to the active speaker group, its components' outlines and, while
// highlighted, a label with its name and position.
class LoudspeakerPlotItem : public QObject, public ScenarioPlotItem
{
public:
    LoudspeakerPlotItem(Qel::LoudspeakerSystemObject *system, QwtPlot *plot);
    ~LoudspeakerPlotItem() override;

    // After creation and on every change of the system.
    void update();
    void updateMarkerSymbol();
    void updateGroupMarkerStyle();
    void updateGroupMarker();
    void setInActiveGroup(bool inGroup);
    void updateHandleSymbol();
    void updateGeomItems();
    void updateLabelText();
    void onLsComponentChanged(const QString &key);

    void setHandlesShown(bool shown) override;
    void setCurrentHandleId(int id) override;
    bool contains(const QPointF &pos) const override;
    std::pair<int, int> handleIdAtPosition(const QPointF &pos) const override;
    double z() const override;
    QList<QAction *> actions() override;
    Qel::AbstractPersistentObject *object() const override;
    void updateStyle() override
    {
        updateMarkerSymbol();
        updateHandleSymbol();
    }

    QPointF position() const;
    const std::vector<std::unique_ptr<GeomGraphicsItem>> &geometryItems() const { return geomItems; }
    const QwtPlotMarker &ring() const { return groupMarker; }
    const QwtPlotCurve &aim() const { return aimCurve; }
    const PlotItemLabel &textLabel() const { return label; }

private:
    Qel::Projection projection;
    std::vector<std::unique_ptr<GeomGraphicsItem>> geomItems;
    QwtPlotMarker speakerMarker;
    QwtPlotMarker groupMarker;
    QwtPlotCurve aimCurve;
    PlotItemLabel label;
    QPointer<Qel::LoudspeakerSystemObject> system;
    int currentHandleId = -1;
    bool inActiveGroup = false;
};

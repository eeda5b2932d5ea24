#pragma once

#include "app/system/kit/scenarioplotitem.h"
#include "app/system/views/plotitemlabel.h"

#include <QLineF>
#include <QPointer>

#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>

namespace Qel {
class ListenerPosition;
}

// Where a position's pin goes, its direction line (zero when there is none) and the pin's opacity.
struct PositionPlotData
{
    QPointF point;
    QLineF line;
    double opacity = 1.0;
};

// A listener position as a pin with a label (name, level, coordinates, shown while highlighted); the
// views' variants say where the pin goes and whether a direction line belongs to it.
class PositionPlotItem : public ScenarioPlotItem
{
public:
    PositionPlotItem(Qel::ListenerPosition *position, bool withDirectionLine, QwtPlot *plot);
    ~PositionPlotItem() override;

    // After creation and on every change of the position.
    void update();
    void updateMarkerSymbol();
    void updateLabelText();

    bool contains(const QPointF &pos) const override;
    double z() const override;
    QList<QAction *> actions() override;
    Qel::AbstractPersistentObject *object() const override;
    void notifyScaleChange() override;
    void updateStyle() override { updateMarkerSymbol(); }

    virtual PositionPlotData calcData() const = 0;
    virtual void updateHandlePosition() = 0;

    const QwtPlotMarker &pin() const { return marker; }
    const PlotItemLabel &textLabel() const { return label; }
    const QwtPlotCurve &line() const { return directionLine; }

protected:
    const bool withDirectionLine;
    QwtPlotMarker marker;
    PlotItemLabel label;
    QwtPlotCurve directionLine;
    QPointer<Qel::ListenerPosition> position;
    double opacity = 1.0;
};

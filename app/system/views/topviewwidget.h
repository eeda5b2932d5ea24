#pragma once

#include "app/system/views/planscale.h"

#include <QBrush>
#include <QColor>
#include <QPointer>
#include <QVector>

#include <qwt_interval.h>
#include <qwt_plot.h>

#include <memory>

class ScenarioPlotItem;
class TopViewPlotControl;
class QwtPlotGrid;

namespace Qel {
class AbstractPersistentObject;
class DevicesModel;
class ListenerObjectsModel;
class ScenarioDbManager;
class Simulation;
class Synchronizer;
} // namespace Qel

// The plan view of the scenario: one item per listener area (with its SPL map), listener position and
// loudspeaker system, kept in step with the models; fit, zoom, hit test and the SPL limits.
// Not built yet: the interaction modes (the control's mode buttons change nothing yet), the picker, the
// colour bar with its adjuster, the context menu and the modifier keys.
class TopViewWidget : public QwtPlot
{
    Q_OBJECT
    Q_PROPERTY(QColor listenerObjectActiveBorderColor MEMBER m_activeBorder WRITE setListenerObjectActiveBorderColor)
    Q_PROPERTY(QColor listenerObjectBorderColor MEMBER m_border WRITE setListenerObjectBorderColor)
    Q_PROPERTY(QColor aimLineBaseColor MEMBER m_aimLine WRITE setAimLineBaseColor)
    Q_PROPERTY(QColor handleBorderColor MEMBER m_handleBorder)
    Q_PROPERTY(QBrush handleBrush MEMBER m_handleBrush)
    Q_PROPERTY(QBrush handleBrushHighlight MEMBER m_handleBrushHighlight)
    Q_PROPERTY(QColor groupMarkerColor MEMBER m_groupMarker WRITE setGroupMarkerColor)
    Q_PROPERTY(QColor speakerEdgeColor MEMBER m_speakerEdge)
    Q_PROPERTY(QColor speakerEdgeInactiveColor MEMBER m_speakerEdgeInactive)

public:
    TopViewWidget(Qel::ScenarioDbManager *manager, Qel::Simulation *simulation, QWidget *parent = nullptr);
    ~TopViewWidget() override;

    // Loudspeakers, then positions, then areas: the tie-break order of the hit test.
    QVector<std::shared_ptr<ScenarioPlotItem>> scenarioItems() const;
    // The item with the greatest z that contains p (plan metres); the first of equal z.
    std::shared_ptr<ScenarioPlotItem> findItemAtPosition(const QPointF &p) const;
    ScenarioPlotItem *itemForObject(const Qel::AbstractPersistentObject *object) const;

    void fitToScenario();
    void computePixelAndCentreForScenarioFit();
    void adaptScalesToSize();
    void zoomByFactor(double factor);
    const PlanScale &planScale() const { return m_scale; }
    TopViewPlotControl *plotControl() const { return m_plotControl; }

    // Limits closer than 5 dB or not finite are ignored (the colour map divides by the range).
    void setSplLimits(double lo, double hi);
    QwtInterval splLimits() const { return m_splLimits; }
    void updateSplRangeFromProject();

    void setListenerObjectActiveBorderColor(const QColor &c);
    void setListenerObjectBorderColor(const QColor &c);
    void setAimLineBaseColor(const QColor &c);
    void setGroupMarkerColor(const QColor &c);

    class ListenerRectMap;

signals:
    void splLimitsChanged(const QwtInterval &limits);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Maps;
    QSize canvasSize() const;
    void restyleAreas();

    QColor m_activeBorder;
    QColor m_border;
    QColor m_aimLine = Qt::blue;
    QColor m_handleBorder = Qt::black;
    QBrush m_handleBrush = QBrush(Qt::white);
    QBrush m_handleBrushHighlight = QBrush(Qt::red);
    QColor m_groupMarker = Qt::blue;
    QColor m_speakerEdge = Qt::white;
    QColor m_speakerEdgeInactive = Qt::lightGray;

    Qel::ScenarioDbManager *manager;
    Qel::Simulation *simulation;
    std::unique_ptr<Maps> maps;
    QwtPlotGrid *grid;
    TopViewPlotControl *m_plotControl;
    bool fitPending = true;
    PlanScale m_scale;
    bool loadingLimits = false;
    QwtInterval m_splLimits = QwtInterval(70.0, 120.0);
};

#pragma once

#include "app/system/views/planplot.h"

#include <QBrush>
#include <QColor>
#include <QPointer>
#include <QVector>

#include <qwt_interval.h>

#include <memory>

class ScenarioPlotItem;
class TopViewPlotControl;
class QwtPlotPicker;

namespace ZanGui {
class AxisAdjuster;
}

namespace Qel {
class AbstractPersistentObject;
class DeviceObject;
class DevicesModel;
class ListenerObject;
class ListenerObjectsModel;
class ScenarioDbManager;
class Simulation;
class Synchronizer;
} // namespace Qel

// The plan view of the scenario: one item per listener area (with its SPL map), listener position and
// loudspeaker system, kept in step with the models; fit, zoom, pan, hit test, highlight, the SPL limits
// with their colour bar, and the interaction modes chosen on the plot control or by holding Control
// (Move), Alt (Modify) or Shift (Select) over the view.
class TopViewWidget : public PlanPlot
{
    Q_OBJECT
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QBrush fontBackground READ fontBackground WRITE setFontBackground)
    Q_PROPERTY(QColor rubberBandColor READ rubberBandColor WRITE setRubberBandColor)
    Q_PROPERTY(int rubberBandWidth READ rubberBandWidth WRITE setRubberBandWidth)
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
    QVector<std::shared_ptr<ScenarioPlotItem>> scenarioItems() const override;
    ScenarioPlotItem *itemForObject(const Qel::AbstractPersistentObject *object) const;

    void fitToScenario();
    void computePixelAndCentreForScenarioFit();
    TopViewPlotControl *plotControl() const { return m_plotControl; }
    ZanGui::AxisAdjuster *axisAdjuster() const { return m_axisAdjuster; }

    // The object being edited in the window: its item is drawn as current; a speaker group marks its
    // members.
    void setCurrentObject(Qel::AbstractPersistentObject *object);
    Qel::AbstractPersistentObject *currentObject() const;
    void updateColorBar();
    void updateGroupMarkers();

    QwtPlotPicker *picker() const;
    Qel::DevicesModel *devicesModel() const { return m_devicesModel; }

    // Limits closer than 5 dB or not finite are ignored (the colour map divides by the range).
    void setSplLimits(double lo, double hi);
    QwtInterval splLimits() const { return m_splLimits; }
    void updateSplRangeFromProject();

    void setListenerObjectActiveBorderColor(const QColor &c);
    void setListenerObjectBorderColor(const QColor &c);
    void setAimLineBaseColor(const QColor &c);
    void setGroupMarkerColor(const QColor &c);
    QColor fontColor() const;
    void setFontColor(const QColor &c);
    QBrush fontBackground() const;
    void setFontBackground(const QBrush &b);
    QColor rubberBandColor() const;
    void setRubberBandColor(const QColor &c);
    int rubberBandWidth() const;
    void setRubberBandWidth(int w);

    bool eventFilter(QObject *watched, QEvent *event) override;

    class ListenerRectMap;

signals:
    // A listener object was double-clicked.
    void listenerSelected(Qel::ListenerObject *object);
    // A loudspeaker system was double-clicked, or the speaker selection changed and holds members.
    void deviceSelected(Qel::DeviceObject *object);
    void splLimitsChanged(const QwtInterval &limits);

protected:
    std::unique_ptr<PlanPlotMode> makeMode(Qel::Kep::UiMode mode) override;
    void showMode(Qel::Kep::UiMode mode) override;
    void replotForNewScale() override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct Maps;
    class PlotPicker;
    void restyleAreas();
    void initColorBar();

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
    Qel::DevicesModel *m_devicesModel;
    Qel::Simulation *simulation;
    QPointer<Qel::AbstractPersistentObject> m_currentObject;
    std::unique_ptr<Maps> maps;
    QPointer<PlotPicker> m_picker;
    TopViewPlotControl *m_plotControl;
    ZanGui::AxisAdjuster *m_axisAdjuster;
    bool fitPending = true;
    bool loadingLimits = false;
    QwtInterval m_splLimits = QwtInterval(70.0, 120.0);
};

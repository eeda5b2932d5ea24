#pragma once

#include "app/system/views/planplot.h"

#include "qel/speakers/projection.h"

#include <QBrush>
#include <QColor>
#include <QFutureWatcher>
#include <QLineF>
#include <QPointer>
#include <QVector3D>

#include <qwt_interval.h>

#include <memory>

class MapImage;
class MapRequests;
class MappingData;
class QTimer;
class QwtPlotSpectrogram;
class ScenarioPlotItem;
class SideViewPlotControl;

namespace Qel {
class AbstractPersistentObject;
class DeviceObject;
class DevicesModel;
class ListenerObject;
class ListenerObjectsModel;
class LoudspeakerSystemObject;
class ScenarioDbManager;
class Simulation;
} // namespace Qel

// A vertical cut through the scenario along the plane line (the aim of the chosen system or position,
// else the x axis): the SPL map of the plane, the cuts of the areas, the positions and the systems, with
// panning, zooming, highlighting and, in the move mode, moving objects within the plane. Horizontal axis:
// distance along the plane line; vertical: height; metres on both, at equal pixels per metre.
class SideViewWidget : public PlanPlot
{
    Q_OBJECT
    Q_PROPERTY(QColor fontColor MEMBER m_fontColor)
    Q_PROPERTY(QBrush fontBackground MEMBER m_fontBackground)
    Q_PROPERTY(QColor listenerObjectActiveBorderColor MEMBER m_activeBorder WRITE setListenerObjectBorderActiveColor)
    Q_PROPERTY(QColor listenerObjectBorderColor MEMBER m_border WRITE setListenerObjectBorderColor)
    // The loudspeakers' colours restyle the drawn systems: the sheet may set them after the systems came.
    Q_PROPERTY(QColor speakerEdgeColor MEMBER m_speakerEdge WRITE setSpeakerEdgeColor)
    Q_PROPERTY(QColor speakerEdgeInactiveColor MEMBER m_speakerEdgeInactive WRITE setSpeakerEdgeInactiveColor)
    Q_PROPERTY(QColor aimLineBaseColor MEMBER m_aimLine WRITE setAimLineBaseColor)

public:
    SideViewWidget(Qel::ScenarioDbManager *manager, Qel::Simulation *simulation, QWidget *parent = nullptr);
    ~SideViewWidget() override;

    void setSplLimits(const QwtInterval &limits);
    void setSpeakerEdgeColor(const QColor &colour);
    void setSpeakerEdgeInactiveColor(const QColor &colour);
    void setAimLineBaseColor(const QColor &colour);
    void setCurrentObject(Qel::AbstractPersistentObject *object);
    bool isCurrentObject(const QObject *object) const;

    // Plane coordinates (d along the plane line, z) of a scenario point, and back.
    QPointF transformFrom3D(const QVector3D &v) const;
    QVector3D transformTo3D(const QPointF &p) const;
    Qel::Projection projection() const;
    const QLineF &planeLine() const { return m_planeLine; }
    double dExtent() const { return m_dExtent; }
    double zExtent() const { return m_zExtent; }
    // The size of the last requested matrix.
    int matrixColumns() const { return nColumns; }
    int matrixRows() const { return nRows; }
    const MappingData &mappingData() const { return *m_mappingData; }
    // The last map's picture, painted on the pool for the canvas as it stood.
    const MapImage &mapImage() const { return *image; }
    const QFutureWatcher<double> &futureWatcher() const;

    // The plan plot's plotPoint, centre and defaultCursor in the spellings this view had.
    QPointF plotPointOf(const QPoint &viewPos) const { return plotPoint(viewPos); }
    QPointF viewCentre() const { return centre(); }
    const QCursor &canvasCursor() const { return defaultCursor(); }

    // Listener positions, then areas, then systems.
    QVector<std::shared_ptr<ScenarioPlotItem>> scenarioItems() const override;
    ScenarioPlotItem *itemForObject(const Qel::AbstractPersistentObject *object) const;
    Qel::LoudspeakerSystemObject *currentViewLoudspeaker() const;

    void fitDefaultView();
    SideViewPlotControl *plotControl() const { return m_plotControl; }

    void setListenerObjectBorderColor(const QColor &colour);
    void setListenerObjectBorderActiveColor(const QColor &colour);

public slots:
    void checkForPerspectiveChange();
    void updateSpec();
    void actuallyUpdateSpec();
    void onMatrixComputationFinished();

signals:
    void listenerDoubleClicked(Qel::ListenerObject *object);
    void deviceDoubleClicked(Qel::DeviceObject *object);

protected:
    std::unique_ptr<PlanPlotMode> makeMode(Qel::Kep::UiMode mode) override;
    void showMode(Qel::Kep::UiMode mode) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Maps;
    QLineF calculateUnitVector() const;
    std::pair<double, double> calculateExtent() const;
    void updatePerspective();
    void updateAllItems();
    void restyleSpeakers();
    void restyleAreas();
    // The map's picture for the canvas as it stands, painted on the pool.
    void renderPicture();

    SideViewPlotControl *m_plotControl;
    QColor m_fontColor;
    QBrush m_fontBackground;
    QColor m_activeBorder;
    QColor m_border;
    QColor m_speakerEdge = Qt::white;
    QColor m_speakerEdgeInactive = Qt::lightGray;
    QColor m_aimLine = Qt::blue;
    Qel::DevicesModel *devicesModel;
    Qel::ListenerObjectsModel *listenerObjectsModel;
    Qel::Simulation *simulation;
    QPointer<Qel::AbstractPersistentObject> currentObject;
    int nColumns = 0;
    int nRows = 0;
    MapRequests *requests;
    MapImage *image;
    MappingData *m_mappingData;
    QLineF m_planeLine{0.0, 0.0, 1.0, 0.0};
    double m_dExtent = 50.0;
    double m_zExtent = 10.0;
    QwtPlotSpectrogram *spectrogram;
    std::unique_ptr<Maps> maps;
    QTimer *updateTimer;
};

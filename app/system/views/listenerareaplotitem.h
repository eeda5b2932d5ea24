#pragma once

#include "app/system/kit/scenarioplotitem.h"
#include "app/system/views/plotitemlabel.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPainterPath>
#include <QPointer>

#include <qwt_interval.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>

#include <memory>
#include <vector>

class MapImage;
class MapRequests;
class MappingData;
class QTimer;
class QwtSymbol;

namespace Qel {
class ListenerAreaObject;
class Simulation;
} // namespace Qel

// A listener area in the top view: outline, the predicted level of the selected band over a 200 x 200
// grid (clipped to the area), an orientation arrow, the name while highlighted, and drag and rotation
// handles while the view shows them. The grid's points are made on the pool once per change of the
// area. A change of band or input signal is requested 10 ms after the last one and drops the map under
// way; a new system or outline is requested (a system at once, an outline 10 ms after the first of a
// burst, or in the loop's next turn while the view drags) and the map under way is still shown
// (MapRequests). While the view is dragging something a map comes first over a coarse grid and is then
// refined over the whole grid, once its picture is made, unless a newer request came. The map is
// drawn from pictures painted on the pool (MapImage): a new map, new limits or a moved area show the
// picture there is until the new one is ready; only a zoom or a resize colours it on the GUI thread.
class ListenerAreaPlotItem : public QObject, public ScenarioPlotItem
{
public:
    static constexpr int GridSize = 200;

    ListenerAreaPlotItem(Qel::ListenerAreaObject *area, Qel::Simulation *simulation, QwtPlot *plot);
    ~ListenerAreaPlotItem() override;

    // After creation and whenever the area changed.
    void update();
    // The simulation's band, input signal or system changed.
    void updateSpec();
    // The simulation adopted a system.
    void onSystemChanged();
    void actuallyUpdateSpec();
    void onMatrixComputationFinished();
    // Limits Kos::Kep::usableSplLimits refuses are ignored: the colour map divides by the range.
    void setSplLimits(const QwtInterval &limits);

    void updateSymbols();
    void updateRotationHandle(const QPointF &anchor);
    void updateHandleSymbols();

    void setHandlesShown(bool shown) override;
    void setCurrentHandleId(int id) override;
    bool contains(const QPointF &pos) const override;
    std::pair<int, int> handleIdAtPosition(const QPointF &pos) const override;
    void notifyScaleChange() override;
    double z() const override;
    QList<QAction *> actions() override;
    Qel::AbstractPersistentObject *object() const override;
    Qel::ListenerAreaObject *obj() const { return area.data(); }
    void updateStyle() override { updateSymbols(); }

    // What the view and the tests read.
    QFutureWatcher<double> *futureWatcher() const;
    const MappingData &raster() const { return *mappingData; }
    // The sample points of the next request, in grid order (made here while the pool still makes them).
    QVector<QVector3D> samplePoints() const;
    // Whether the map is drawn: the area is computed and the last request had a system with speakers
    // and gave a full result.
    bool showsFill() const;
    // A request is due, waits for its points, waits behind the map watched, or a coarse map is or will be
    // refined.
    bool isWaiting() const;
    // How many maps' pictures have been painted on the pool: a paint after a new one shows a new map.
    int picturesMade() const;
    // A map's picture is being painted or waits to be.
    bool isPicturing() const;
    const std::vector<std::unique_ptr<QwtPlotMarker>> &handleMarkerList() const { return handleMarkers; }
    const PlotItemLabel &nameLabel() const { return label; }
    const QwtPlotMarker &orientation() const { return *orientationMarker; }

private:
    class InternalItem;

    QwtSymbol *buildOrientationSymbolFromLar() const;
    QColor plotColour(const char *name) const;
    void cancelComputation();
    // The view is dragging something: maps come coarse first.
    bool isDragged() const;
    // After a coarse map: the same inputs over the whole grid, unless newer ones wait.
    void refineCoarseMap();
    // The whole grid's points of the outline as it stands, made on the pool.
    void startSampling();
    // The map's picture for the canvas as it stands, painted on the pool.
    void renderPicture();
    // The newest picture is ready to be painted.
    void onPictureMade();

    QPainterPath outlinePath;
    Qel::Simulation *simulation;
    MappingData *mappingData;
    PlotItemLabel label;
    std::unique_ptr<QwtPlotMarker> orientationMarker;
    std::unique_ptr<InternalItem> mapItem;
    std::vector<std::unique_ptr<QwtPlotMarker>> handleMarkers;
    QwtPlotCurve rotationLine;
    MapRequests *requests;
    MapImage *image;
    QFutureWatcher<QVector<QVector3D>> *samplesWatcher;
    // A request waits for the sample points.
    bool requestWhenSampled = false;
    // The refinement of a coarse map waits for them.
    bool refineWhenSampled = false;
    // The refinement of a coarse map waits for its picture.
    bool refineWhenPictured = false;
    // The outline changed since the points were made.
    bool samplesStale = true;
    QPointer<Qel::ListenerAreaObject> area;
    int currentHandleId = -1;
    QTimer *updateTimer;
    // The last request found a system with speakers and its result filled the raster.
    bool hasFill = false;
};

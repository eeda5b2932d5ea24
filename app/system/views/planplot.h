#pragma once

#include "app/system/views/hoverhighlight.h"
#include "app/system/views/planscale.h"
#include "app/system/views/viewmodekeys.h"

#include "qel/store/uimode.h"

#include <QCursor>
#include <QPointer>
#include <QVector>

#include <qwt_plot.h>

#include <memory>

class PlanPlotMode;
class QwtPlotGrid;

// A plot of a plane in metres at equal pixels per metre on both axes, placed by a PlanScale: the mapping
// between pixels of the plot and plane points, fit, zoom, wheel zoom about the pointer and pan, the grid,
// the item under the mouse, and the interaction mode that gets the mouse events over the canvas. The plan
// views derive from it and hold their items; without modes of its own a plot pans by dragging.
class PlanPlot : public QwtPlot
{
    Q_OBJECT
    Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor)

public:
    explicit PlanPlot(QWidget *parent = nullptr);
    ~PlanPlot() override;

    // The plane point under a pixel of the plot (rounded to whole pixels), and the pixel of a plane point.
    QPointF plotPoint(const QPointF &viewPos) const;
    QPointF viewPosOf(const QPointF &plotPoint) const;
    // The canvas's inner size, over which the scale spreads the plane.
    QSize canvasSizePx() const;

    const PlanScale &planScale() const { return m_scale; }
    double zoom() const { return m_scale.pixelsPerMetre; }
    QPointF centre() const { return m_scale.centre; }
    void setCentre(const QPointF &centre);
    // Neither zoomed nor panned since the last fit.
    bool showsFit() const { return m_showsFit; }
    // The axes span the canvas at the scale around the centre.
    void adaptScalesToSize();
    // About the centre, within the scale's limits.
    void zoomByFactor(double factor);
    // A drag that moves the plane with the mouse, from the pixel where it starts through those it reaches;
    // the axes follow at once, the replot is the caller's.
    void startPan(const QPoint &viewPos);
    void panTo(const QPoint &viewPos);
    void endPan() { m_panning = false; }
    bool isPanning() const { return m_panning; }

    // The items the hit test looks at, in its tie-break order; none unless the view has some.
    virtual QVector<std::shared_ptr<ScenarioPlotItem>> scenarioItems() const;
    // The item with the greatest z that contains p (plane metres); the first of equal z.
    std::shared_ptr<ScenarioPlotItem> findItemAtPosition(const QPointF &p) const;
    // An empty item clears the highlight.
    void setCurrentHighlightItem(const std::shared_ptr<ScenarioPlotItem> &item);
    void updateHighlightAt(const QPointF &viewPos);
    std::shared_ptr<ScenarioPlotItem> currentHighlightItem() const { return m_hover.item(); }
    // Null when nothing is highlighted or the highlighted item or its object went.
    QObject *currentlyHighlightedObject() const { return m_hover.object(); }

    // A mode equal to the current one changes nothing; the new mode is complete before the old one goes.
    // A mode the view does not offer is only shown.
    void setMode(Qel::Kep::UiMode mode);
    Qel::Kep::UiMode mode() const;
    const PlanPlotMode &currentMode() const { return *m_mode; }
    // The mode is carrying out a drag (a move, a handle, a pan).
    bool isDragging() const;
    PlanPlotMode &currentMode() { return *m_mode; }
    // The canvas's own cursor, which the modes return to.
    const QCursor &defaultCursor() const { return m_defaultCursor; }

    QColor gridColor() const;
    void setGridColor(const QColor &colour);

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    // A fit: the view shows it from now on.
    void setFittedScale(const PlanScale &scale);
    // Once fitted, the axes follow the canvas when it changes size without the plot (as the axis labels
    // change width after a fit, zoom or pan), so that a metre stays as long across as up. The left axis
    // then keeps the width of its widest labels ("-8888") whatever the range shows: the canvas, and the
    // plane point under the mouse, would move as labels such as "-10" come and go with a zoom.
    void setFollowsCanvas();
    // The view's mode of that kind, null for one it does not offer; the view's constructor takes its
    // default mode with initMode, once this can be called.
    virtual std::unique_ptr<PlanPlotMode> makeMode(Qel::Kep::UiMode mode);
    void initMode();
    // The view's controls show the mode now current (or refused).
    virtual void showMode(Qel::Kep::UiMode mode);
    // The keys that choose modes while they are held over the view.
    void installModeKeys(QVector<ViewModeKeys::Binding> bindings);
    // The keys and the mode go: a view's destructor calls this while the mode's items still exist.
    void releaseMode();
    // The buttons whose presses and releases go to the mode (all unless a context menu takes one).
    void setModeButtons(Qt::MouseButtons buttons) { m_modeButtons = buttons; }
    // After the scale changed; items with parts of constant pixel size may have to follow.
    virtual void replotForNewScale();
    QwtPlotGrid *grid() const { return m_grid.get(); }

    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool isOverCanvas(const QPoint &viewPos) const;

    // First: the canvas installed for the cursor already sends its events through eventFilter.
    bool m_fitted = false;
    bool m_followsCanvas = false;
    bool m_followingCanvas = false;
    QCursor m_defaultCursor;
    std::unique_ptr<QwtPlotGrid> m_grid;
    PlanScale m_scale;
    bool m_showsFit = false;
    bool m_panning = false;
    QPoint m_panFrom;
    HoverHighlight m_hover;
    std::unique_ptr<PlanPlotMode> m_mode;
    QPointer<ViewModeKeys> m_keys;
    Qt::MouseButtons m_modeButtons = Qt::AllButtons;
};

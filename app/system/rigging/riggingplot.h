/*
 * Declares a Qwt plot that watches a system it does not own and keeps its plot items itself.
 * Changing the system or the perspective updates the whole plot, while the single update steps are
 * also public and rely on the state left by the earlier ones. The colours and brushes are Qt
 * properties, so a style sheet can set them at any time; the setters therefore store the value and
 * refresh the affected items.
 */
#pragma once

#include <QBrush>
#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <qwt_interval.h>
#include <qwt_plot.h>

#include <memory>
#include <optional>
#include <utility>

class QVector3D;
class QwtPlotCurve;
class QwtPlotGrid;
class QwtPlotMarker;
class SpeakerSidePlotItem;

namespace Qel {
class LoudspeakerSystemObject;
}

namespace ZanGui {
class StylablePlotPicker;
}

// One rigged loudspeaker system in its own coordinates, seen from the side, from above or obliquely;
// from the side with the base frame's pins, the chosen pin, the centre of gravity and the line
// between the two. One metre is as long on both axes.
class RiggingPlot : public QwtPlot
{
    Q_OBJECT
    Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QBrush fontBackground READ fontBackground WRITE setFontBackground)
    Q_PROPERTY(QColor gravityCenterColor READ gravityCenterColor WRITE setGravityCenterColor)
    Q_PROPERTY(QBrush gravityCenterBrush READ gravityCenterBrush WRITE setGravityCenterBrush)
    Q_PROPERTY(QColor pinPointColor READ pinPointColor WRITE setPinPointColor)
    Q_PROPERTY(QBrush pinPointBrush READ pinPointBrush WRITE setPinPointBrush)
    Q_PROPERTY(QColor speakerEdgeColor READ speakerEdgeColor WRITE setSpeakerEdgeColor)
    Q_PROPERTY(QColor aimLineBaseColor READ aimLineBaseColor WRITE setAimLineBaseColor)

public:
    // The values index the table of view settings, so a new view needs a row at the matching
    // position.
    enum Perspective { Side = 0, Top = 1, Oblique = 2 };
    class PlotPicker;

    explicit RiggingPlot(QWidget *parent = nullptr);
    ~RiggingPlot() override;

    // Null removes the drawing; passing the current system again changes nothing.
    void setSpeakerObject(Qel::LoudspeakerSystemObject *system);
    Qel::LoudspeakerSystemObject *speakerObject() const;
    Perspective perspective() const { return m_perspective; }
    void setPerspective(Perspective perspective);
    void forceUpdate();
    void updateAll();
    void updatePerspective();
    void updatePinpointMounting();
    // Reads the drawing's present extent and the canvas size, so call it after
    // updatePerspective(). It leaves the ranges alone when either gives no usable size, and it
    // does not replot.
    void updateAxisScales();
    void updateGravityCentreSymbol();
    void updatePinpointSymbol();
    void updatePinmarkers();
    // Projects onto the side view's plane.
    static QPointF vectorToPoint(const QVector3D &v);

    // The horizontal and vertical ranges that show the drawing whole with equal metres on a canvas of
    // that size; none for a canvas or drawing without extent.
    static std::optional<std::pair<QwtInterval, QwtInterval>> fittedRanges(const QSizeF &canvasPx, const QRectF &drawing);

    QColor gridColor() const;
    void setGridColor(const QColor &colour);
    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    QBrush fontBackground() const;
    void setFontBackground(const QBrush &brush);
    QColor gravityCenterColor() const { return m_gravityCentreColour; }
    void setGravityCenterColor(const QColor &colour);
    QBrush gravityCenterBrush() const { return m_gravityCentreBrush; }
    void setGravityCenterBrush(const QBrush &brush);
    QColor pinPointColor() const { return m_pinpointColour; }
    void setPinPointColor(const QColor &colour);
    QBrush pinPointBrush() const { return m_pinpointBrush; }
    void setPinPointBrush(const QBrush &brush);
    QColor speakerEdgeColor() const { return m_speakerEdgeColour; }
    void setSpeakerEdgeColor(const QColor &colour);
    QColor aimLineBaseColor() const { return m_aimLineBaseColour; }
    void setAimLineBaseColor(const QColor &colour);

    // What the pictures and tests look at.
    SpeakerSidePlotItem *drawing() const { return m_drawing.get(); }
    // This and the following item pointers remain owned by the plot.
    QwtPlotMarker *gravityCentreMarker() const { return m_gravityCentreMarker.get(); }
    QwtPlotMarker *pinpointMarker() const { return m_pinpointMarker.get(); }
    QwtPlotCurve *pinMarkers() const { return m_pinMarkers.get(); }
    QwtPlotCurve *pinpointLine() const { return m_pinpointLine.get(); }
    QwtPlotGrid *grid() const { return m_grid.get(); }
    ZanGui::StylablePlotPicker *picker() const;

public slots:
    // Takes the key of the changed property and ignores those that do not affect the picture.
    void onObjectChanged(const QString &key);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // lengthPx is the canvas's extent along the given axis. The axis range must be set beforehand.
    void fitTickLabels(int axis, int lengthPx);

    // Turns null by itself when the system is destroyed, so the update methods test it before use.
    QPointer<Qel::LoudspeakerSystemObject> m_system;
    // Created on the canvas, which is why it is not held by a unique pointer like the plot items.
    PlotPicker *m_picker;
    // The plot items are owned here, with Qwt's automatic deletion switched off in the
    // constructor; the destructor detaches them before they are freed.
    std::unique_ptr<QwtPlotGrid> m_grid;
    // Null until a system is set. It is made anew for each system, whereas the other items live as
    // long as the plot.
    std::unique_ptr<SpeakerSidePlotItem> m_drawing;
    std::unique_ptr<QwtPlotMarker> m_gravityCentreMarker;
    std::unique_ptr<QwtPlotMarker> m_pinpointMarker;
    std::unique_ptr<QwtPlotCurve> m_pinMarkers;
    std::unique_ptr<QwtPlotCurve> m_pinpointLine;
    Perspective m_perspective = Side;
    // These defaults are in place before the constructor's body builds the first symbols from
    // them.
    QColor m_gravityCentreColour = Qt::white;
    QBrush m_gravityCentreBrush{Qt::black, Qt::SolidPattern};
    QColor m_pinpointColour = Qt::white;
    QBrush m_pinpointBrush{Qt::black, Qt::SolidPattern};
    QColor m_speakerEdgeColour = Qt::white;
    QColor m_aimLineBaseColour = Qt::blue;
};

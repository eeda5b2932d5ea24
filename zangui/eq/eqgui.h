#pragma once

#include "zan/common/dspenums.h"
#include "zangui/plot/curveplot.h"

#include <QBrush>
#include <QColor>
#include <QList>
#include <QPen>
#include <QPointer>
#include <QVariant>
#include <QVector>

#include <memory>

class QAbstractItemModel;
class QAction;

namespace ZanGui {
class EqGuiPlotPicker;
class EqMarker;
class QualityMover;
class ZanPalette;
}

namespace Zan {
class Filter;
}

namespace ZanGui {

class EqMarker;

// The graphical parametric EQ over a model laid out like EqTableModel: the summed response of the
// active bands (and optionally its phase), a draggable marker per active band and the single-band curve
// of the band under the mouse. Dragging moves frequency and gain, control-dragging the quality, and a
// marker's menu switches its band and type; every edit goes through the model.
class EqGui : public ZanGui::CurvePlot
{
    Q_OBJECT
    Q_PROPERTY(QColor mainCurveColor READ mainCurveColor WRITE setMainCurveColor)
    Q_PROPERTY(int mainCurveWidth READ mainCurveWidth WRITE setMainCurveWidth)
    Q_PROPERTY(QColor phaseCurveColor READ phaseCurveColor WRITE setPhaseCurveColor)
    Q_PROPERTY(int phaseCurveWidth READ phaseCurveWidth WRITE setPhaseCurveWidth)
    Q_PROPERTY(QColor highlightCurveColor READ highlightCurveColor WRITE setHighlightCurveColor)
    Q_PROPERTY(int highlightCurveWidth READ highlightCurveWidth WRITE setHighlightCurveWidth)
    Q_PROPERTY(QBrush highlightCurveBrush READ highlightCurveBrush WRITE setHighlightCurveBrush)

public:
    explicit EqGui(QWidget *parent = nullptr);
    ~EqGui() override;

    void setEqModel(QAbstractItemModel *model);
    void setEqGuiVisible(bool visible);
    void setGainScale(double lo, double hi);
    void setYAxis(int axis);
    int yAxis() const { return m_yAxis; }
    void setYAxisPhase(int axis);
    void setPhaseVisible(bool visible);
    void setPhaseAxisPermanent(bool permanent);
    void updatePhaseAxisVisibility();
    void setBypassModelEqs(bool bypass);
    void setTakeCurveOwnership(bool take) { m_takeCurveOwnership = take; }

    EqMarker *currentMarkerOrNull() const;
    EqMarker *highlightedMarker() const;
    bool isModelReady() const;
    // The raw value role unless told.
    QVariant modelValue(int row, int column, int role = -1) const;
    double modelSR() const;
    // The marker of each badge, those not needed yet made now. A marker is made when its band first
    // shows (or is highlighted): an editor holds one per badge and most bands stay unused.
    const QVector<EqMarker *> &markers() const;
    const QList<QAction *> &eqActions() const { return m_eqActions; }
    QwtPlotCurve *mainCurve() const { return m_mainCurve; }
    QwtPlotCurve *phaseCurve() const { return m_phaseCurve; }
    QwtPlotCurve *highlightCurve() const { return m_highlightCurve; }
    const QVector<double> &mainCurveDb() const { return m_mainCurveDb; }
    int hoveredEq() const { return m_hoveredEq; }
    int highlightEq() const { return m_highlightEq; }
    const ZanGui::QualityMover *qualityMover() const { return m_qualityMover.get(); }
    ZanGui::EqGuiPlotPicker *picker() const { return m_picker; }
    // Called by the picker's constructor.
    void setPicker(ZanGui::EqGuiPlotPicker *picker) { m_picker = picker; }

    QColor mainCurveColor() const { return m_mainCurvePen.color(); }
    void setMainCurveColor(const QColor &colour);
    // Curve widths in design pixels, drawn grown with the scale.
    int mainCurveWidth() const;
    void setMainCurveWidth(int width);
    QColor phaseCurveColor() const;
    void setPhaseCurveColor(const QColor &colour);
    int phaseCurveWidth() const;
    void setPhaseCurveWidth(int width);
    QColor highlightCurveColor() const;
    void setHighlightCurveColor(const QColor &colour);
    int highlightCurveWidth() const;
    void setHighlightCurveWidth(int width);
    QBrush highlightCurveBrush() const;
    void setHighlightCurveBrush(const QBrush &brush);

    // A drag writes into the model on every mouse move instead of only on release.
    bool liveModelUpdate = false;

public slots:
    // Brings markers and curves up to the model; nothing while this view writes into the model.
    void updateAll();
    void updateMarkers();
    void updateMainCurves();
    void updateHighlightCurve();
    void highlightCurveBelongingToMarker(EqMarker *marker);
    void setHighlightEq(int id);
    void setCurrentEqId(int id);
    void updateActions();
    void updateEqType(int id, Zan::Eqtype type);
    void updateEqFromMarkerPosition(int id);
    void updateQFromMover();
    void forceUpdateTracker();

signals:
    void eqHovered(int eqId);

protected:
    virtual void updateMainCurveStyle();
    // Multiplied into the summed response; null adds nothing.
    virtual std::unique_ptr<Zan::Filter> buildExtraFilter();
    // After the curves were recomputed, before the replot.
    virtual void onMainCurvesUpdated() {}

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The gain axis's labels thinned to those that stand apart at the drawing area's height.
    void fitGainLabels();
    // The marker of a badge, made on its first need; null for an id without a badge.
    EqMarker *marker(int id) const;
    void initActions();
    // Writes through the model with the re-entrancy guard up, then brings the view up to date.
    template <typename Write>
    void writeToModel(Write write);
    void setHoveredEq(int id);
    // Whether a drag that writes at every move is under way: the canvas paints without its backing store
    // meanwhile.
    void setLiveDragUnderWay(bool underWay);
    // 10 log10 |H|^2, floored at the smallest normal double and snapped to 0 within 1e-6 dB.
    static double levelDb(double magnitudeSquared);

    QPen m_mainCurvePen;
    QPen m_phaseCurvePen;
    QPointer<QAbstractItemModel> m_model;
    QwtPlotCurve *m_mainCurve;
    QwtPlotCurve *m_phaseCurve;
    QwtPlotCurve *m_highlightCurve;
    ZanGui::EqGuiPlotPicker *m_picker = nullptr;
    const ZanGui::ZanPalette &m_palette;
    // One slot per badge, null until the marker is needed.
    mutable QVector<EqMarker *> m_markers;
    QList<QAction *> m_eqActions;
    EqMarker *m_movingMarker = nullptr;
    std::unique_ptr<ZanGui::QualityMover> m_qualityMover;
    QVector<double> m_mainCurveDb;
    // Per model row and per band of an extra chain, the response of its last band on the plot's
    // frequencies: a drag changes one band, and evaluating every band again was most of the update.
    struct BandResponses;
    std::unique_ptr<BandResponses> m_bandResponses;
    int m_yAxis = QwtPlot::yLeft;
    int m_hoveredEq = -1;
    int m_highlightEq = -1;
    bool m_eqGuiVisible = true;
    bool m_phaseVisible = false;
    bool m_phaseAxisPermanent = false;
    bool m_bypassModelEqs = false;
    bool m_takeCurveOwnership = false;
    bool m_updatingModel = false;
    bool m_backingStoreOffForDrag = false;
};

} // namespace ZanGui

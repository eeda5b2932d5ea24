#pragma once

#include "app/system/autoeq/highlightablecurves.h"
#include "zangui/eq/eqgui.h"

#include <QBrush>
#include <QColor>

class QwtPlotCurve;
class QwtPlotItem;

namespace ZanGui {
class AxisAdjuster;
class HideableLegend;
} // namespace ZanGui

// The plot of the apply page: the graphical EQ and its "IIR EQ" curve on the right axis (gain), the
// curves its owner creates on either axis, the left axis (relative SPL) adjustable by the user with
// the right one following at the same span around 0 dB. Curves are drawn weak; the one whose legend
// entry is under the mouse at full strength.
class ApplyAutoEqPlot : public ZanGui::EqGui
{
    Q_OBJECT
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QBrush fontBackground READ fontBackground WRITE setFontBackground)

public:
    enum CurveAxis { GainAxis = 0, RelativeSplAxis = 1 };
    using HighlightableCurve = HighlightableCurves::Curve;

    explicit ApplyAutoEqPlot(QWidget *parent = nullptr);
    ~ApplyAutoEqPlot() override;

    QwtPlotCurve *createHighlightableCurve(const QPen &pen, const QString &title, CurveAxis axis);
    void setPenForHighlightableCurve(QwtPlotCurve *curve, const QPen &pen);

    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    QBrush fontBackground() const;
    void setFontBackground(const QBrush &brush);

    ZanGui::AxisAdjuster *axisAdjuster() const { return m_adjuster; }
    ZanGui::HideableLegend *legend() const { return m_legend; }

    // Widens the axes until every band's handle lies whole on the canvas: a search gives gains from -80 to
    // 20 dB, beyond the span the plot opens with, and frequencies from 20 Hz to 24 kHz, at and beyond the
    // ends of the audio band. The gain span grows in the adjuster's steps from the one set, which is kept
    // when it holds them; the frequency axis grows from the audio band. Nothing happens while the canvas
    // is not shown (it has no size to fit into). Run after Recompute and whenever the plot is resized.
    void fitAxesToHandles();

public slots:
    void setLeftAxisLimits(double low, double high);
    void swapHighlightCurve(QwtPlotItem *hovered, QwtPlotItem *previous);

protected:
    void updateMainCurveStyle() override;
    // A canvas made smaller (the page's table grows with the EQs a search found) fits its axes again.
    void resizeEvent(QResizeEvent *event) override;

private:
    ZanGui::AxisAdjuster *m_adjuster;
    ZanGui::HideableLegend *m_legend;
    HighlightableCurves m_highlightable;
    // Set while fitting: the replots lay the plot out again, which resizes it.
    bool m_fitting = false;
};

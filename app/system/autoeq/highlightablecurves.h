#pragma once

#include <QHash>
#include <QPen>

class QwtPlotCurve;
class QwtPlotItem;

// The curves of a plot that are drawn weak and at full strength while their legend entry is hovered,
// and the graphical EQ's main curve, which behaves alike.
class HighlightableCurves
{
public:
    struct Curve
    {
        // Always GlobalStyleParams::weakenPen of the highlight pen.
        QPen normalPen;
        QPen highlightPen;
        QwtPlotCurve *curve = nullptr;
    };

    // The main curve and its full pen; the owner keeps the pen current.
    explicit HighlightableCurves(QwtPlotCurve *mainCurve) : m_mainCurve(mainCurve) {}

    // Records the curve with pen at full strength and draws it weak.
    void add(QwtPlotCurve *curve, const QPen &pen);
    void setPen(QwtPlotCurve *curve, const QPen &pen);
    void setMainPen(const QPen &fullPen);
    // Draws hovered strong and previous weak; either may be null, other items are left alone.
    void swap(QwtPlotItem *hovered, QwtPlotItem *previous) const;

private:
    QHash<QwtPlotItem *, Curve> m_curves;
    QwtPlotCurve *m_mainCurve;
    QPen m_mainFullPen;
};

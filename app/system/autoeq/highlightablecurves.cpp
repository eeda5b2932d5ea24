/*
 * Keeps a weak and a full pen for each registered curve and switches between them on hover. The
 * main curve is handled apart, by pointer comparison, with its weak pen derived when needed.
 */
#include "app/system/autoeq/highlightablecurves.h"

#include "zangui/style/globalstyleparams.h"

#include <qwt_plot_curve.h>

void HighlightableCurves::add(QwtPlotCurve *curve, const QPen &pen)
{
    const QPen normal = ZanGui::GlobalStyleParams::weakenPen(pen);
    m_curves.insert(curve, {normal, pen, curve});
    curve->setPen(normal);
}

void HighlightableCurves::setPen(QwtPlotCurve *curve, const QPen &pen)
{
    // The curve must have been added before; both stored pens change together, so a later hover
    // uses the new colour.
    const auto it = m_curves.find(curve);
    Q_ASSERT(it != m_curves.end());
    it->highlightPen = pen;
    it->normalPen = ZanGui::GlobalStyleParams::weakenPen(pen);
    curve->setPen(it->normalPen);
}

void HighlightableCurves::setMainPen(const QPen &fullPen)
{
    m_mainFullPen = fullPen;
    m_mainCurve->setPen(ZanGui::GlobalStyleParams::weakenPen(fullPen));
}

void HighlightableCurves::swap(QwtPlotItem *hovered, QwtPlotItem *previous) const
{
    // The previous item is treated after the hovered one, so one item passed as both ends up weak.
    if (const auto it = m_curves.constFind(hovered); it != m_curves.constEnd())
        it->curve->setPen(it->highlightPen);
    else if (hovered && hovered == m_mainCurve)
        m_mainCurve->setPen(m_mainFullPen);
    if (const auto it = m_curves.constFind(previous); it != m_curves.constEnd())
        it->curve->setPen(it->normalPen);
    else if (previous && previous == m_mainCurve)
        m_mainCurve->setPen(ZanGui::GlobalStyleParams::weakenPen(m_mainFullPen));
}

#pragma once

#include <qwt_plot_curve.h>

namespace ZanGui {

// A curve that leaves every legend while it is hidden or untitled: an entry without a text names nothing.
class CurvePlotCurve : public QwtPlotCurve
{
public:
    // The legend swatch grows with the scale, as the legend's text does.
    explicit CurvePlotCurve(const QString &title = QString());
    explicit CurvePlotCurve(const QwtText &title);

    void setVisible(bool on) override;
    QList<QwtLegendData> legendData() const override;
    // A line's swatch in the curve's colour, opaque and at least two pixels thick, on whole pixels: a
    // curve not hovered is drawn weakened, and its 1-px line fell on two rows of an even-height icon at
    // half strength each, too faint to tell the curve by.
    QwtGraphic legendIcon(int index, const QSizeF &size) const override;
};

} // namespace ZanGui

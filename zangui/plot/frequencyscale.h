#pragma once

#include <QVector>

#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>

namespace ZanGui {

// n frequencies from fminHz to fmaxHz, equally spaced on a logarithmic axis, both ends included.
// n <= 0 gives none, n == 1 gives {fminHz}.
QVector<double> logSpacedFrequencies(double fminHz, double fmaxHz, int n);

// Labels whole kilohertz as "1k", "20k"; everything else with up to six significant digits. On a short
// axis (a large font) a label that would overlap the one before it or the last one is left out; the
// range's ends keep theirs.
class FrequencyScaleDraw : public QwtScaleDraw
{
public:
    QwtText label(double value) const override;
    // Whether the label of that major tick is drawn in that font at the draw's present length.
    bool isLabelShown(const QFont &font, double value) const;

protected:
    void drawLabel(QPainter *painter, double value) const override;
};

// The fixed ticks of the program's logarithmic frequency axes.
QwtScaleDiv makeFrequencyScaleDiv();
QwtScaleDiv makeFrequencyScaleDiv100Hz();
// 20 Hz to fmaxHz: decade majors, 50/500/5000 mediums, the 1-2-...-9 minors of each decade, and
// fmaxHz itself as the last major tick.
QwtScaleDiv makeFrequencyScaleDivUpTo(double fmaxHz);
// -180 to 180 degrees: a minor tick every 10, majors every 90.
QwtScaleDiv makeAngleScaleDiv();

} // namespace ZanGui

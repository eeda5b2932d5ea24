/*
 * Supplies frequency grids, tick divisions and tick labels for logarithmic frequency axes, and
 * ticks for an angle axis. The make functions list ticks as minor, medium and major, and Qwt
 * labels the majors. FrequencyScaleDraw then words each label and lets drawLabel() skip those that
 * isLabelShown() finds too crowded.
 */
#include "zangui/plot/frequencyscale.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QtGlobal>

#include <cmath>

namespace ZanGui {

QVector<double> logSpacedFrequencies(double fminHz, double fmaxHz, int n)
{
    QVector<double> freqs;
    if (n <= 0)
        return freqs;
    if (n == 1)
        return {fminHz};
    freqs.reserve(n);
    // n values have n - 1 steps between them, hence the separate n == 1 case above, which would
    // divide by zero. 20 to 20000 with n = 4 gives a factor of 10 per step: 20, 200, 2000, 20000.
    const double logStep = std::log(fmaxHz / fminHz) / (n - 1);
    for (int i = 0; i < n; ++i)
        freqs.append(fminHz * std::exp(i * logStep));
    return freqs;
}

QwtText FrequencyScaleDraw::label(double value) const
{
    double kiloPart = 0.0;
    const double fraction = std::modf(value / 1000.0, &kiloPart);
    // A remainder below 1 Hz counts as whole: 20000 gives "20k", while 1500 leaves 0.5 and reads
    // "1500". Zero is excluded, or it would read "0k".
    if (value != 0.0 && fraction >= 0.0 && fraction < 0.001)
        return QwtText(QStringLiteral("%1k").arg(static_cast<qint64>(kiloPart)));
    return QwtText(QStringLiteral("%1").arg(value, 0, 'g'));
}

bool FrequencyScaleDraw::isLabelShown(const QFont &font, double value) const
{
    const QList<double> majors = scaleDiv().ticks(QwtScaleDiv::MajorTick);
    const int index = majors.indexOf(value);
    // The first and last majors are exempt, and so is a value that is no major tick (index -1).
    if (index <= 0 || index == majors.size() - 1)
        return true;
    // A space's width between two labels at least: abutting, "10k" and "20k" read as one number.
    const int gap = QFontMetrics(font).horizontalAdvance(QLatin1Char(' '));
    const QRect own = boundingLabelRect(font, value).adjusted(-gap, 0, gap, 0);
    return !own.intersects(boundingLabelRect(font, majors.last()))
           && !own.intersects(boundingLabelRect(font, majors.at(index - 1)));
}

void FrequencyScaleDraw::drawLabel(QPainter *painter, double value) const
{
    if (isLabelShown(painter->font(), value))
        QwtScaleDraw::drawLabel(painter, value);
}

QwtScaleDiv makeFrequencyScaleDiv()
{
    return QwtScaleDiv(20.0, 20000.0,
                       {20, 30, 40, 60, 70, 80, 90, 200, 300, 400, 600, 700, 800, 900, 2000, 3000, 4000, 6000, 7000,
                        8000, 9000, 12000, 18000},
                       {50, 500, 5000, 15000}, {20, 100, 1000, 10000, 20000});
}

QwtScaleDiv makeFrequencyScaleDiv100Hz()
{
    return QwtScaleDiv(100.0, 20000.0,
                       {200, 300, 400, 600, 700, 800, 900, 2000, 3000, 4000, 6000, 7000, 8000, 9000, 12000, 18000},
                       {500, 5000, 15000}, {100, 1000, 10000, 20000});
}

QwtScaleDiv makeFrequencyScaleDivUpTo(double fmaxHz)
{
    QList<double> medium;
    // The strict bound here and for the majors keeps fmaxHz from being listed twice: for 1000 the
    // majors are 20, 100 and the appended 1000.
    for (double v = 50.0; v < fmaxHz; v *= 10.0)
        medium.append(v);
    QList<double> major{20.0};
    for (double v = 100.0; v < fmaxHz; v *= 10.0)
        major.append(v);
    major.append(fmaxHz);
    QList<double> minor;
    if (fmaxHz > 30.0) {
        double step = 10.0;
        for (double v = 30.0; v < fmaxHz;) {
            if (!medium.contains(v) && !major.contains(v))
                minor.append(v);
            v += step;
            // At each decade the step grows tenfold: 30, 40 ... 90, 100 by tens, then 200, 300 ...
            // 1000 by hundreds.
            if (qFuzzyCompare(v, step * 10.0))
                step *= 10.0;
        }
    }
    return QwtScaleDiv(20.0, fmaxHz, minor, medium, major);
}

QwtScaleDiv makeAngleScaleDiv()
{
    QList<double> minor;
    for (int deg = -180; deg <= 180; deg += 10)
        minor.append(deg);
    return QwtScaleDiv(-180.0, 180.0, minor, {}, {-180, -90, 0, 90, 180});
}

} // namespace ZanGui

/*
 * Writes the decibel labels of a meter scale.
 */
#include "zangui/panel/meterscaledraws.h"

#include <QLocale>

#include <cmath>

namespace ZanGui {

QwtText DecibelScaleDraw::label(double value) const
{
    // The tolerance catches a zero tick that rounding left slightly off. With the zero label off,
    // zero falls through to a plain number.
    if (m_zeroLabelShown && std::abs(value) <= 1e-12) {
        QwtText zero(QStringLiteral("0 dB"));
        if (m_zeroLabelColour.isValid())
            zero.setColor(m_zeroLabelColour);
        return zero;
    }
    const QString number = QLocale().toString(value, 'f', 0);
    return QwtText(value > 0 ? QLatin1Char('+') + number : number);
}

} // namespace ZanGui

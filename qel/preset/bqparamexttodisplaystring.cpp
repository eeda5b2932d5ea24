/*
 * Formats one equaliser band as a line of text, translating only the on or off word.
 */
#include "qel/preset/bqparamexttodisplaystring.h"

#include <QCoreApplication>

namespace Qel {

QString bqParamExtToDisplayString(const std::pair<Zan::BiquadParam, bool> &band)
{
    const Zan::BiquadParam &p = band.first;
    // A type without an entry in the name table shows as "?" instead of reading past its end.
    const std::size_t type = std::size_t(p.type);
    const QString typeName = type < Zan::EqtypeTexts.size() ? QString::fromLatin1(Zan::EqtypeTexts[type])
                                                            : QStringLiteral("?");
    const QString state = band.second ? QCoreApplication::translate("QObject", "on")
                                      : QCoreApplication::translate("QObject", "off");
    // Six significant digits keep 1000 as "1000" but round 12345.678 to "12345.7".
    return QStringLiteral("%1 %2: %3 Hz, %4 dB, Q %5")
        .arg(typeName, state, QString::number(p.freq, 'g', 6), QString::number(p.gain, 'f', 1),
             QString::number(p.q, 'f', 2));
}

} // namespace Qel

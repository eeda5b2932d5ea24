/*
 * Maps an input type to its short label and, for digital and network inputs, appends the chain of
 * fallbacks that are switched on. The analog labels and the one for no input ignore both flags.
 * Two lambdas build the suffixes and a switch picks the label and the channel number to put into
 * them.
 */
#include "app/devices/krel/inputtext.h"

#include <QCoreApplication>

namespace KrelCon {

namespace {

QString tr(const char *text)
{
    // The texts are looked up in the "QObject" translation context, so their translations have to
    // be filed under that name.
    return QCoreApplication::translate("QObject", text);
}

} // namespace

QString inputText(Zan::Inputtype type, bool fallbackToAnalog, bool fallbackToAes)
{
    // Digital inputs fall back to the analog input of the same number; network inputs to the digital
    // and then the analog one.
    const auto digital = [&](const char *text, const char *channel) {
        // fallbackToAes plays no part here: type InputAes2 with fallbackToAnalog gives "D2 (→
        // A2)", without it plain "D2".
        QString s = tr(text);
        if (fallbackToAnalog)
            s += QStringLiteral(" (→ A%1)").arg(QLatin1String(channel));
        return s;
    };
    const auto network = [&](const char *text, const char *channel) {
        QString suffix;
        if (fallbackToAes && fallbackToAnalog)
            suffix = QStringLiteral(" (→ D%1 → A%1)");
        else if (fallbackToAes)
            suffix = QStringLiteral(" (→ D%1)");
        else if (fallbackToAnalog)
            suffix = QStringLiteral(" (→ A%1)");
        // One arg() call replaces each %1 in the suffix, so the number is passed once even where D
        // and A both need it.
        return tr(text) + suffix.arg(QLatin1String(channel));
    };
    switch (type) {
    case Zan::InputAnalog1: return tr("A1");
    case Zan::InputAnalog2: return tr("A2");
    case Zan::InputAnalogSum: return tr("A1+2");
    case Zan::InputAes1: return digital("D1", "1");
    case Zan::InputAes2: return digital("D2", "2");
    case Zan::InputAesSum: return digital("D1+2", "1+2");
    case Zan::InputUltimo1: return network("N1", "1");
    case Zan::InputUltimo2: return network("N2", "2");
    case Zan::InputUltimo3: return network("N3", "3");
    case Zan::InputUltimo4: return network("N4", "4");
    case Zan::InputUltimoSum12: return network("N1+2", "1+2");
    case Zan::InputUltimoSum34: return network("N3+4", "3+4");
    case Zan::InputOff: return tr("Select Input");
    case Zan::InputAnalog3: return tr("A3");
    case Zan::InputAnalog4: return tr("A4");
    case Zan::InputAnalogSum34: return tr("A3+4");
    case Zan::InputAes3: return digital("D3", "3");
    case Zan::InputAes4: return digital("D4", "4");
    case Zan::InputAesSum34: return digital("D3+4", "3+4");
    default:
        // Two hex digits, padded with zero: an unlisted value of 26 reads "? (0x1a)".
        return QStringLiteral("? (0x%1)").arg(int(type), 2, 16, QLatin1Char('0'));
    }
}

} // namespace KrelCon

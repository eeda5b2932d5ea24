/*
 * Renders a rigging summary as text and compares two summaries. The text runs from the system
 * through a manual pinpoint to one line per element. The comparison goes from the system id
 * through pinpoint and element count to the elements, stopping at the first difference.
 */
#include "qel/speakers/riggingsummary.h"

#include <QCoreApplication>
#include <QLocale>

namespace Qel {

namespace {

QString orUnknown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-- unknown --") : text;
}

QString oneDecimal(double value)
{
    return QLocale().toString(value, 'f', 1);
}

} // namespace

QString RiggingSummary::toDisplayString() const
{
    // The two-argument arg() replaces both markers in one pass, so a name that itself contains %2
    // stays as written.
    QString text = QStringLiteral("%1 (%2)\n").arg(orUnknown(systemDescription.name), orUnknown(systemDescription.manufacturer));
    if (isManualPinpoint)
        text += QCoreApplication::translate("QObject", "pinpoint set to %1\n").arg(pinpoint);
    text += QStringLiteral("---");
    const bool annotate = !systemDescription.hasBeamsteering();
    for (const RiggingComponent &c : components) {
        text += QStringLiteral("\n%1 @ %2\u00b0").arg(c.geometry().name, oneDecimal(c.mountAngle));
        if (!annotate || !c.isSpeaker())
            continue;
        const QString gain = QStringLiteral("%1 dB").arg(oneDecimal(c.gain));
        const QStringList &settings = std::get<SpeakerComponentDescription>(c.element).filterSettings;
        // With fewer than two settings there is no choice to name, so only the gain shows, as in
        // (-3.0 dB).
        if (settings.size() < 2) {
            text += QStringLiteral(" (%1)").arg(gain);
        } else {
            const QString setting = c.filterSetting >= 0 && c.filterSetting < settings.size()
                ? settings.at(c.filterSetting)
                : QStringLiteral("UNKNOWN FILTER SETTING");
            text += QStringLiteral(" (%1, %2)").arg(setting, gain);
        }
    }
    return text;
}

bool operator==(const RiggingSummary &a, const RiggingSummary &b)
{
    if (a.systemDescription.id.isEmpty() || a.systemDescription.id != b.systemDescription.id)
        return false;
    // Equal sizes let the loop below index b with a's range. The pinpoint number counts even when
    // neither summary is manual.
    if (a.isManualPinpoint != b.isManualPinpoint || a.pinpoint != b.pinpoint || a.components.size() != b.components.size())
        return false;
    for (int i = 0; i < a.components.size(); ++i) {
        const RiggingComponent &x = a.components.at(i);
        const RiggingComponent &y = b.components.at(i);
        const auto id = x.typeId();
        // Angles and gains compare exactly, without tolerance: 0.1 + 0.2 differs from 0.3.
        if (id.isEmpty() || id != y.typeId() || x.mountAngle != y.mountAngle || x.gain != y.gain
            || x.filterSetting != y.filterSetting)
            return false;
    }
    return true;
}

} // namespace Qel

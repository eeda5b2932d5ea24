/*
 * Translates the bits of a device's diagnostic state into messages for the user, as a list or as
 * HTML built from that list.
 */
#include "qel/preset/diagnosticmsgs.h"

#include "zan/devices/device.h"

#include <QObject>

#include <array>

namespace Qel {

namespace {

struct Explained
{
    quint8 mask;
    const char *text;
};

constexpr std::array<Explained, 5> ExplainedBits{{
    {0x01, QT_TR_NOOP("The device failed to discover its other components.")},
    {0x04, QT_TR_NOOP("The current preset does not suit the device type.")},
    {0x08, QT_TR_NOOP("The flash memory of the device is in an inconsistent state.")},
    {0x10, QT_TR_NOOP("The device is in maintenance mode.")},
    {0x20, QT_TR_NOOP("The device is in emergency mode.")},
}};

// Exactly the bits that ExplainedBits lacks. A bit added to the table must be removed here, or it
// would be reported twice.
constexpr quint8 UnexplainedBits = 0x02 | 0x40 | 0x80;

} // namespace

QStringList diagnosticMsgs(const Zan::Device *device)
{
    if (!device)
        return {};
    const quint8 state = device->deviceData().diagnosticState();
    QStringList messages;
    for (const Explained &bit : ExplainedBits) {
        if (state & bit.mask)
            messages << QObject::tr(bit.text);
    }
    // Shows the whole state as eight binary digits, explained bits included: 0x41 gives the
    // message for 0x01 and then "Diagnostic state 01000001".
    if (state & UnexplainedBits)
        messages << QObject::tr("Diagnostic state %1").arg(state, 8, 2, QLatin1Char('0'));
    return messages;
}

QString diagnosticMsgHtml(const Zan::Device *device)
{
    const QStringList messages = diagnosticMsgs(device);
    // value(0) gives a null string for an empty list, so no messages and one message share this
    // path.
    if (messages.size() <= 1)
        return messages.value(0);
    return QStringLiteral("<ul><li>") + messages.join(QStringLiteral("</li><li>")) + QStringLiteral("</li></ul>");
}

} // namespace Qel

/*
 * Sorts port ids into classes, decides which classes may be connected, and builds and names the
 * ids. The part before the first dot selects the rule, and a number after it the hardware type or
 * the port. Checking a connection takes outputClass() and inputClass() first, then
 * isConnectionPossible() on their results.
 */
#include "qel/scenario/portids.h"

#include "qel/preset/inputtypes.h"

#include <QCoreApplication>

namespace Qel {
namespace Kep {

namespace {

const QString VmDirectId = QStringLiteral("vm.direct");

// The number after the first dot, as QString::arg writes an int; none when missing or unreadable.
bool portNumber(const QStringList &parts, int *number)
{
    if (parts.size() < 2)
        return false;
    // A failed toInt() yields 0, which overwrites *number, so callers must go by the returned
    // flag.
    bool ok = false;
    *number = parts.at(1).toInt(&ok);
    return ok;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("Qel::Kep", text);
}

} // namespace

OutputClass outputClass(const QString &portId)
{
    // The whole id is compared: "vm.direct.1" is no direct output and ends as Other.
    if (portId == VmDirectId)
        return OutputClass::VmDirect;
    const QString kind = portId.section(QLatin1Char('.'), 0, 0);
    return kind == QLatin1String("amp") || kind == QLatin1String("hwo") ? OutputClass::Amplifier : OutputClass::Other;
}

InputClass inputClass(const QString &portId)
{
    const QStringList parts = portId.split(QLatin1Char('.'));
    // split() returns at least one part even for an empty id, so first() is valid.
    if (parts.first() == QLatin1String("component"))
        return InputClass::Component;
    int number = 0;
    // An "hwi" id without a readable number falls through to Other.
    if (parts.first() == QLatin1String("hwi") && portNumber(parts, &number))
        return inputClassForHwi(static_cast<Zan::Inputtype>(number));
    return InputClass::Other;
}

InputClass inputClassForHwi(Zan::Inputtype type)
{
    using namespace Zan;
    switch (type) {
    case InputAnalog1:
    case InputAnalog2:
    case InputAnalogSum:
    case InputAnalogDrc:
    case InputAnalog3:
    case InputAnalog4:
    case InputAnalogSum34:
        return InputClass::Analog;
    case InputAes1:
    case InputAes2:
    case InputAesSum:
    case InputUltimo1:
    case InputUltimo2:
    case InputUltimo3:
    case InputUltimo4:
    case InputUltimoSum12:
    case InputUltimoSum34:
    case InputAes3:
    case InputAes4:
    case InputAesSum34:
        return InputClass::Digital;
    default:
        return InputClass::Other;
    }
}

bool isConnectionPossible(InputClass input, OutputClass output)
{
    switch (output) {
    case OutputClass::Amplifier:
        return input == InputClass::Component;
    case OutputClass::VmDirect:
        return true;
    default:
        return false;
    }
}

QString defaultHardwareInputId(Zan::Inputtype type)
{
    // The enum's number is written out, and inputClass() and portNameById() cast it back;
    // renumbering the enum would change what existing ids mean.
    return QStringLiteral("hwi.%1").arg(static_cast<int>(type));
}

QString defaultLogicalOutputId(int n)
{
    return QStringLiteral("amp.%1").arg(n);
}

QString defaultHardwareOutputId(int n)
{
    return QStringLiteral("hwo.%1").arg(n);
}

QString defaultSystemInputId()
{
    return QStringLiteral("system");
}

// Ways count from 0: component 2 with 3 ways gives "component.2.0" to "component.2.2". A negative
// nWays gives an empty list.
QStringList defaultCompMultiInputIds(int component, int nWays)
{
    if (nWays == 0)
        return {QStringLiteral("component.%1").arg(component)};
    QStringList ids;
    for (int way = 0; way < nWays; ++way)
        ids << QStringLiteral("component.%1.%2").arg(component).arg(way);
    return ids;
}

QString portNameById(const QString &portId, const DeviceObject *device)
{
    // Component names come from the loudspeaker system that offers the port; until those systems
    // exist here a component input shows as its id, as it does for every other device.
    Q_UNUSED(device)
    const QStringList parts = portId.split(QLatin1Char('.'));
    const QString &kind = parts.first();
    // Handled before the number is read, because "direct" is no number and the id would otherwise
    // be shown as it is.
    if (kind == QLatin1String("vm"))
        return parts.size() > 1 && parts.at(1) == QLatin1String("direct") ? tr("Direct Out") : portId;
    int number = 0;
    if (!portNumber(parts, &number))
        return portId;
    if (kind == QLatin1String("hwi"))
        return NameForHwInput.value(static_cast<Zan::Inputtype>(number), portId);
    // Ids count from 0 and the shown names from 1: "amp.0" appears as "Amp Out 1".
    if (kind == QLatin1String("amp"))
        return tr("Amp Out %1").arg(number + 1);
    if (kind == QLatin1String("hwo"))
        return tr("Out %1").arg(number + 1);
    return portId;
}

} // namespace Kep
} // namespace Qel

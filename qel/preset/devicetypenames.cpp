#include "qel/preset/devicetypenames.h"

#include "qel/devicetypeids.h"

#include <QHash>

namespace Qel {

namespace {

// The device types the program knows: the Jov controller and modules, the Kt5 controller, the Krel
// amplifier with logical channels and the Vyk and Tqro amplifiers. Plain texts: nothing secret is
// in a product name.
QHash<Zan::DeviceTypeId, QString> buildNames()
{
    using namespace Dti;
    QHash<Zan::DeviceTypeId, QString> names = {
        {JovController, QStringLiteral("Jov DSP Controller")},
        {JovModule65, QStringLiteral("Jov DSP Module 65")},
        {Kt5, QStringLiteral("Kt5 Controller")},
        {GenericJovModule, QStringLiteral("Generic Jov DSP Module")},
        {KrelAmp, QStringLiteral("Krel DSP Amplifier")},
        {Vyk257, QStringLiteral("Vyk Amplifier")},
        {Tqro273, QStringLiteral("Tqro Amplifier")},
        {Vyk1025, QStringLiteral("Vyk Amplifier 1025")},
    };
    for (quint16 n = FirstJovModule.value(); n <= LastJovModule.value(); ++n) {
        const Zan::DeviceTypeId dti(n);
        if (!names.contains(dti))
            names.insert(dti, QStringLiteral("Jov DSP Module %1").arg(dti.value()));
    }
    return names;
}

const QHash<Zan::DeviceTypeId, QString> &names()
{
    static const QHash<Zan::DeviceTypeId, QString> table = buildNames();
    return table;
}

} // namespace

void initDeviceTypeNames()
{
    names();
}

QString deviceTypeName(Zan::DeviceTypeId deviceTypeId)
{
    return names().value(deviceTypeId);
}

} // namespace Qel

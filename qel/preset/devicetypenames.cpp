#include "qel/preset/devicetypenames.h"

#include <QHash>

namespace Qel {

namespace {

constexpr Zan::DeviceTypeId GenericJovModule = 135;

// The device types the program knows: the Jov controller and modules, the Kt5 controller, the Krel
// amplifier with logical channels and the Vyk and Tqro amplifiers. Plain texts: nothing secret is
// in a product name.
QHash<Zan::DeviceTypeId, QString> buildNames()
{
    QHash<Zan::DeviceTypeId, QString> names = {
        {64, QStringLiteral("Jov DSP Controller")},
        {65, QStringLiteral("Jov DSP Module 65")},
        {134, QStringLiteral("Kt5 Controller")},
        {GenericJovModule, QStringLiteral("Generic Jov DSP Module")},
        {176, QStringLiteral("Krel DSP Amplifier")},
        {257, QStringLiteral("Vyk Amplifier")},
        {273, QStringLiteral("Tqro Amplifier")},
        {1025, QStringLiteral("Vyk Amplifier 1025")},
    };
    for (Zan::DeviceTypeId dti = 128; dti <= 157; ++dti) {
        if (!names.contains(dti))
            names.insert(dti, QStringLiteral("Jov DSP Module %1").arg(dti));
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

#include "qel/preset/deviceinputs.h"

#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/devicemastergain.h"
#include "qel/preset/hwfeatureflaginfo_p.h"
#include "qel/preset/inputtypes.h"
#include "zan/binary/inputselectplus.h"
#include "zan/device/devicedata.h"
#include "zan/devices/device.h"

#include <QObject>

#include <algorithm>

namespace Qel {

namespace {

using namespace Zan;

constexpr quint32 JovAesBit = 0x02;
constexpr quint32 JovDanteBit = 0x04;
constexpr quint32 AnalogAesSwitchBit = 0x10;

// What an input feature of the hardware feature tables adds, by its untranslated name.
struct FeatureInputs
{
    const char *name;
    QVector<Inputtype> inputs;
};

const QVector<FeatureInputs> &featureInputs()
{
    static const QVector<FeatureInputs> table{
        {"Analog", {InputAnalog1}},
        {"Analog 2", {InputAnalog2, InputAnalogSum}},
        {"AES", {InputAes1, InputAes2, InputAesSum}},
        {"Dante", {InputUltimo1, InputUltimo2, InputUltimoSum12}},
    };
    return table;
}

// The inputs a type has whatever its feature bits say.
QVector<Inputtype> fixedInputs(DeviceTypeId dti)
{
    if (dti == Dti::KrelAmp)
        return {InputAnalog1, InputAnalog2, InputAnalogSum, InputAes1, InputAes2, InputAesSum,
                InputAnalog3, InputAnalog4, InputAnalogSum34, InputAes3, InputAes4, InputAesSum34};
    if (dti != Dti::Tqro273 && DCRUniversal::usesJovHardwareFeatures(dti))
        return {InputAnalog1}; // their feature bit 0 is the second analog input
    return {};
}

} // namespace

QString nameForUserInput(UserInputType input)
{
    switch (quint8(input)) {
    case 0: return QObject::tr("Off");
    case 1: return QObject::tr("Analog");
    case 2: return QObject::tr("AES");
    case 3: return QObject::tr("Dante");
    default: return QStringLiteral("?");
    }
}

QVector<UserInputType> availableInputIds(const DeviceData &data)
{
    if (!DCRUniversal::usesJovHardwareFeatures(data.typeId()))
        return {};
    QVector<UserInputType> ids{UserInputType::Analog};
    if (data.hardwareFeatures() & JovAesBit)
        ids << UserInputType::Aes;
    if (data.hardwareFeatures() & JovDanteBit)
        ids << UserInputType::Dante;
    return ids;
}

QStringList availableInputNames(const DeviceData &data)
{
    QStringList names;
    for (UserInputType id : availableInputIds(data))
        names << nameForUserInput(id);
    return names;
}

QList<int> availableInputIdsAsInt(const DeviceData &data)
{
    QList<int> ids;
    for (UserInputType id : availableInputIds(data))
        ids << int(id);
    return ids;
}

QString activeInputNameForDevice(const Device *device)
{
    if (!device)
        return QStringLiteral("...");
    switch (DCRUniversal::inputSelectMechanism(device->deviceData())) {
    case 1: {
        const InputSelectPlus levels = InputSelectPlus::fromDeviceDataExtension(device->deviceDataExtension());
        if (levels.size() == 0)
            return QObject::tr("NOT SET");
        if (levels.size() > 1)
            return QObject::tr("Automatic");
        return NameForHwInput.value(levels.inputtype(0));
    }
    case 2:
        return QObject::tr("Multi Channel");
    default: {
        const quint8 id = activeInputIdForDevice(device);
        return id == 0 ? QObject::tr("NOT SET") : nameForUserInput(UserInputType(id));
    }
    }
}

QVector<Inputtype> supportedInputTypes(const DeviceData &data)
{
    QVector<Inputtype> types = fixedInputs(data.typeId());
    for (int bit = 0; bit < 32; ++bit) {
        if (!(data.hardwareFeatures() & (1u << bit)))
            continue;
        const char *name = hwFeatureFlagSourceName(data.typeId(), bit);
        for (const FeatureInputs &feature : featureInputs()) {
            if (name && qstrcmp(name, feature.name) == 0)
                types << feature.inputs;
        }
    }
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    return types;
}

bool usesAnalogAesSwitch(const DeviceData &data)
{
    return data.typeId() == Dti::Tqro273 && (data.hardwareFeatures() & AnalogAesSwitchBit);
}

} // namespace Qel

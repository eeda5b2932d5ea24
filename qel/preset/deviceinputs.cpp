/*
 * Works out which inputs a device offers and which one it shows as active, from its type, its
 * hardware feature bits and its extension records. User input settings and hardware input types
 * take separate paths. The settings come from availableInputIds, from which the name and integer
 * lists are built so that their orders agree. The hardware types come from the amplifier
 * characteristic and are filtered through featureOf and bitOfFeature. The active input's name
 * depends on the device's input-select mechanism.
 */
#include "qel/preset/deviceinputs.h"

#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/devicemastergain.h"
#include "qel/preset/hwfeatureflaginfo.h"
#include "qel/preset/hwfeatureflaginfo_p.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "qel/preset/inputtypes.h"
#include "zan/binary/inputselectplus.h"
#include "zan/device/devicedata.h"
#include "zan/devices/device.h"

#include <QObject>

#include <algorithm>

namespace Qel {

namespace {

using namespace Zan;

// These are masks, not bit numbers: 0x02 is bit 1, 0x04 is bit 2 and 0x10 is bit 4. bitOfFeature,
// by contrast, returns a bit number that still has to be shifted.
constexpr quint32 JovAesBit = 0x02;
constexpr quint32 JovDanteBit = 0x04;
constexpr quint32 AnalogAesSwitchBit = 0x10;

// The input feature flag (hwFeatureFlagInfo's untranslated name) that says whether a type has the
// input; null for the types that are no hardware input (User, Off).
const char *featureOf(Inputtype type)
{
    // The strings must equal the untranslated table names to the letter, because bitOfFeature
    // compares them exactly. A type left out here falls to null and is dropped by
    // supportedInputTypes.
    switch (type) {
    case InputAnalog1: case InputAnalogDrc: return "Analog";
    case InputAnalog2: case InputAnalogSum: case InputAnalog3: case InputAnalog4: case InputAnalogSum34:
        return "Analog 2";
    case InputAes1: case InputAes2: case InputAesSum: case InputAes3: case InputAes4: case InputAesSum34:
        return "AES";
    case InputUltimo1: case InputUltimo2: case InputUltimoSum12: case InputUltimo3: case InputUltimo4:
    case InputUltimoSum34:
        return "Dante";
    default: return nullptr;
    }
}

// The bit of that input feature in the type's table; -1 when the table has none (the input is fixed).
int bitOfFeature(DeviceTypeId dti, const char *feature)
{
    // Covers the 32 bits of the feature word. Bits without a name are skipped before the
    // comparison, and the lowest matching bit wins.
    for (int bit = 0; bit < 32; ++bit) {
        const char *name = hwFeatureFlagSourceName(dti, bit);
        if (name && qstrcmp(name, feature) == 0)
            return bit;
    }
    return -1;
}

} // namespace

QString nameForUserInput(UserInputType input)
{
    // Switches on the raw byte, so a number reported by a device that matches no setting still
    // gets a text.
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
    // Analog needs no feature bit. Features 0x06 give Analog, AES and Dante; 0x04 gives Analog and
    // Dante.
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
        // 0 also stands for a device that sent no input record, so it is caught here before
        // nameForUserInput would turn it into "Off".
        const quint8 id = activeInputIdForDevice(device);
        return id == 0 ? QObject::tr("NOT SET") : nameForUserInput(UserInputType(id));
    }
    }
}

QVector<Inputtype> supportedInputTypes(const DeviceData &data)
{
    const DeviceTypeId dti = data.typeId();
    // The entry for bit 0 stands for the whole table: if it is absent, the type counts as having
    // none.
    if (!hwFeatureFlagInfo(dti, 0).present)
        return {}; // nothing is known of the type's inputs
    QVector<Inputtype> types;
    for (Inputtype type : AmplifierCharacteristic(dti).availableInputs()) {
        const char *feature = featureOf(type);
        if (!feature)
            continue;
        const int bit = bitOfFeature(dti, feature);
        // An input whose feature is not in the table is fixed and always listed. Otherwise its bit
        // must be set: bit 3, for instance, needs 0x08 in the features.
        if (bit < 0 || (data.hardwareFeatures() & (1u << bit)))
            types << type;
    }
    // Puts the types in enumerator order, whatever order the characteristic lists them in.
    std::sort(types.begin(), types.end());
    return types;
}

bool usesAnalogAesSwitch(const DeviceData &data)
{
    return data.typeId() == Dti::Tqro273 && (data.hardwareFeatures() & AnalogAesSwitchBit);
}

bool inputMisconfigurationPossible(Zan::DeviceTypeId deviceTypeId)
{
    // Device type numbers. A type not listed here, including a newly added one, counts as open to
    // misconfiguration.
    static const QVector<quint16> MisconfigImpossible{141, 147, 128, 150, 129, 156, 130, 131, 133, 134, 176};
    return !MisconfigImpossible.contains(deviceTypeId.value());
}

} // namespace Qel

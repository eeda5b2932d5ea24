/*
 * Serves four fixed /context addresses from the fields of the context object. readValue and
 * hasAddress test the same four, so an address added to one must be added to the other.
 */
#include "zan/binary/vyk/presetcontext.h"
#include "zan/preset/treetags.h"

namespace VykBin {

namespace {

using namespace Zan::Tags;

const Zan::TIAddr AmplifierCharacteristicAddress{ContextTag, AmplifierCharacteristicTag};
const Zan::TIAddr DeviceTypeIdAddress{ContextTag, DeviceTypeIdTag};
const Zan::TIAddr OutDivisionAddress{ContextTag, OutDivisionTag};
const Zan::TIAddr AdcInDbuAddress{ContextTag, AdcInDbuTag};

} // namespace

PresetContext::PresetContext(Zan::DeviceTypeId deviceTypeId, QObject *parent)
    : Zan::PresetContext(parent)
    , amplifierCharacteristic(deviceTypeId)
{
}

QVariant PresetContext::readValue(const Zan::TIAddr &address) const
{
    // The variant carries a pointer into this object, so it must not be used after the context is
    // gone.
    if (address == AmplifierCharacteristicAddress)
        return QVariant::fromValue(static_cast<const Zan::AmplifierCharacteristic *>(&amplifierCharacteristic));
    if (address == DeviceTypeIdAddress)
        return int(amplifierCharacteristic.deviceTypeId.value());
    // PresetPreprocessor::split reads this back as a QVector<int>, so the type must stay the same.
    if (address == OutDivisionAddress)
        return QVariant::fromValue(outDivision);
    // An unset level falls back to the default of the amplifier data.
    if (address == AdcInDbuAddress)
        return adcInDbu.value_or(amplifierCharacteristic.adcInDefault_dBu());
    return QVariant();
}

bool PresetContext::hasAddress(const Zan::TIAddr &address) const
{
    return address == AmplifierCharacteristicAddress || address == DeviceTypeIdAddress
        || address == OutDivisionAddress || address == AdcInDbuAddress;
}

} // namespace VykBin

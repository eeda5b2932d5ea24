/*
 * Decodes the master gain, mute state and active input from a device's extension records. Both
 * functions fetch a record, read fields at fixed byte offsets and fall back to defaults when it is
 * absent. The device pointer is used unchecked, so it must not be null.
 */
#include "qel/preset/devicemastergain.h"

#include "zan/common/lebytes.h"
#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

namespace Qel {

namespace {

// Byte offsets within a record: the gain takes bytes 2 and 3, the status bytes 4 and 5, both
// little-endian. InputIdOffset belongs to the other record, the active input one.
constexpr int GainOffset = 2;
constexpr int StatusOffset = 4;
constexpr quint16 MuteBit = 0x0001;
constexpr int InputIdOffset = 2;

} // namespace

std::pair<bool, double> gainAndMuteForDevice(const Zan::Device *device, const Zan::PresetDescription *description)
{
    const Zan::DeviceDataExtension extension = device->deviceDataExtension();
    const std::optional<QByteArray> record =
        extension.hasRecord(Zan::DeviceDataExtension::TagMasterGain)
            ? extension.record(0, Zan::DeviceDataExtension::TagMasterGain)
            : std::nullopt;
    // The raw gain has no meaning without its item description, so a null description also leads
    // to the defaults.
    const Zan::TreeItemDescription *gainItem = description ? description->itemDescriptionByXmlTag(Zan::GainTag) : nullptr;
    if (!record || !gainItem) {
        qCWarning(Zan::lcDevice) << "Received no Master Gain Extension from device" << device->name()
                                 << "Assuming defaults.";
        return {false, 0.0};
    }
    // Only the lowest bit counts: status 0x0003 is muted, 0x0002 is not.
    const bool mute = Zan::LeBytes::readU16(*record, StatusOffset) & MuteBit;
    const double gainDb = gainItem->variantFromBinaryValue(Zan::LeBytes::readU16(*record, GainOffset)).toDouble();
    return {mute, gainDb};
}

quint8 activeInputIdForDevice(const Zan::Device *device)
{
    const std::optional<QByteArray> record =
        device->deviceDataExtension().record(0, Zan::DeviceDataExtension::TagActiveInput);
    return record ? Zan::LeBytes::readU8(*record, InputIdOffset) : 0;
}

} // namespace Qel

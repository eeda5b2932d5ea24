#include "qel/devices/whichvendorserial.h"

#include "qel/devices/extensionrecords.h"
#include "qel/preset/dcruniversal.h"
#include "zan/common/lebytes.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"

namespace Qel {

namespace {
constexpr int ModelIdentSize = 50;
constexpr int FlagsOffset = 28;
constexpr int ShortSerialOffset = 30;
constexpr int SerialTextOffset = 32;
constexpr int SerialTextLength = 18;
} // namespace

WhichVendorSerial WhichVendorSerial::fromData(const Zan::DeviceData &data, const Zan::DeviceDataExtension &extension,
                                              int component)
{
    WhichVendorSerial serial;
    if (!hasExtensionRecord(extension, component, Zan::DeviceDataExtension::TagModelIdentity))
        return serial;
    const QByteArray record =
        readExtensionRecord(extension, component, Zan::DeviceDataExtension::TagModelIdentity, ModelIdentSize);
    if (data.isValid() && DCRUniversal::usesLongSerial(data)) {
        serial.kind = Text;
        serial.text = Zan::LeBytes::readLatin1Field(record, SerialTextOffset, SerialTextLength);
    } else if (Zan::LeBytes::readU8(record, FlagsOffset) & 0x01) {
        serial.kind = Number;
        serial.number = Zan::LeBytes::readU16(record, ShortSerialOffset);
    }
    return serial;
}

bool operator==(const WhichVendorSerial &a, const WhichVendorSerial &b)
{
    return a.kind == b.kind && a.number == b.number && a.text == b.text;
}

} // namespace Qel

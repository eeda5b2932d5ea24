#include "qel/sync/devicenotificationprocuniversal.h"

#include "qel/devices/extensionrecords.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "zan/common/exception.h"
#include "zan/common/lebytes.h"

namespace Qel {

namespace {

constexpr quint8 NoDeviceRecord = 0x01;
constexpr quint8 UnknownControlFlags = 0x7E;
constexpr int ControlBytes = 2;

constexpr int InputSize = 4;
constexpr int IdentitySize = 18;
constexpr int MasterGainSize = 6;
constexpr int ModelIdentitySize = 50;
constexpr int ResourceStateSize = 66;
constexpr int LockStateSize = 14;

constexpr int PinFlag = 1;
constexpr int LockFlag = 2;

QString hex(quint32 value)
{
    return QStringLiteral("0x%1").arg(value, 0, 16);
}

QString binary(quint32 value)
{
    return QStringLiteral("0b%1").arg(value, 0, 2);
}

} // namespace

DeviceNotificationProcUniversal::~DeviceNotificationProcUniversal() = default;

bool DeviceNotificationProcUniversal::applyDeviceDataNotification(const QByteArray &payload, Zan::DeviceData &data,
                                                                  Zan::DeviceDataExtension &extension) const
{
    if (!DCRUniversal::hasSaneDeviceDataNotification(data)) {
        qCDebug(lcSync) << "Ignoring Zan::DeviceData notification from dti" << hex(data.typeId().value()) << "FW version:"
                        << data.firmwareVersion().toString();
        return false;
    }
    if (payload.isEmpty())
        return false;
    const quint8 flags = quint8(payload.at(0));
    if (flags & UnknownControlFlags) {
        qCDebug(lcSync) << "Skipping device data notification due to unknown crt flags:" << binary(flags);
        return false;
    }
    int extensionFrom = ControlBytes;
    if (!(flags & NoDeviceRecord)) {
        // The record must be there in full; a shorter payload is not applied at all.
        if (!Zan::LeBytes::fits(payload.size(), ControlBytes, Zan::tDeviceData::Size)) {
            qCDebug(lcSync) << "Skipping device data notification: record cut short at" << payload.size() << "bytes";
            return false;
        }
        qCDebug(lcSync) << "Setting device data.";
        data = Zan::DeviceData(Zan::tDeviceData::fromBytes(payload, ControlBytes));
        extensionFrom += Zan::tDeviceData::Size;
    }
    const Zan::DeviceDataExtension received({payload.mid(std::min(extensionFrom, int(payload.size())))});
    try {
        applyExtension(received, data, extension);
    } catch (const Zan::ExtensionReplaceFailed &e) {
        qCWarning(lcSync).noquote() << e.message() + QStringLiteral(" - Message may have been partially applied!");
    }
    return true;
}

void DeviceNotificationProcUniversal::applyExtension(const Zan::DeviceDataExtension &received, Zan::DeviceData &data,
                                                     Zan::DeviceDataExtension &stored) const
{
    const auto has = [&](quint8 tag) { return hasExtensionRecord(received, 0, tag); };
    const auto read = [&](quint8 tag, int size) { return readExtensionRecord(received, 0, tag, size); };

    if (has(Zan::DeviceDataExtension::TagActiveInput)) {
        const QByteArray record = read(Zan::DeviceDataExtension::TagActiveInput, InputSize);
        qCDebug(lcSync) << "Setting input to" << Zan::LeBytes::readU8(record, 2);
        replaceExtensionInput(stored, record, 0);
    }
    if (has(Zan::DeviceDataExtension::TagMasterGain)) {
        const QByteArray record = read(Zan::DeviceDataExtension::TagMasterGain, MasterGainSize);
        qCDebug(lcSync) << "Setting master gain to" << Zan::LeBytes::readU16(record, 2) << ", status:"
                        << hex(Zan::LeBytes::readU16(record, 4));
        replaceExtensionMasterGain(stored, record, 0);
    }
    if (has(Zan::DeviceDataExtension::TagModelIdentity)) {
        const QByteArray record = read(Zan::DeviceDataExtension::TagModelIdentity, ModelIdentitySize);
        qCDebug(lcSync) << "Setting modelName:" << Zan::LeBytes::readLatin1Field(record, 2, 24)
                        << "modelId:" << Zan::LeBytes::readU16(record, 26);
        replaceModelIdentBlock(stored, record, 0);
    }
    if (has(Zan::DeviceDataExtension::TagVendorData)) {
        const QByteArray record = read(Zan::DeviceDataExtension::TagVendorData, IdentitySize);
        Zan::tDeviceData &first = data.data();
        first.hardwareFeatures = Zan::LeBytes::readU32(record, 2);
        first.typeId = Zan::DeviceTypeId(Zan::LeBytes::readU16(record, 6));
        first.serial = Zan::LeBytes::readU16(record, 8);
        first.vendorId = Zan::VendorId(Zan::LeBytes::readU8(record, 10));
        qCDebug(lcSync) << "Setting vendorId:" << hex(Zan::LeBytes::readU8(record, 10)) << "hwFeatures:"
                        << binary(first.hardwareFeatures) << "deviceTypeId:" << hex(first.typeId.value()) << "serial:"
                        << first.serial;
    }
    if (has(Zan::DeviceDataExtension::TagResourceState))
        replaceResourceStateBlock(stored, read(Zan::DeviceDataExtension::TagResourceState, ResourceStateSize), 0);
    if (has(Zan::DeviceDataExtension::TagLockState)) {
        const quint8 flags = Zan::LeBytes::readU8(read(Zan::DeviceDataExtension::TagLockState, LockStateSize), 2);
        qCDebug(lcSync) << "Setting PW/locking state. flags:" << binary(flags);
        if (flags & 0x01)
            data.setGenericFlag(PinFlag, flags & 0x04);
        if (flags & 0x02)
            data.setGenericFlag(LockFlag, flags & 0x08);
    }
}

} // namespace Qel

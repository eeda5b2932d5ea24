#include "zan/device/devicedata.h"

#include "zan/common/exception.h"
#include "zan/common/lebytes.h"
#include "zan/device/namerules.h"

#include <QByteArray>
#include <QHostAddress>

#include <cstring>

namespace Zan {

namespace {

enum Offset {
    OffTypeId = 0,
    OffSubnetPrefixLength = 2,
    OffDiagnosticState = 3,
    OffFirmwareVersion = 4,
    OffSerial = 8,
    OffGenericFlags = 10,
    OffMetaFlags = 12,
    OffGateway = 14,
    OffIp = 18,
    OffHardwareFeatures = 22,
    OffStartupPreset = 26,
    OffNComponentsClaimed = 27,
    OffFirmwareVariant = 28,
    OffReserved29 = 29,
    OffName = 33,
    OffVendorId = 65,
    OffReserved66 = 66,
};

bool namesEqual(const tDeviceData &a, const tDeviceData &b)
{
    return std::strncmp(a.name.data(), b.name.data(), tDeviceData::NameSize) == 0;
}

} // namespace

tDeviceData tDeviceData::fromBytes(const QByteArray &bytes, int offset)
{
    using namespace LeBytes;
    require(bytes, offset, Size);
    const QByteArray r = bytes.mid(offset, Size);
    tDeviceData d;
    d.typeId = DeviceTypeId(readU16(r, OffTypeId));
    d.subnetPrefixLength = readU8(r, OffSubnetPrefixLength);
    d.diagnosticState = readU8(r, OffDiagnosticState);
    d.firmwareVersion = readU32(r, OffFirmwareVersion);
    d.serial = readU16(r, OffSerial);
    d.genericFlags = readU16(r, OffGenericFlags);
    d.metaFlags = readU16(r, OffMetaFlags);
    d.gateway = readU32(r, OffGateway);
    d.ip = readU32(r, OffIp);
    d.hardwareFeatures = readU32(r, OffHardwareFeatures);
    d.startupPreset = readU8(r, OffStartupPreset);
    d.nComponentsClaimed = readU8(r, OffNComponentsClaimed);
    d.firmwareVariant = readU8(r, OffFirmwareVariant);
    readBytes(r, OffReserved29, d.reserved29.data(), int(d.reserved29.size()));
    readBytes(r, OffName, d.name.data(), NameSize);
    d.vendorId = VendorId(readU8(r, OffVendorId));
    readBytes(r, OffReserved66, d.reserved66.data(), int(d.reserved66.size()));
    return d;
}

QByteArray tDeviceData::toBytes() const
{
    using namespace LeBytes;
    QByteArray r(Size, '\0');
    writeU16(r, OffTypeId, typeId.value());
    writeU8(r, OffSubnetPrefixLength, subnetPrefixLength);
    writeU8(r, OffDiagnosticState, diagnosticState);
    writeU32(r, OffFirmwareVersion, firmwareVersion);
    writeU16(r, OffSerial, serial);
    writeU16(r, OffGenericFlags, genericFlags);
    writeU16(r, OffMetaFlags, metaFlags);
    writeU32(r, OffGateway, gateway);
    writeU32(r, OffIp, ip);
    writeU32(r, OffHardwareFeatures, hardwareFeatures);
    writeU8(r, OffStartupPreset, startupPreset);
    writeU8(r, OffNComponentsClaimed, nComponentsClaimed);
    writeU8(r, OffFirmwareVariant, firmwareVariant);
    writeBytes(r, OffReserved29, reserved29.data(), int(reserved29.size()));
    writeBytes(r, OffName, name.data(), NameSize);
    writeU8(r, OffVendorId, vendorId);
    writeBytes(r, OffReserved66, reserved66.data(), int(reserved66.size()));
    return r;
}

bool operator==(const tDeviceData &a, const tDeviceData &b)
{
    const bool same = a.typeId == b.typeId && a.firmwareVersion == b.firmwareVersion && a.serial == b.serial
        && a.genericFlags == b.genericFlags && a.ip == b.ip && a.hardwareFeatures == b.hardwareFeatures
        && a.startupPreset == b.startupPreset && a.nComponentsClaimed == b.nComponentsClaimed && namesEqual(a, b)
        && a.vendorId == b.vendorId;
    if (!same)
        return false;
    return a.ip == 0 || (a.gateway == b.gateway && a.subnetPrefixLength == b.subnetPrefixLength);
}

bool DeviceDataConsistencyState::isFlagConsistent(int bit) const
{
    return bit < 0 || bit > 15 || !(inconsistentFlags & (1u << bit));
}

DeviceData::DeviceData(const tDeviceData &record)
    : m_records{record}
{
}

DeviceData::DeviceData(QList<tDeviceData> records)
    : m_records(std::move(records))
{
}

const tDeviceData &DeviceData::data() const
{
    // Without any record the getters answer a zeroed record instead of reading past the list.
    static const tDeviceData empty;
    return m_records.isEmpty() ? empty : m_records.first();
}

tDeviceData &DeviceData::data()
{
    if (m_records.isEmpty())
        throw Exception(QStringLiteral("Device data holds no record to change."));
    return m_records.first();
}

DeviceData DeviceData::componentData(int i) const
{
    if (i < 0 || i >= m_records.size())
        throw Exception(QStringLiteral("Device data has no component %1.").arg(i));
    return DeviceData(m_records.at(i));
}

FirmwareVersionNumber DeviceData::firmwareVersion() const
{
    return FirmwareVersionNumber::fromUint32(data().firmwareVersion);
}

QHostAddress DeviceData::gateway() const
{
    return QHostAddress(data().gateway);
}

QHostAddress DeviceData::ip() const
{
    return QHostAddress(data().ip);
}

QString DeviceData::name() const
{
    return LeBytes::latin1UpToNul(data().name.data(), tDeviceData::NameSize);
}

void DeviceData::setSerial(quint16 serial)
{
    data().serial = serial;
}

void DeviceData::setIp(const QHostAddress &ip)
{
    data().ip = ip.toIPv4Address();
}

void DeviceData::setGateway(const QHostAddress &gateway)
{
    data().gateway = gateway.toIPv4Address();
}

void DeviceData::setSubnetPrefixLength(quint8 length)
{
    data().subnetPrefixLength = length;
}

void DeviceData::setVendorId(VendorId vendorId)
{
    data().vendorId = vendorId;
}

void DeviceData::setStartupPreset(quint8 preset)
{
    data().startupPreset = preset;
}

void DeviceData::setFeature(int bit, bool on)
{
    const quint32 mask = 1u << (uint(bit) % 32u);
    tDeviceData &d = data();
    d.hardwareFeatures = on ? (d.hardwareFeatures | mask) : (d.hardwareFeatures & ~mask);
}

void DeviceData::setGenericFlag(int bit, bool on)
{
    if (bit < 0 || bit > 15)
        return;
    const quint16 mask = quint16(1u << bit);
    tDeviceData &d = data();
    d.genericFlags = on ? quint16(d.genericFlags | mask) : quint16(d.genericFlags & ~mask);
}

void DeviceData::setName(const QString &name)
{
    if (validateName(name) != QValidator::Acceptable)
        throw IllegalDeviceName(name);
    LeBytes::writeLatin1Field(data().name.data(), tDeviceData::NameSize, name);
}

QValidator::State DeviceData::validateName(const QString &name)
{
    return Zan::validateName(name, tDeviceData::NameSize);
}

bool DeviceData::isConsistent() const
{
    const DeviceDataConsistencyState s = consistencyState();
    return s.namesConsistent && s.inconsistentFlags == 0 && s.startupPresetConsistent;
}

DeviceDataConsistencyState DeviceData::consistencyState() const
{
    DeviceDataConsistencyState state;
    const tDeviceData &first = data();
    for (int i = 1; i < m_records.size(); ++i) {
        const tDeviceData &other = m_records.at(i);
        state.namesConsistent = state.namesConsistent && namesEqual(first, other);
        state.inconsistentFlags |= quint16(first.genericFlags ^ other.genericFlags);
        state.startupPresetConsistent = state.startupPresetConsistent && first.startupPreset == other.startupPreset;
    }
    return state;
}

bool DeviceData::isFirmwareConsistent() const
{
    return std::all_of(m_records.cbegin(), m_records.cend(), [this](const tDeviceData &r) {
        return r.firmwareVersion == data().firmwareVersion;
    });
}

} // namespace Zan

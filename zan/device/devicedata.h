#pragma once

#include "zan/device/firmwareversionnumber.h"
#include "zan/device/vendorid.h"

#include <QList>
#include <QMetaType>
#include <QValidator>

#include <array>

class QByteArray;
class QHostAddress;

namespace Zan {

// The 68-byte record a device component reports about itself. Decoded field by field from its
// little-endian wire form (fromBytes) and written back the same way (toBytes).
struct tDeviceData
{
    static constexpr int Size = 68;
    static constexpr int NameSize = 32;

    DeviceTypeId typeId{};
    quint8 subnetPrefixLength = 0;
    quint8 diagnosticState = 0;
    quint32 firmwareVersion = 0;
    quint16 serial = 0;
    quint16 genericFlags = 0;
    quint16 metaFlags = 0;
    quint32 gateway = 0; // first octet in the most significant byte
    quint32 ip = 0;      // same form as gateway
    quint32 hardwareFeatures = 0;
    quint8 startupPreset = 0;
    quint8 nComponentsClaimed = 0;
    quint8 firmwareVariant = 0;
    std::array<quint8, 4> reserved29{};
    std::array<char, NameSize> name{}; // Latin-1, zero-padded
    VendorId vendorId = VendorId(0);
    std::array<quint8, 2> reserved66{};

    // The record at offset; throws Zan::SplitOffParseFailed when fewer than 68 bytes are there.
    static tDeviceData fromBytes(const QByteArray &bytes, int offset = 0);
    QByteArray toBytes() const;
};

// Compares what identifies a device's state; gateway and prefix only count with an IP address set.
bool operator==(const tDeviceData &a, const tDeviceData &b);
inline bool operator!=(const tDeviceData &a, const tDeviceData &b) { return !(a == b); }

// How the components of a multi-component device disagree with the first one.
struct DeviceDataConsistencyState
{
    bool namesConsistent = true;
    quint16 inconsistentFlags = 0; // generic flag bits on which some component differs
    bool startupPresetConsistent = true;

    bool isFlagConsistent(int bit) const;
};

// The device records of one device, one per component in the order received. The first record
// stands for the device: single-value getters read it and setters write it alone.
class DeviceData
{
public:
    DeviceData() = default;
    DeviceData(const tDeviceData &record);
    DeviceData(QList<tDeviceData> records);

    const tDeviceData &data() const;
    tDeviceData &data();
    const QList<tDeviceData> &components() const { return m_records; }

    bool isValid() const { return !m_records.isEmpty(); }
    DeviceData componentData(int i) const;

    DeviceTypeId typeId() const { return data().typeId; }
    quint8 subnetPrefixLength() const { return data().subnetPrefixLength; }
    quint8 diagnosticState() const { return data().diagnosticState; }
    FirmwareVersionNumber firmwareVersion() const;
    quint16 serial() const { return data().serial; }
    quint16 genericFlags() const { return data().genericFlags; }
    quint16 metaFlags() const { return data().metaFlags; }
    QHostAddress gateway() const;
    QHostAddress ip() const;
    quint32 hardwareFeatures() const { return data().hardwareFeatures; }
    quint8 startupPreset() const { return data().startupPreset; }
    quint8 nComponentsClaimed() const { return data().nComponentsClaimed; }
    quint8 firmwareVariant() const { return data().firmwareVariant; }
    VendorId vendorId() const { return data().vendorId; }
    QString name() const;

    void setSerial(quint16 serial);
    void setIp(const QHostAddress &ip);
    void setGateway(const QHostAddress &gateway);
    void setSubnetPrefixLength(quint8 length);
    void setVendorId(VendorId vendorId);
    void setStartupPreset(quint8 preset);
    void setFeature(int bit, bool on);
    void setGenericFlag(int bit, bool on);
    // Throws Zan::IllegalDeviceName unless validateName(name) is Acceptable; the record then stays.
    void setName(const QString &name);

    // 1 to 31 Latin-1 characters.
    static QValidator::State validateName(const QString &name);

    bool isConsistent() const;
    DeviceDataConsistencyState consistencyState() const;
    bool isFirmwareConsistent() const;

private:
    QList<tDeviceData> m_records;
};

} // namespace Zan

Q_DECLARE_METATYPE(Zan::tDeviceData)

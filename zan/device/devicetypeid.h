#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace Zan {

// The device family number (16 bits in a device's records), a type of its own so that a device's unique
// id or a bare number does not pass for it. Made only explicitly, DeviceTypeId(n), and read only
// explicitly, value(): the number the records, database columns and texts hold.
class DeviceTypeId
{
public:
    constexpr DeviceTypeId() = default;
    constexpr explicit DeviceTypeId(quint16 value) : m_value(value) {}

    constexpr quint16 value() const { return m_value; }

    friend constexpr bool operator==(DeviceTypeId a, DeviceTypeId b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(DeviceTypeId a, DeviceTypeId b) { return a.m_value != b.m_value; }
    // Ordered by number: a family's types are a range.
    friend constexpr bool operator<(DeviceTypeId a, DeviceTypeId b) { return a.m_value < b.m_value; }
    friend constexpr bool operator>(DeviceTypeId a, DeviceTypeId b) { return b < a; }
    friend constexpr bool operator<=(DeviceTypeId a, DeviceTypeId b) { return !(b < a); }
    friend constexpr bool operator>=(DeviceTypeId a, DeviceTypeId b) { return !(a < b); }

private:
    quint16 m_value = 0;
};

inline uint qHash(DeviceTypeId id, uint seed = 0) noexcept
{
    return uint(id.value()) ^ seed;
}

} // namespace Zan

Q_DECLARE_METATYPE(Zan::DeviceTypeId)

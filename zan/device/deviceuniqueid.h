#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace Zan {

// A device's unique id as it reports it in every answer (32 bits in its records): one type from discovery
// to the scenario, and one of its own, so that a device type id or a bare number does not pass for it.
// Made only explicitly, DeviceUniqueId(n), and read only explicitly, value(): the number records, database
// columns and texts hold. Signals carrying it need the name registered for string-based connections and
// queued arguments (registerDeviceUniqueIdMetaType).
class DeviceUniqueId
{
public:
    constexpr DeviceUniqueId() = default;
    constexpr explicit DeviceUniqueId(quint32 value) : m_value(value) {}

    constexpr quint32 value() const { return m_value; }

    friend constexpr bool operator==(DeviceUniqueId a, DeviceUniqueId b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(DeviceUniqueId a, DeviceUniqueId b) { return a.m_value != b.m_value; }
    // Ordered by number, for maps and sorted lists.
    friend constexpr bool operator<(DeviceUniqueId a, DeviceUniqueId b) { return a.m_value < b.m_value; }

private:
    quint32 m_value = 0;
};

// The id of no device: what a device not yet asked, or a protocol not yet answered, reports.
constexpr DeviceUniqueId UnknownDeviceUniqueId{0xFFFFFFFF};

inline uint qHash(DeviceUniqueId id, uint seed = 0) noexcept
{
    return id.value() ^ seed;
}

// Makes "Zan::DeviceUniqueId" a known name; cheap to call again.
void registerDeviceUniqueIdMetaType();

} // namespace Zan

Q_DECLARE_METATYPE(Zan::DeviceUniqueId)

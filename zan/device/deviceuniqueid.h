#pragma once

#include <QtGlobal>

namespace Zan {

// A device's unique id as it reports it in every answer: one type from discovery to the scenario.
// Signals carrying it are declared with this name, so string-based connections and queued
// arguments need the name registered (registerDeviceUniqueIdMetaType).
using DeviceUniqueId = quint32;

// The id of no device: what a device not yet asked, or a protocol not yet answered, reports.
constexpr DeviceUniqueId UnknownDeviceUniqueId = 0xFFFFFFFF;

// Makes "Zan::DeviceUniqueId" a known name of its integer type; cheap to call again.
void registerDeviceUniqueIdMetaType();

} // namespace Zan

#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

namespace Zan {
class Device;
}

namespace Qel {

using MacAddress = std::array<quint8, 6>;

// The MAC address a component's extension block carries (record tag 6); nothing without a device, a
// component or such a record, or for a record shorter than its eight bytes.
std::optional<MacAddress> perhapsMacAddr(const Zan::Device *device, int component);

} // namespace Qel

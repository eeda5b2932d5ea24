#include "qel/devices/perhapsmacaddr.h"

#include "zan/devices/device.h"

namespace Qel {

namespace {

constexpr int RecordSize = 8;
constexpr int LengthOffset = 1;
constexpr int AddressOffset = 2;

} // namespace

std::optional<MacAddress> perhapsMacAddr(const Zan::Device *device, int component)
{
    if (!device)
        return std::nullopt;
    const std::optional<QByteArray> record =
        device->deviceDataExtension().record(component, Zan::DeviceDataExtension::TagMacAddress);
    // The reader pads a short record with zeros; its own length byte says whether the address is there.
    if (!record || record->size() < RecordSize || quint8(record->at(LengthOffset)) < RecordSize)
        return std::nullopt;
    MacAddress address{};
    for (int i = 0; i < int(address.size()); ++i)
        address[std::size_t(i)] = quint8(record->at(AddressOffset + i));
    return address;
}

} // namespace Qel

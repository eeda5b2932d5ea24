/*
 * Decodes the resource-state record of a device into eight 64-bit masks and answers questions
 * about single inputs and outputs from them. Each deviceDataChanged signal rereads the record, and
 * changed() goes out only when a mask differs. The public queries share test(), which picks the
 * mask from the tag of the last address step and the bit from its index.
 */
#include "qel/sync/deviceresourcestate.h"

#include "qel/logging.h"
#include "zan/common/lebytes.h"
#include "zan/devices/device.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"

namespace Qel {

namespace {

// Set i starts at byte 2 + 8 * i, so the eighth ends at byte 66, the size of the fallback record
// below.
constexpr int FirstSetOffset = 2;
constexpr int SetBytes = 8;
constexpr int OutputSetsFrom = 4;

// The low word comes first: the four bytes at offset + 4 become bits 32 to 63.
quint64 readU64(const QByteArray &record, int offset)
{
    return quint64(Zan::LeBytes::readU32(record, offset))
        | (quint64(Zan::LeBytes::readU32(record, offset + 4)) << 32);
}

} // namespace

DeviceResourceState::DeviceResourceState(Zan::Device *device, QObject *parent) : QObject(parent), m_device(device)
{
    connect(device, &Zan::Device::deviceDataChanged, this, &DeviceResourceState::updateFromDde);
    updateFromDde();
}

DeviceResourceState::~DeviceResourceState() = default;

void DeviceResourceState::updateFromDde()
{
    const Zan::DeviceDataExtension extension = m_device->deviceDataExtension();
    // Without the record the masks keep their last values and changed() is not emitted.
    if (!extension.hasRecord(Zan::DeviceDataExtension::TagResourceState)) {
        qCWarning(lcSync) << "Device" << m_device->technicalName() << "has no resource dde";
        return;
    }
    qCDebug(lcSync) << "Update ResourceState for" << m_device->technicalName() << "from dde";
    // The reader zero-fills the record to its full size, so every set is there to read.
    const QByteArray record =
        extension.record(0, Zan::DeviceDataExtension::TagResourceState).value_or(QByteArray(66, '\0'));
    std::array<quint64, 8> sets{};
    for (int i = 0; i < int(sets.size()); ++i)
        sets[size_t(i)] = readU64(record, FirstSetOffset + i * SetBytes);
    if (sets == m_sets)
        return;
    // Stored before the signal, so a slot that queries at once sees the new masks.
    m_sets = sets;
    emit changed();
}

bool DeviceResourceState::test(Set set, const Zan::TIAddr &address) const
{
    if (address.isEmpty())
        return false;
    const int index = address.last().second;
    // Bits exist for indices 0 to 63 only; a shift of 64 or more would be undefined.
    if (index < 0 || index >= 64)
        return false;
    // DelayOverflow for an output with index 3 reads mask 2 + 4 = 6, bit 3.
    const int slot = set + (address.last().first == Zan::InputTag ? 0 : OutputSetsFrom);
    return (m_sets[size_t(slot)] >> index) & 1U;
}

bool DeviceResourceState::isControllable(const Zan::TIAddr &address) const
{
    return test(Controllable, address);
}

bool DeviceResourceState::hasDelayOverflow(const Zan::TIAddr &address) const
{
    return test(DelayOverflow, address);
}

bool DeviceResourceState::hasGainOverflow(const Zan::TIAddr &address) const
{
    return test(GainOverflow, address);
}

bool DeviceResourceState::hasBiquadConflict(const Zan::TIAddr &address) const
{
    return test(BiquadConflict, address);
}

} // namespace Qel

// Device ids of the two kinds. Built as it stands it must compile: each id goes where its kind is taken,
// and is read as its number only through value(). Built with CORVANA_PLANTED_ID=<n> it must not: case n
// hands over the other kind or a bare number, or reads an id as a number without saying so.

#include "qel/scenario/fieldkeys.h"
#include "qel/store/abstractpersistentobject.h"
#include "zan/device/devicetypeid.h"
#include "zan/device/deviceuniqueid.h"

namespace {

// As the device mapper adds an amplifier: its type, then its unique id.
bool addAmplifier(Zan::DeviceTypeId type, Zan::DeviceUniqueId device)
{
    return type != Zan::DeviceTypeId() && device != Zan::UnknownDeviceUniqueId;
}

} // namespace

bool handOver(Zan::DeviceUniqueId device, Zan::DeviceTypeId type, Qel::AbstractPersistentObject &object)
{
    bool added = addAmplifier(type, device);
    added = addAmplifier(Zan::DeviceTypeId(176), Zan::DeviceUniqueId(0x1234)) && added;
    // The store keeps the unique id as an integer column: the number goes in, said so at the write.
    object.set(Qel::DspField::UniqueId, device.value());
    const quint32 wire = device.value();
#if CORVANA_PLANTED_ID == 1
    // The pair swapped.
    added = addAmplifier(device, type);
#elif CORVANA_PLANTED_ID == 2
    // A bare number for a type.
    added = addAmplifier(176, device);
#elif CORVANA_PLANTED_ID == 3
    // A bare number for a unique id.
    added = addAmplifier(type, 0x1234u);
#elif CORVANA_PLANTED_ID == 4
    // A unique id read as a number without value().
    const quint32 raw = device;
    added = raw == wire;
#elif CORVANA_PLANTED_ID == 5
    // A type id compared with a bare number.
    added = type == 176;
#elif CORVANA_PLANTED_ID == 6
    // The id itself written to the store's integer column.
    object.set(Qel::DspField::UniqueId, device);
#endif
    return added && wire != 0;
}

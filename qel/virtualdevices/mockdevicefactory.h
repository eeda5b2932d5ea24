#pragma once

#include "zan/device/devicedata.h"
#include "zan/device/deviceuniqueid.h"

#include <memory>

namespace Zan {
class FirmwareVersionNumber;
class MockDevice;
} // namespace Zan

namespace Qel {

class Amp2MockDevice;
class DCRUniversal;
class DbManager;
class JovMockDevice;

// Builds the virtual devices of the three families from one device record that its setters change;
// every device gets a process-wide unique id, a live preset and an answer delay of 500 ms. The
// factory keeps no reference to what it built.
class MockDeviceFactory
{
public:
    // The first unique id of the process.
    static constexpr Zan::DeviceUniqueId FirstUid{0xFFFF0000};
    // The last id a device may get: 0xFFFFFFFF marks a device without unique id.
    static constexpr Zan::DeviceUniqueId LastUid{0xFFFFFFFE};

    explicit MockDeviceFactory(const DCRUniversal *repository);

    const Zan::DeviceData &deviceData() const { return m_deviceData; }
    void setVendorId(Zan::VendorId vendorId);
    // Meta flags become 1 for the system device types 176 and 273, 0 for any other.
    void setDeviceTypeId(Zan::DeviceTypeId typeId);
    void setHardwareFeatures(quint32 features);
    // Throws Zan::IllegalDeviceName as Zan::DeviceData::setName does.
    void setName(const QString &name);
    void setFirmwareVersion(const Zan::FirmwareVersionNumber &version);
    // The id the devices built next get instead of one taken from the process's counter, for devices
    // that files name across runs (the demo devices); 0 takes from the counter again. The caller keeps
    // such ids apart from FirstUid..LastUid and from each other.
    void setUniqueId(Zan::DeviceUniqueId uid) { m_uid = uid; }

    std::unique_ptr<Zan::MockDevice> buildDevice(bool withExampleData) const;
    std::unique_ptr<Amp2MockDevice> buildAmp2Device(bool withExampleData) const;
    std::unique_ptr<Zan::MockDevice> buildBsaDevice() const;
    std::unique_ptr<JovMockDevice> buildJovDevice(Zan::DeviceTypeId typeId) const;
    // Sets the record from the project, builds a Jov module of its device type and installs it.
    std::unique_ptr<JovMockDevice> buildDeviceFromDb(const DbManager *db);
    void tryInstallProjectOnDevice(JovMockDevice *device, const DbManager *db) const;

    // The unique id the next device gets; throws Zan::Exception once the ids are used up.
    static Zan::DeviceUniqueId takeUid();
    // Back to FirstUid (for tests: ids then do not depend on test order).
    static void resetNextUid(Zan::DeviceUniqueId next = FirstUid);

private:
    Zan::DeviceUniqueId uidOfNextDevice() const { return m_uid != Zan::DeviceUniqueId() ? m_uid : takeUid(); }

    const DCRUniversal *m_repository;
    Zan::DeviceData m_deviceData;
    Zan::DeviceUniqueId m_uid{};
};

} // namespace Qel

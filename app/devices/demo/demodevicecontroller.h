#pragma once

// Virtual devices for demonstrations without hardware: one amplifier "DEMO Amp" and one Jov module per
// project or device definition file of the demo folder, with the folder's custom controllers installed
// on the devices they fit. The device manager learns of them on the first switch-on; later switches
// only take them on- and offline. Devices made from a definition the user picks stay on.
// Controller files name their devices by unique id, so a demo device's id does not depend on the order
// of the files or on other virtual devices: "DEMO Amp" has AmpUid, a file's device an id that follows
// from the file's name (renaming a file breaks the controllers made for its device).

#include "zan/device/deviceuniqueid.h"

#include <QDir>
#include <QObject>
#include <QSet>

#include <memory>
#include <vector>

namespace Qel {
class DbManager;
class DCRUniversal;
class DeviceManager;
class FirmwareRepositoryUniversal;
class MockDeviceFactory;
namespace Cus {
class Manager;
}
} // namespace Qel

namespace Zan {
class MockDevice;
}

class DemoDeviceController : public QObject
{
    Q_OBJECT

public:
    static constexpr Zan::DeviceUniqueId AmpUid{0xFFFE0000};
    // A file's device id lies in AmpUid + 1 ... AmpUid + 0xFFFF, below the ids the factory hands out;
    // taken: the ids given before, passed over.
    static Zan::DeviceUniqueId uidForFile(const QString &fileName, const QSet<Zan::DeviceUniqueId> &taken);

    // demoFolder: where the demo projects, definitions and controllers lie ("demo-projects" next to the
    // program); a missing folder gives only "DEMO Amp".
    DemoDeviceController(const Qel::DCRUniversal *dcr, Qel::DeviceManager *deviceManager,
                         const Qel::FirmwareRepositoryUniversal *firmwareRepository, const QDir &demoFolder,
                         QObject *parent = nullptr);
    ~DemoDeviceController() override;

    // The demo folder of a program in programFolder: "demo-projects" beside it (a run from the build folder),
    // else the install's "../share/corvana/demo-projects"; the first when neither exists.
    static QDir demoFolder(const QString &programFolder);

    void setCusConManager(Qel::Cus::Manager *manager) { m_cusConManager = manager; }
    // Builds a device from an opened definition file and announces it at once; what the build throws
    // passes to the caller, and nothing is announced then.
    void injectDdd(const Qel::DbManager *db);

    // In creation order: the folder's project devices, then "DEMO Amp".
    const std::vector<std::unique_ptr<Zan::MockDevice>> &demoDevices() const { return m_demoDevices; }
    const std::vector<std::unique_ptr<Zan::MockDevice>> &definitionDevices() const { return m_definitionDevices; }

public slots:
    void setActive(bool active);

private:
    void tryAddDdd(const QString &path, Qel::MockDeviceFactory &factory, QSet<Zan::DeviceUniqueId> &takenUids);
    void tryAddAmp2(Qel::MockDeviceFactory &factory, const Qel::FirmwareRepositoryUniversal *repository);
    void tryAddCusCon(const QString &path);

    const Qel::DCRUniversal *m_dcr;
    Qel::DeviceManager *m_deviceManager;
    Qel::Cus::Manager *m_cusConManager = nullptr;
    std::vector<std::unique_ptr<Zan::MockDevice>> m_demoDevices;
    std::vector<std::unique_ptr<Zan::MockDevice>> m_definitionDevices;
    bool m_firstActivation = true;
};

// The device logger idle and logging, and the monitoring window of a 4-component device.

#include "app/devices/monitor/devicemeterwidget.h"
#include "app/devices/monitor/deviceloggingwindow.h"
#include "app/devices/monitor/simplemonitoringwindow.h"
#include "gallery/app/frozenmeters.h"
#include "gallery/app/gallery.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/devicetypeexpert.h"
#include "qel/sync/devicemanager.h"
#include "zan/protocol/monitoringdata.h"

#include "support/fakesyncmanager.h"
#include "support/monitoringpacket.h"
#include "support/testdevice.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Pictures the logging window before and after its log button is pressed, then a monitoring window
// fed with one hand-made packet per component. The two small classes stand between the monitoring
// window and the rest: one ties the fake syncer to the test device, the other supplies a fixed
// model name.
class DeviceSyncManager : public FakeSyncManager
{
public:
    explicit DeviceSyncManager(Zan::Device *d) : m_device(d) {}
    Zan::Device *device() const override { return m_device; }

private:
    Zan::Device *m_device;
};

class NamedModels : public Qel::DeviceTypeExpert
{
public:
    // Ignores the device and the flag, so the name shown does not depend on the repository.
    QString modelNameOrType(const Zan::Device *, bool) const override { return QStringLiteral("VK 4-Channel"); }
};

} // namespace

CORVANA_GALLERY_PAGES("monitor")
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    // Never polls: nothing is sent.
    Qel::DeviceManager manager(&repository, QHostAddress(QHostAddress::LocalHost));
    // Outlives the logger declared in the block below; the folder and the log written into it are
    // removed at the end of the page.
    QTemporaryDir folder;
    {
        DeviceLoggingWindow logger(&manager);
        logger.findChild<QLineEdit *>(QStringLiteral("filePathEdit"))
            ->setText(QDir(folder.path()).filePath(QStringLiteral("temperatures.log")));
        gallery.save(&logger, QStringLiteral("logger-idle"), QSize(480, 200));
        // The path is filled in before this click starts the logging. The window was hidden by
        // save(), but click() works on a hidden button as long as it is enabled.
        logger.findChild<QPushButton *>(QStringLiteral("logButton"))->click();
        gallery.save(&logger, QStringLiteral("logger-logging"), QSize(480, 200));
        // Ends the logging before the logger and, later, the folder go away.
        logger.stopLogging();
    }
    TestDevice device;
    QList<Zan::tDeviceData> records;
    // Four equal records make one device of four components; nComponentsClaimed has to match their
    // number.
    for (int i = 0; i < 4; ++i) {
        Zan::tDeviceData r;
        r.typeId = Zan::DeviceTypeId(273);
        r.vendorId = Zan::VendorId(0x31);
        r.firmwareVersion = Zan::FirmwareVersionNumber(0, 3, 2, 0).toUint32();
        r.nComponentsClaimed = 4;
        qstrncpy(r.name.data(), "Delay Tower", r.name.size());
        records << r;
    }
    device.data = Zan::DeviceData(records);
    device.extension = Zan::DeviceDataExtension(QVector<QByteArray>(4));
    DeviceSyncManager syncManager(&device);
    SimpleMonitoringWindow window(&syncManager, &repository, std::make_shared<NamedModels>());
    window.meters()->setNComponentsVisible(4);
    // Comes after the number of components is set, so that meters made by that call are frozen
    // too, and before the first level arrives.
    GalleryMeters::freeze(&window);
    // Component c gets its own output level along with values derived from c: for c = 2 the packet
    // carries 0.9, 80, 20 and 0.6.
    const float outputs[] = {0.5f, 0.25f, 0.9f, 0.05f};
    for (int c = 0; c < 4; ++c)
        window.meters()->displayMonitoringData(
            &device, Zan::MonitoringData(speakerMonitoringPacket({0.7f}, {outputs[c]}, true, quint8(40 * c), 20, 1.0f - 0.2f * c)),
            c);
    gallery.save(&window, QStringLiteral("monitoring-4-components"), QSize(640, 720));
}

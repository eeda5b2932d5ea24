/*
 * Opens SimpleMonitoringWindow on a device double and checks what it reports to the sync manager
 * and what it displays. The tests put records, extension blocks or a status straight into the
 * double, and the window reads them when it is opened, asked for a report or told of a change by
 * signal. The sync manager double counts the registered interest, and a fixed model name keeps the
 * expected report text independent of any model lookup.
 */
#include "app/devices/monitor/devicemeterwidget.h"
#include "app/devices/monitor/simplemonitoringwindow.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/devicetypeexpert.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/panel/scalelevelmeter.h"
#include "zangui/style/globalstyleparams.h"

#include "support/app/apptest.h"
#include "support/fakesyncmanager.h"
#include "support/testdevice.h"

#include <QLineEdit>
#include <QTextBrowser>

// The monitoring window over a device double and a sync manager that records the interest it is given.
namespace {

using Cat = Qel::AbstractSyncManager::LinkCategory;

// Hands the window the test's device. The pointer is not owned, so the device has to outlive the
// manager.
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
    QString modelNameOrType(const Zan::Device *, bool) const override { return QStringLiteral("VK 4"); }
};

Zan::tDeviceData component(quint32 firmware, int claimed)
{
    Zan::tDeviceData r;
    r.typeId = Zan::DeviceTypeId(273);
    r.vendorId = Zan::VendorId(0x31);
    r.firmwareVersion = firmware;
    r.nComponentsClaimed = quint8(claimed);
    qstrncpy(r.name.data(), "Amp", r.name.size());
    return r;
}

class SimpleMonitoringWindowTest : public AppTest
{
protected:
    std::unique_ptr<SimpleMonitoringWindow> open()
    {
        return std::make_unique<SimpleMonitoringWindow>(&manager, repository(), std::make_shared<NamedModels>());
    }

    // Declared before the manager that points to it, and therefore destroyed after it.
    TestDevice device;
    DeviceSyncManager manager{&device};
};

} // namespace

TEST_F(SimpleMonitoringWindowTest, InterestFollowsVisibility)
{
    device.data = Zan::DeviceData(component(0x01020000, 0));
    auto window = open();
    auto other = open();
    EXPECT_EQ(manager.interestCount(Cat::Monitoring), 0);
    window->show();
    other->show();
    EXPECT_EQ(manager.interestCount(Cat::Monitoring), 2);
    window->hide();
    EXPECT_EQ(manager.interestCount(Cat::Monitoring), 1);
    window->show();
    // Destroyed while visible: the count goes from 2 to 1, so a window gives up its interest
    // without having been hidden first.
    other.reset();
    EXPECT_EQ(manager.interestCount(Cat::Monitoring), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Monitoring: Amp"));
}

TEST_F(SimpleMonitoringWindowTest, DspReportPerComponentCount)
{
    auto window = open();
    const quint32 v1 = 0x01020000;
    const quint32 v2 = 0x01030000;
    struct Case
    {
        const char *what;
        // The number of records is the count the report calls found, compared with the count
        // claimed in the records.
        QList<Zan::tDeviceData> records;
        // Compared with the claimed count in a second check, marked (2) in the text, which is
        // reached when the records themselves agree. Either mismatch ends the report before the
        // DSP list.
        int extensionBlocks;
        const char *expected;
    };
    const Case cases[] = {
        {"claims none", {component(v1, 0)}, 0,
         "<strong>Device Model</strong>: VK 4<br/><strong>Firmware</strong>: 1.2.0.0<br/>"},
        {"records missing", {component(v1, 2)}, 2,
         "<strong>Device Model</strong>: VK 4<br/><strong>Firmware</strong>: 1.2.0.0<br/>"
         "<p>Mismatch of component count: 2 claimed, 1 found</p>"},
        {"extension missing", {component(v1, 2), component(v1, 2)}, 1,
         "<strong>Device Model</strong>: VK 4<br/><strong>Firmware</strong>: 1.2.0.0<br/>"
         "<p>Mismatch of component count (2): 2 claimed, 1 found</p>"},
        {"inconsistent firmware", {component(v1, 2), component(v2, 2)}, 2,
         "<strong>Device Model</strong>: VK 4<br/><strong>Firmware</strong>: inconsistent<br/><h3>2 DSPs:</h3><ol>"
         "<li>0x31:0111:ffff, FW: 1.2.0.0</li><li>0x31:0111:ffff, FW: 1.3.0.0</li></ol>"},
    };
    for (const Case &c : cases) {
        device.data = Zan::DeviceData(c.records);
        // Makes the given number of empty blocks; their count is what the cases vary.
        device.extension = Zan::DeviceDataExtension(QVector<QByteArray>(c.extensionBlocks));
        EXPECT_EQ(window->compileDspReport(&device).toStdString(), std::string(c.expected)) << c.what;
    }
}

TEST_F(SimpleMonitoringWindowTest, LinkStateAndDiagnostics)
{
    device.data = Zan::DeviceData(component(0x01020000, 0));
    auto window = open();
    auto *text = window->findChild<QLineEdit *>(QStringLiteral("linkStateDisplay"));
    auto *led = window->findChild<ZanGui::LedIndicator *>(QStringLiteral("linkStateLed"));
    const auto *style = ZanGui::GlobalStyleParams::instance();
    EXPECT_EQ(text->text(), QStringLiteral("Connected"));
    EXPECT_EQ(led->color(), style->linkIndicatorInSync());
    // A single cleared bit makes the device offline. Setting the member notifies nobody, so the
    // signal has to follow before the window is checked.
    device.status = QBitArray(1, false);
    emit device.onlineStateChanged(&device);
    EXPECT_EQ(text->text(), QStringLiteral("Offline"));
    // There is no colour of its own for offline: the LED takes on the meter background.
    EXPECT_EQ(led->color(), style->meterBackground());
    const QString diagnostics = window->findChild<QTextBrowser *>(QStringLiteral("diagnosticDisplay"))->toPlainText();
    EXPECT_FALSE(diagnostics.isEmpty());
}

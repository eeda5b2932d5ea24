/*
 * Checks the factory that decides which devices it supports and builds their controller windows
 * and the virtual device dialog. The fixture creates the objects the factory is given pointers to,
 * then the factory itself, and takes them down in reverse. Windows are new for each call and
 * belong to the caller, while the virtual device dialog is a single object that is shown again and
 * again.
 */
#include "app/devices/krel/toviconwindowfactory.h"

#include "app/common/abstractcontrollerwindow.h"

#include "app/devices/krel/mockdevicedialog.h"
#include "krelapptest.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "support/logcapture.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"

#include <QSignalSpy>

namespace {

// Supplies the factory with its collaborators, all working in the test's own folder. The factory
// holds plain pointers to them, so they have to outlive it.
class ToviConWindowFactoryTest : public KrelAppTest
{
protected:
    void SetUp() override
    {
        KrelAppTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder().filePath(QStringLiteral("data"))));
        ASSERT_TRUE(QDir().mkpath(folder().filePath(QStringLiteral("app"))));
        configuration = std::make_unique<Qel::ScenarioConfiguration>(repository(), QDir(folder().filePath(QStringLiteral("data"))),
                                                                     QDir(folder().filePath(QStringLiteral("app"))));
        firmware = std::make_unique<Qel::FirmwareRepositoryUniversal>(folder().path(), folder().path());
        cusConManager = std::make_unique<Qel::Cus::Manager>(&deviceManager(), repository());
        factory = std::make_unique<ToviConWindowFactory>(configuration.get(), cusConManager.get(), firmware.get(),
                                                         &deviceManager(), nullptr, &parent);
    }
    void TearDown() override
    {
        // The order matters: the windows go first, then the factory that built them, then the
        // manager the factory points to. That manager was given the device manager, so it goes
        // before the base class cleans up.
        windows.clear();
        factory.reset();
        cusConManager.reset();
        KrelAppTest::TearDown();
    }

    QWidget parent;
    std::unique_ptr<Qel::ScenarioConfiguration> configuration;
    std::unique_ptr<Qel::FirmwareRepositoryUniversal> firmware;
    std::unique_ptr<Qel::Cus::Manager> cusConManager;
    std::unique_ptr<ToviConWindowFactory> factory;
    // Owns the built windows, since closing one does not delete it.
    std::vector<std::unique_ptr<AbstractControllerWindow>> windows;
};

// The neighbours 175 and 177 are in the table so that a range check in place of an exact
// comparison would fail.
TEST_F(ToviConWindowFactoryTest, OnlyTheLogicalChannelTypeIsSupported)
{
    const struct
    {
        int typeId;
        bool supported;
    } cases[] = {{176, true}, {175, false}, {177, false}, {273, false}, {0, false}};
    for (const auto &c : cases) {
        Zan::tDeviceData record;
        record.typeId = Zan::DeviceTypeId(c.typeId);
        EXPECT_EQ(factory->isDeviceSupported(Zan::DeviceData(record), Zan::DeviceDataExtension()), c.supported) << c.typeId;
        // The extension records are not consulted.
        EXPECT_EQ(factory->isDeviceSupported(Zan::DeviceData(record), Zan::DeviceDataExtension({QByteArray(8, '\x06')})),
                  c.supported);
    }
    EXPECT_TRUE(factory->offersMockDeviceDialog());
}

// The style sheet is changed between two builds: each window keeps the sheet that was set when it
// was built.
TEST_F(ToviConWindowFactoryTest, BuildsANewWindowEachTimeThatClosingOnlyHides)
{
    Qel::SyncManagerAmp2 *manager = connectedAmplifier();
    ASSERT_NE(manager, nullptr);
    factory->setStyleSheet(QStringLiteral("QWidget { color: red; }"));
    windows.emplace_back(factory->buildController(manager, nullptr));
    factory->setStyleSheet(QStringLiteral("QWidget { color: blue; }"));
    windows.emplace_back(factory->buildController(manager, nullptr));
    ASSERT_TRUE(windows[0] && windows[1]);
    EXPECT_NE(windows[0].get(), windows[1].get());
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(windows[0]->styleSheet(), QStringLiteral("QWidget { color: red; }")) << "built before the new sheet";
    EXPECT_EQ(windows[1]->styleSheet(), QStringLiteral("QWidget { color: blue; }"));
    // With this attribute Qt would delete the window on close, and the unique_ptr would then
    // delete it a second time.
    EXPECT_FALSE(windows[0]->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(windows[0]->windowTitle().startsWith(factory->title(manager->device())));

    QSignalSpy closed(windows[0].get(), &AbstractControllerWindow::windowClosed);
    windows[0]->close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(windows[0]->isVisible());
    windows[0]->show(); // the object survived the close
    EXPECT_TRUE(windows[0]->isVisible());
}

TEST_F(ToviConWindowFactoryTest, PresetLibraryDialogsNeedALogicalChannelSyncManager)
{
    // A generic Jov module has no sync manager of the kind the dialogs need, so both calls have to
    // give null and log the reason.
    Qel::JovMockDevice *jov = addJovDevice(Qel::Dti::GenericJovModule.value(), QStringLiteral("Other"));
    ASSERT_NE(jov, nullptr);
    LogCapture log;
    EXPECT_EQ(factory->openPresetLibSingleDeviceUpdate(jov, &parent), nullptr);
    const QStringList critical = log.messages({QtCriticalMsg});
    // Exactly one message, so a refusal is reported once and nothing else goes wrong on the way.
    ASSERT_EQ(critical.size(), 1) << log.text().toStdString();
    EXPECT_TRUE(critical[0].startsWith(QLatin1String("openPresetLibSingleDeviceUpdate: No SMA2 available for")))
        << critical[0].toStdString();
    EXPECT_EQ(factory->openPresetLibSingleDeviceUpload(jov, &parent), nullptr);
    EXPECT_TRUE(log.has(QtCriticalMsg, {"openPresetLibSingleDeviceUpload: No SMA2 available for"}));
}

// The dialog belongs to the parent widget. Closing hides it, and the next show brings back the
// same object.
TEST_F(ToviConWindowFactoryTest, TheVirtualDeviceDialogIsOneForTheWholeRun)
{
    KrelCon::MockDeviceDialog *dialog = factory->mockDeviceDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parent(), &parent);
    EXPECT_FALSE(dialog->isVisible());
    factory->showMockDeviceDialog();
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
    factory->showMockDeviceDialog();
    EXPECT_EQ(factory->mockDeviceDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace

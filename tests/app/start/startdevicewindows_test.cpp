// The per-device windows of the start window over a fake controller-window factory: one controller window
// per device behind the firmware and library gates, hidden and re-shown, and every window of a device that
// goes away closed with it.

#include "app/common/abstractcontrollerwindow.h"
#include "app/common/abstractconwindowfactory.h"
#include "app/devices/demo/demodevicecontroller.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/devices/overview/managerdeviceentry.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/startdevicewindows.h"

#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/amp2mockdevice.h"

#include "support/app/apptest.h"
#include "startwindowfixture.h"
#include "support/virtualamp2.h"
#include "support/waitfor.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>

namespace {

class FakeControllerWindow : public AbstractControllerWindow
{
public:
    FakeControllerWindow() { setAttribute(Qt::WA_DeleteOnClose, false); }
};

// Builds plain controller windows; the gates answer as the test sets them.
class FakeFactory : public AbstractConWindowFactory
{
public:
    AbstractControllerWindow *buildController(Qel::AbstractSyncManager *, QAction *extraAction) const override
    {
        ++built;
        handedAction = extraAction;
        auto *window = new FakeControllerWindow;
        window->show();
        return window;
    }
    QString title(const Zan::Device *) const override { return QStringLiteral("Krel Control"); }
    bool isFirmwareUpdateNeeded(const Zan::Device *) const override { return firmwareOld; }
    bool isPresetLibUpdateNeeded(const Zan::Device *) const override { return libraryOld; }
    bool isDeviceSupported(const Zan::DeviceData &, const Zan::DeviceDataExtension &) const override { return true; }
    void setStyleSheet(const QString &) override {}
    bool offersMockDeviceDialog() const override { return false; }
    QWidget *openInputConfigDialog(Qel::AbstractSyncManager *, QWidget *) const override { return nullptr; }
    QWidget *openInputConfigDialogForPresetProvider(std::unique_ptr<Qel::PresetProvider>, QWidget *) const override
    {
        return nullptr;
    }
    QWidget *openOutputConfigDialog(std::unique_ptr<Qel::PresetProvider>, const Zan::XoverPresetInfoProvider &,
                                    QWidget *) const override
    {
        return nullptr;
    }
    QWidget *openSpeakerPresetSelectionKepDialog(std::unique_ptr<Qel::PresetProvider>, const Qel::SpPrSel::Mode &,
                                                 std::shared_ptr<Qel::DsdDddFacade>, QWidget *) const override
    {
        return nullptr;
    }
    QWidget *openPresetLibSingleDeviceUpload(Zan::Device *, QWidget *) const override { return nullptr; }
    QWidget *openPresetLibSingleDeviceUpdate(Zan::Device *, QWidget *parent) const override
    {
        if (!offersLibraryDialog)
            return nullptr;
        libraryDialog = new QDialog(parent);
        libraryDialog->setAttribute(Qt::WA_DeleteOnClose);
        libraryDialog->open();
        return libraryDialog;
    }
    void showDddBrowser(std::shared_ptr<Qel::DsdDddFacade>, QWidget *) const override {}
    void showMockDeviceDialog() const override {}

    bool firmwareOld = false;
    bool libraryOld = false;
    bool offersLibraryDialog = true;
    mutable int built = 0;
    mutable QAction *handedAction = nullptr;
    mutable QPointer<QDialog> libraryDialog;
};

class StartDeviceWindowsTest : public StartWindowWithDevice<Qel::Amp2MockDevice>
{
protected:
    void SetUp() override
    {
        StartWindowWithDevice::SetUp();
        JovManagerWindow::Modules modules;
        modules.controllerWindows = &factory;
        start(VirtualAmp2::makeAmplifier<Qel::Amp2MockDevice>(repository()), modules);
    }
    QAction *toggle() const { return entry->action(ManagerDeviceEntry::ToggleController); }
    // As the user checks the row's show-controller action; once checked, as a further request for it.
    void requestController()
    {
        if (toggle()->isChecked())
            window->deviceWindows()->toggleControllerShown(entry.get(), true);
        else
            toggle()->setChecked(true);
    }

    FakeFactory factory;
};

TEST_F(StartDeviceWindowsTest, OneControllerWindowPerDeviceHiddenClosedAndShownAgain)
{
    EXPECT_FALSE(window->isAnyExtraWindowOpen());
    requestController();
    requestController();
    EXPECT_EQ(factory.built, 1) << "a second request raises the window it built";
    AbstractControllerWindow *controller = window->deviceWindows()->controllerWindowFor(device.get());
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(factory.handedAction, entry->action(ManagerDeviceEntry::ShowUserPresetManager));
    EXPECT_TRUE(window->isAnyExtraWindowOpen());

    // Unchecking hides the window and keeps it.
    window->deviceWindows()->toggleControllerShown(entry.get(), false);
    EXPECT_FALSE(controller->isVisible());
    EXPECT_EQ(window->deviceWindows()->controllerWindowFor(device.get()), controller);
    EXPECT_FALSE(window->isAnyExtraWindowOpen());

    // Closing it unchecks the action; checking again shows the same window.
    requestController();
    controller->close();
    EXPECT_FALSE(toggle()->isChecked());
    EXPECT_FALSE(controller->isVisible());
    requestController();
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(factory.built, 1);
}

// A factory the window makes from its own parts: it serves the controller windows, and the window
// destroys it while the device manager it was made with still lives.
class MadeControllerWindowsTest : public StartWindowWithDevice<Qel::Amp2MockDevice>
{
protected:
    struct RecordingFactory : FakeFactory
    {
        ~RecordingFactory() override { destroyedWithDevicesAlive = !devices.isNull(); }
        QPointer<Qel::DeviceManager> devices;
        bool &destroyedWithDevicesAlive;
        explicit RecordingFactory(bool &flag) : destroyedWithDevicesAlive(flag) {}
    };

    void SetUp() override
    {
        StartWindowWithDevice::SetUp();
        JovManagerWindow::Modules modules;
        modules.makeControllerWindows = [this](const JovManagerWindow::ControllerWindowParts &p) {
            handed = p;
            auto made = std::make_unique<RecordingFactory>(destroyedWithDevicesAlive);
            made->devices = p.devices;
            factory = made.get();
            return std::unique_ptr<AbstractConWindowFactory>(std::move(made));
        };
        start(VirtualAmp2::makeAmplifier<Qel::Amp2MockDevice>(repository()), modules);
    }

    JovManagerWindow::ControllerWindowParts handed{};
    RecordingFactory *factory = nullptr;
    bool destroyedWithDevicesAlive = false;
};

TEST_F(MadeControllerWindowsTest, TheWindowMakesItFromItsPartsAndDestroysItFirst)
{
    ASSERT_TRUE(factory);
    EXPECT_EQ(handed.devices, window->run().deviceManager());
    EXPECT_TRUE(handed.configuration && handed.customControllers && handed.firmware && handed.firmwareUpdate);
    entry->action(ManagerDeviceEntry::ToggleController)->setChecked(true);
    EXPECT_EQ(factory->built, 1);
    EXPECT_TRUE(window->deviceWindows()->controllerWindowFor(device.get()));
    window.reset();
    EXPECT_TRUE(destroyedWithDevicesAlive);
}

// The firmware gate offers the testing bypass; refused, no window opens and the action is unchecked.
TEST_F(StartDeviceWindowsTest, FirmwareGateRefusesOrIsIgnoredForTesting)
{
    factory.firmwareOld = true;
    prompter.answer(QStringLiteral("Cancel"));
    requestController();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Firmware Update Needed"));
    EXPECT_EQ(prompter.shown[0].text,
              QStringLiteral("In order to work with this version of Krel Control, the firmware on \"%1\" needs an update.")
                  .arg(device->name()));
    EXPECT_TRUE(prompter.shown[0].buttons.contains(QStringLiteral("Ignore (FOR TESTING ONLY)")));
    EXPECT_EQ(factory.built, 0);
    EXPECT_FALSE(toggle()->isChecked());

    prompter.answer(QStringLiteral("Ignore (FOR TESTING ONLY)"));
    requestController();
    EXPECT_EQ(factory.built, 1);
    EXPECT_TRUE(toggle()->isChecked());
}

// An outdated library: the controller opens once the library dialog finishes with the testing bypass, or
// with the library brought up to date; else the action is unchecked. Without a library dialog nothing
// opens and the action does not stay checked.
TEST_F(StartDeviceWindowsTest, LibraryGateWaitsForItsDialog)
{
    factory.libraryOld = true;
    const struct {
        const char *name;
        int result;
        bool updated;
        bool opens;
    } cases[] = {{"cancelled", 0, false, false}, {"ignored for testing", 2, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        requestController();
        ASSERT_TRUE(factory.libraryDialog);
        EXPECT_EQ(factory.built, 0) << "nothing opens before the dialog finishes";
        factory.libraryOld = !c.updated;
        factory.libraryDialog->done(c.result);
        EXPECT_EQ(factory.built, c.opens ? 1 : 0);
        EXPECT_EQ(toggle()->isChecked(), c.opens);
        factory.libraryOld = true;
    }

    window->deviceWindows()->toggleControllerShown(entry.get(), false);
    window->deviceWindows()->controllerWindowFor(device.get())->close();
    factory.offersLibraryDialog = false;
    requestController();
    EXPECT_FALSE(toggle()->isChecked());
    EXPECT_FALSE(window->deviceWindows()->controllerWindowFor(device.get())->isVisible());
}

// The monitoring window and the preset manager exist once per device; a device that goes away (demo
// devices switched off) closes all its windows and leaves no entry behind.
TEST_F(StartDeviceWindowsTest, WindowsOfADeviceThatGoesAwayCloseWithIt)
{
    requestController();
    window->deviceWindows()->showMonitorUiForDevice(device.get());
    window->deviceWindows()->showUpmForDevice(device.get());
    QWidget *monitor = window->deviceWindows()->monitorWindowFor(device.get());
    QWidget *presets = window->deviceWindows()->userPresetManagerFor(device.get());
    ASSERT_TRUE(monitor && presets);
    monitor->showMinimized();
    window->deviceWindows()->showMonitorUiForDevice(device.get());
    window->deviceWindows()->showUpmForDevice(device.get());
    EXPECT_EQ(window->deviceWindows()->monitorWindowFor(device.get()), monitor);
    EXPECT_EQ(window->deviceWindows()->userPresetManagerFor(device.get()), presets);
    EXPECT_FALSE(monitor->isMinimized());

    QPointer<QWidget> controller(window->deviceWindows()->controllerWindowFor(device.get()));
    QPointer<QWidget> watchedMonitor(monitor);
    QPointer<QWidget> watchedPresets(presets);
    Zan::Device *gone = device.get();
    entry.reset();
    device.reset();
    EXPECT_FALSE(controller);
    EXPECT_FALSE(watchedMonitor);
    EXPECT_FALSE(watchedPresets);
    EXPECT_FALSE(window->deviceWindows()->controllerWindowFor(gone));
    EXPECT_FALSE(window->deviceWindows()->monitorWindowFor(gone));
    EXPECT_FALSE(window->isAnyExtraWindowOpen());
}

// Demo devices switched off are gone for the user: their windows close; a real device going offline
// keeps its windows, which show it offline.
TEST_F(StartDeviceWindowsTest, DemoDevicesSwitchedOffCloseTheirWindows)
{
    DemoDeviceController *demo = window->run().demoDevices();
    ASSERT_FALSE(demo->demoDevices().empty());
    demo->setActive(true);
    Zan::Device *demoAmp = demo->demoDevices().back().get();
    ASSERT_TRUE(waitFor([&] { return window->deviceOverviewModel()->syncerForDevice(demoAmp) != nullptr; }));
    window->deviceWindows()->showMonitorUiForDevice(demoAmp);
    window->deviceWindows()->showMonitorUiForDevice(device.get());
    QPointer<QWidget> demoMonitor(window->deviceWindows()->monitorWindowFor(demoAmp));
    QPointer<QWidget> realMonitor(window->deviceWindows()->monitorWindowFor(device.get()));
    ASSERT_TRUE(demoMonitor && realMonitor);

    demo->setActive(false);
    device->setOnline(false);
    EXPECT_FALSE(demoMonitor);
    EXPECT_FALSE(window->deviceWindows()->monitorWindowFor(demoAmp));
    EXPECT_TRUE(realMonitor);
    device->setOnline(true);
}

} // namespace

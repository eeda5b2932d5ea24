// The start window's device actions against a virtual device: the question first (the destructive ones
// with Cancel as default), then the command the device receives; a refusal or a time-out ends in one box (time-outs: not yet covered here).

#include "app/devices/overview/managerdeviceentry.h"
#include "app/start/jovmanagerwindow.h"

#include "qel/sync/devicemanager.h"
#include "zan/devices/mockdeviceerror.h"

#include "support/app/apptest.h"
#include "support/refusingdevice.h"
#include "support/waitfor.h"

#include <chrono>
#include <functional>

namespace {

using Msg = Zan::BasicHeader::MsgType;

class StartDeviceActionsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        device = refusingJovDevice();
        device->setAnswerDelay(std::chrono::milliseconds(1));
        window = std::make_unique<JovManagerWindow>(repository(), 16, QHostAddress::LocalHost, JovManagerWindow::Modules{});
        window->deviceManager()->injectDevice(device.get());
        entry = std::make_unique<ManagerDeviceEntry>(device.get(), window->deviceOverviewModel());
    }
    void TearDown() override
    {
        entry.reset();
        window.reset();
        AppTest::TearDown();
    }

    std::unique_ptr<RefusingJovDevice> device;
    std::unique_ptr<JovManagerWindow> window;
    std::unique_ptr<ManagerDeviceEntry> entry;
};

struct Action
{
    const char *name;
    std::function<void(JovManagerWindow &, const ManagerDeviceEntry *)> run;
    Msg message;           // what the device receives once the question is accepted
    const char *accept;    // the accepting button, null when nothing is asked
    bool destructive;      // the accepting button is marked destructive
    const char *title;     // of the question
    const char *refusedTitle;
    // The virtual device refuses this command itself (it keeps no controllers, audio state or boot loader).
    bool refusedByTheVirtualDevice;
};

const Action Actions[] = {
    {"erase all data", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.eraseFlash(e, false); },
     Msg::MsgEraseFlash, "Erase All Data", true, "Erase Flash", "Error Erasing Flash", false},
    {"erase user settings", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.eraseFlash(e, true); },
     Msg::MsgEraseFlash, "Yes", false, "Reset Flash", "Error Erasing Flash", false},
    {"erase custom controllers", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.eraseCusCons(e); },
     Msg::MsgEraseFlash, "Erase Them!", true, "Erase Custom Controllers", "Error Erasing Custom Controllers", true},
    {"reset audio state", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.resetLivePreset(e); },
     Msg::MsgEraseFlash, "Perform Reset", true, "Reset Audio State", "Error Resetting Audio State", true},
    {"reboot", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.triggerReboot(e); }, Msg::MsgBootloader,
     nullptr, false, nullptr, "Failed Triggering Reboot", true},
};

TEST_F(StartDeviceActionsTest, EachActionAsksFirstThenSendsItsCommand)
{
    for (const Action &a : Actions) {
        SCOPED_TRACE(a.name);
        const int before = device->counts.value(a.message, 0);
        if (a.accept) {
            // Refused question: nothing is sent.
            prompter.close();
            a.run(*window, entry.get());
            ASSERT_EQ(prompter.shown.size(), 1);
            EXPECT_EQ(prompter.shown[0].title, QLatin1String(a.title));
            EXPECT_EQ(prompter.shown[0].destructive,
                      a.destructive ? QStringList{QLatin1String(a.accept)} : QStringList());
            QCoreApplication::processEvents();
            EXPECT_EQ(device->counts.value(a.message, 0), before);
            prompter.shown.clear();
            prompter.answer(QLatin1String(a.accept));
        }
        if (a.refusedByTheVirtualDevice)
            prompter.answer(QStringLiteral("OK"));
        a.run(*window, entry.get());
        EXPECT_TRUE(waitFor([&] { return device->counts.value(a.message, 0) == before + 1; }));
        EXPECT_TRUE(waitFor([&] { return prompter.unansweredCount() == 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.shown.size(), (a.accept ? 1 : 0) + (a.refusedByTheVirtualDevice ? 1 : 0));
        if (a.refusedByTheVirtualDevice) {
            EXPECT_EQ(prompter.shown.last().title, QLatin1String(a.refusedTitle));
        }
        prompter.shown.clear();
    }
}

TEST_F(StartDeviceActionsTest, DestructiveEraseOffersCancelAsTheDefault)
{
    prompter.answer(QStringLiteral("Cancel"));
    window->eraseFlash(entry.get(), false);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Erase all data on %1?").arg(device->name()));
    EXPECT_EQ(prompter.shown[0].buttons, (QStringList{"Erase All Data", "Cancel"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(device->counts.value(Msg::MsgEraseFlash, 0), 0);
}

TEST_F(StartDeviceActionsTest, ARefusalEndsInOneBoxWithTheDevicesErrorCode)
{
    for (const Action &a : Actions) {
        SCOPED_TRACE(a.name);
        device->refusals = {{a.message, device->counts.value(a.message, 0), Zan::DeviceError::BadRequest}};
        if (a.accept)
            prompter.answer(QLatin1String(a.accept));
        prompter.answer(QStringLiteral("OK"));
        a.run(*window, entry.get());
        EXPECT_TRUE(waitFor([&] { return prompter.unansweredCount() == 0; }));
        ASSERT_EQ(prompter.shown.size(), a.accept ? 2 : 1);
        EXPECT_EQ(prompter.shown.last().title, QLatin1String(a.refusedTitle));
        EXPECT_TRUE(prompter.shown.last().text.contains(QStringLiteral("(Error 1)"))) << prompter.shown.last().text.toStdString();
        prompter.shown.clear();
    }
}

} // namespace

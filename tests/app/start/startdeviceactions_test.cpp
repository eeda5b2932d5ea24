// The start window's device actions against a virtual device: the question first (the destructive ones
// with Cancel as default), then the command the device receives; a refusal or a time-out ends in one box.

#include "app/devices/overview/managerdeviceentry.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/startdeviceactions.h"
#include "support/deviceids.h"

#include "qel/sync/devicemanager.h"
#include "zan/devices/mockdeviceerror.h"

#include "app/devices/dialogs/lockflags.h"
#include "app/devices/dialogs/modelinfodialog.h"
#include "app/devices/dialogs/vendordatadialog.h"
#include "app/devices/dialogs/vendoriddialog.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include "support/app/apptest.h"
#include "startwindowfixture.h"
#include "support/app/modaldriver.h"
#include "support/logcapture.h"
#include "support/refusingdevice.h"
#include "support/waitfor.h"

#include <QTest>

#include <chrono>
#include <functional>

namespace {

using Msg = Zan::BasicHeader::MsgType;

// Fixture for the actions on one shared virtual device. The tests work through four inherited
// objects: `window` runs the action, `entry` names the device to it, `prompter` holds answers
// queued in advance and records each box in `shown`, and `device` counts what it receives. Answers
// have to be queued before an action runs, because the box may come up while the call is still
// going.
class StartDeviceActionsTest : public StartWindowWithDevice<RefusingJovDevice>
{
protected:
    void SetUp() override
    {
        // The base has to be set up before `start()` is given the device that the tests talk to.
        StartWindowWithDevice::SetUp();
        start(refusingJovDevice());
    }
};

// One row per action, so that the accepting test and the refusal test can walk through the same
// list. A null `accept` marks an action that sends at once; `title` is then null too and must not
// be read.
struct Action
{
    // Used only to label a failing row in the test output.
    const char *name;
    std::function<void(JovManagerWindow &, const ManagerDeviceEntry *)> run;
    Msg message;           // what the device receives once the question is accepted
    const char *accept;    // the accepting button, null when nothing is asked
    bool destructive;      // the accepting button is marked destructive
    const char *title;     // of the question
    // Title of the failure box. The first test reads it just for the rows the virtual device
    // refuses by itself, the refusal test for every row.
    const char *refusedTitle;
    // The virtual device refuses this command itself (it keeps no controllers, audio state or boot loader).
    bool refusedByTheVirtualDevice;
    // Closes the failure box.
    const char *closeButton = "OK";
};

// Four of the six rows send the same message type, so a count per message does not start at zero
// for each row; the tests compare with the count taken at the start of the row. The last field is
// given only for identify, whose box closes with "Close" instead of "OK".
const Action Actions[] = {
    {"erase all data", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.deviceActions()->eraseFlash(e, false); },
     Msg::MsgEraseFlash, "Erase All Data", true, "Erase Flash", "Error Erasing Flash", false},
    {"erase user settings", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.deviceActions()->eraseFlash(e, true); },
     Msg::MsgEraseFlash, "Yes", false, "Reset Flash", "Error Erasing Flash", false},
    {"erase custom controllers", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.deviceActions()->eraseCusCons(e); },
     Msg::MsgEraseFlash, "Erase Them!", true, "Erase Custom Controllers", "Error Erasing Custom Controllers", true},
    {"reset audio state", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.deviceActions()->resetLivePreset(e); },
     Msg::MsgEraseFlash, "Perform Reset", true, "Reset Audio State", "Error Resetting Audio State", true},
    {"reboot", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.deviceActions()->triggerReboot(e); }, Msg::MsgBootloader,
     nullptr, false, nullptr, "Failed Triggering Reboot", true},
    {"identify", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.deviceActions()->sendIdentifyCmd(e); }, Msg::MsgIdentify,
     nullptr, false, nullptr, "Identify Device Failed", true, "Close"},
};

// Each row with a question runs twice, first dismissed and then accepted, so that the same
// baseline proves both that nothing was sent and that exactly one command was sent.
TEST_F(StartDeviceActionsTest, EachActionAsksFirstThenSendsItsCommand)
{
    for (const Action &a : Actions) {
        SCOPED_TRACE(a.name);
        // Baseline for this row. The erase rows come first and add one command each, so they start
        // from 0, 1, 2 and 3; reboot and identify use other messages and start from 0.
        const int before = device->counts.value(a.message, 0);
        if (a.accept) {
            // Refused question: nothing is sent.
            prompter.close();
            a.run(*window, entry.get());
            // Stops the test here when no question came up, since the next lines read the first
            // entry.
            ASSERT_EQ(prompter.shown.size(), 1);
            EXPECT_EQ(prompter.shown[0].title, QLatin1String(a.title));
            // For a button that is not destructive, such as the "Yes" of erasing user settings,
            // the list has to be empty, not merely lack that name.
            EXPECT_EQ(prompter.shown[0].destructive,
                      a.destructive ? QStringList{QLatin1String(a.accept)} : QStringList());
            // Commands reach the device through the event loop. Without this turn the count could
            // look unchanged only because a wrongly sent command had not arrived yet.
            QCoreApplication::processEvents();
            EXPECT_EQ(device->counts.value(a.message, 0), before);
            // Drops the dismissed question, so that the box count further down covers the accepted
            // run alone.
            prompter.shown.clear();
            prompter.answer(QLatin1String(a.accept));
        }
        // Queued after the accepting answer because the failure box follows the question; the
        // answers have to stand in the order in which the boxes appear.
        if (a.refusedByTheVirtualDevice)
            prompter.answer(QLatin1String(a.closeButton));
        a.run(*window, entry.get());
        EXPECT_TRUE(waitFor([&] { return device->counts.value(a.message, 0) == before + 1; }));
        // No unanswered entry left means that the failure box, where one is expected, has been
        // shown and closed.
        EXPECT_TRUE(waitFor([&] { return prompter.unansweredCount() == 0; }));
        // Gives a surplus box the chance to appear before the boxes are counted.
        QCoreApplication::processEvents();
        // One box for the question and one for the failure, each only where it applies: erasing
        // all data gives 1 + 0, erasing custom controllers 1 + 1, and reboot 0 + 1.
        EXPECT_EQ(prompter.shown.size(), (a.accept ? 1 : 0) + (a.refusedByTheVirtualDevice ? 1 : 0));
        if (a.refusedByTheVirtualDevice) {
            EXPECT_EQ(prompter.shown.last().title, QLatin1String(a.refusedTitle));
        }
        // The prompter is shared by all rows, and the checks above expect its list to start empty.
        prompter.shown.clear();
    }
}

// Pins the exact wording, with the device's name in it, and the order of the buttons: the
// destructive one first, Cancel second.
TEST_F(StartDeviceActionsTest, DestructiveEraseOffersCancelAsTheDefault)
{
    prompter.answer(QStringLiteral("Cancel"));
    window->deviceActions()->eraseFlash(entry.get(), false);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Erase all data on %1?").arg(device->name()));
    EXPECT_EQ(prompter.shown[0].buttons, (QStringList{"Erase All Data", "Cancel"}));
    QCoreApplication::processEvents();
    // Zero can be expected outright here, as nothing earlier in this test sends an erase.
    EXPECT_EQ(device->counts.value(Msg::MsgEraseFlash, 0), 0);
}

// Here the refusal is planted for every row, including those the virtual device would otherwise
// carry out, so each action has to show its failure box.
TEST_F(StartDeviceActionsTest, ARefusalEndsInOneBoxWithTheDevicesErrorCode)
{
    for (const Action &a : Actions) {
        SCOPED_TRACE(a.name);
        // The second value is the position of the command to refuse, counted from zero, so the
        // number received so far points at the next one. It is read anew for each row because the
        // erase rows share a message type: after two erases the value is 2, which meets the third.
        device->refusals = {{a.message, device->counts.value(a.message, 0), Zan::DeviceError::BadRequest}};
        if (a.accept)
            prompter.answer(QLatin1String(a.accept));
        prompter.answer(QLatin1String(a.closeButton));
        a.run(*window, entry.get());
        EXPECT_TRUE(waitFor([&] { return prompter.unansweredCount() == 0; }));
        // Two boxes where a question comes first, otherwise just the failure box. The assertion
        // also protects the `last()` calls below from an empty list.
        ASSERT_EQ(prompter.shown.size(), a.accept ? 2 : 1);
        EXPECT_EQ(prompter.shown.last().title, QLatin1String(a.refusedTitle));
        EXPECT_TRUE(prompter.shown.last().text.contains(QStringLiteral("(Error 1)"))) << prompter.shown.last().text.toStdString();
        prompter.shown.clear();
    }
}

// A device slower than the command's time-out: the reboot and the identify each end in their one
// time-out box.
TEST_F(StartDeviceActionsTest, ATimeOutEndsInOneBox)
{
    // The delay stays set for both cases; it has to outlast the time-out of either command.
    device->setAnswerDelay(std::chrono::milliseconds(700));
    const struct {
        const char *name;
        std::function<void(JovManagerWindow &, const ManagerDeviceEntry *)> run;
        const char *title;
        // Has to match the button of the box in question, which differs between the two actions.
        const char *closeButton;
    } cases[] = {
        {"reboot", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.deviceActions()->triggerReboot(e); }, "Reboot Command Timed Out", "OK"},
        {"identify", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.deviceActions()->sendIdentifyCmd(e); }, "Identify Device Timeout", "Close"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompter.answer(QLatin1String(c.closeButton));
        c.run(*window, entry.get());
        // The box comes only after the time-out has run out, so the wait is given a generous five
        // seconds.
        EXPECT_TRUE(waitFor([&] { return prompter.unansweredCount() == 0; }, 5000));
        QCoreApplication::processEvents();
        // Checked after another turn of the event loop, so that a second box for the same command
        // would be counted as well.
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Warning);
        EXPECT_EQ(prompter.shown[0].title, QLatin1String(c.title));
        EXPECT_TRUE(prompter.shown[0].text.contains(device->name()));
        prompter.shown.clear();
    }
}

// The reset to generic stands behind a firmware gate: the 1.0.3 line from its twelfth build and every
// version from 1.0.4.5 on pass it; the gate's own box ends the action for the others.
TEST_F(StartDeviceActionsTest, ResetToGenericPassesTheGateOnlyForFirmwareThatCanDoIt)
{
    const struct {
        Zan::FirmwareVersionNumber version;
        bool passes;
    } cases[] = {
        {{1, 0, 3, 11}, false}, {{1, 0, 3, 12}, true}, {{1, 0, 3, 200}, true}, {{1, 0, 4, 0}, false},
        {{1, 0, 4, 4}, false},  {{1, 0, 4, 5}, true},  {{1, 1, 0, 0}, true},   {{0, 9, 10, 0}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version.toString().toStdString());
        // The version is part of the device's record, so each case needs a record and a device of
        // its own instead of the one from the fixture.
        Zan::tDeviceData record = JovDeviceFixture::record();
        record.firmwareVersion = c.version.toUint32();
        RefusingJovDevice *gated = injectOwn(refusingJovDevice(record));
        // The action takes an overview entry, and the fixture's `entry` belongs to the shared
        // device, so one is built here for the injected device.
        ManagerDeviceEntry row(gated, window->deviceOverviewModel());
        // One answer is enough for either outcome, since each case shows a single box: the
        // question if the gate lets the version pass, the gate's own box if not.
        prompter.answer(QStringLiteral("Cancel"));
        window->deviceActions()->resetDevice(&row);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].title, QLatin1String(c.passes ? "Reset Device to Generic" : "Firmware Update Needed"));
        QCoreApplication::processEvents();
        // Holds for both outcomes: a version that fails never gets to the erase, and one that
        // passes is cancelled at the question.
        EXPECT_EQ(gated->counts.value(Msg::MsgEraseFlash, 0), 0);
        prompter.shown.clear();
    }
}

// F8 for the reset to generic: the destructive button with Cancel as the default; accepted, the device
// is erased and takes the generic type.
TEST_F(StartDeviceActionsTest, ResetToGenericAsksDestructivelyThenErasesAndSetsTheGenericType)
{
    Zan::tDeviceData record = JovDeviceFixture::record();
    // The lowest version of the 1.0.4 line that passes the gate; with a lower one of that line the
    // question would not come up.
    record.firmwareVersion = Zan::FirmwareVersionNumber(1, 0, 4, 5).toUint32();
    RefusingJovDevice *resettable = injectOwn(refusingJovDevice(record));
    resettable->setAnswerDelay(std::chrono::milliseconds(1));
    ManagerDeviceEntry row(resettable, window->deviceOverviewModel());

    // Dismissing the box without choosing a button has to count as a refusal, as the zero erase
    // count below confirms.
    prompter.close();
    window->deviceActions()->resetDevice(&row);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Warning);
    EXPECT_EQ(prompter.shown[0].buttons, (QStringList{"Erase and Reset", "Cancel"}));
    EXPECT_EQ(prompter.shown[0].destructive, QStringList{"Erase and Reset"});
    EXPECT_TRUE(prompter.shown[0].text.startsWith(QStringLiteral("Erase all data on \"%1\" and reset its type").arg(resettable->name())));
    QCoreApplication::processEvents();
    EXPECT_EQ(resettable->counts.value(Msg::MsgEraseFlash, 0), 0);

    prompter.answer(QStringLiteral("Erase and Reset"));
    window->deviceActions()->resetDevice(&row);
    // The type is waited for rather than the erase, because the erase alone would not show that
    // the second half of the reset took place.
    EXPECT_TRUE(waitFor([&] { return resettable->deviceData().typeId() == 135_dti; }));
    // Exactly one erase also shows that the dismissed question sent none. The planted refusal
    // below builds on this number: with one erase received, position 1 is the next.
    EXPECT_EQ(resettable->counts.value(Msg::MsgEraseFlash, 0), 1);

    // A refused erase names the error code and leaves the model information alone.
    resettable->refusals = {{Msg::MsgEraseFlash, 1, Zan::DeviceError::BadRequest}};
    // Two answers for two boxes, the question and then the failure box.
    prompter.answer(QStringLiteral("Erase and Reset"));
    prompter.answer(QStringLiteral("OK"));
    window->deviceActions()->resetDevice(&row);
    EXPECT_TRUE(waitFor([&] { return prompter.unansweredCount() == 0; }));
    // The list is not cleared in this test, so it still holds the earlier questions and only the
    // last entry is the failure box.
    EXPECT_EQ(prompter.shown.last().title, QStringLiteral("Error Resetting Device To Generic"));
    // This box gives the error by name, while the boxes in the table of actions show the same
    // refusal as "(Error 1)".
    EXPECT_TRUE(prompter.shown.last().text.contains(QStringLiteral("(BAD_REQUEST)"))) << prompter.shown.last().text.toStdString();
}

// A recall asks only when the active preset has unsaved changes; Cancel keeps the active preset.
TEST_F(StartDeviceActionsTest, RecallAsksOnlyOverUnsavedChanges)
{
    Zan::PresetListSyncer *syncer = device->presetListSyncer();
    ASSERT_TRUE(syncer);
    // The test keeps ownership and hands the device a plain pointer; the preset lives until the
    // end of the test.
    const std::unique_ptr<Zan::DPreset> stored(repository()->createEmptyPreset(6500));
    device->addPreset(stored.get());
    const Zan::PresetInfoList::Index slot(0, false, 0); // the first factory slot
    window->deviceActions()->recallPreset(device.get(), slot);
    // Checked right after the call: without unsaved changes the recall goes out with no question.
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(waitFor([&] { return device->writeCounts.value(Msg::MsgPresetRecall, 0) == 1; }));
    // The syncer reads the active preset back after a recall: let that settle before marking it dirty.
    QTest::qWait(100);

    // The last argument marks the active preset as changed. It is set on the syncer directly, so
    // no real edit has to travel to the device first.
    syncer->setActivePreset(slot, Zan::PresetInfoList::Index(), true);
    prompter.answer(QStringLiteral("Cancel"));
    window->deviceActions()->recallPreset(device.get(), slot);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Discard Changes to Current Preset?"));
    EXPECT_EQ(prompter.shown[0].buttons, (QStringList{"Switch Preset and Discard Changes", "Cancel"}));
    QCoreApplication::processEvents();
    // Still the one write from the first recall, so Cancel sent nothing.
    EXPECT_EQ(device->writeCounts.value(Msg::MsgPresetRecall, 0), 1);

    // Refused: one box with the device's error code.
    syncer->setActivePreset(slot, Zan::PresetInfoList::Index(), false);
    // One recall has been written and the cancelled one added none, so position 1 is the coming
    // recall. The position is taken from `writeCounts` here, and the entry carries a fourth value,
    // true, unlike the refusals matched against `counts`. The changed mark was taken back just
    // before, so no question uses up the queued "OK".
    device->refusals = {{Msg::MsgPresetRecall, 1, Zan::DeviceError::BadRequest, true}};
    prompter.answer(QStringLiteral("OK"));
    window->deviceActions()->recallPreset(device.get(), slot);
    EXPECT_TRUE(waitFor([&] { return prompter.unansweredCount() == 0; }));
    // The discard question is still the first entry in the list.
    EXPECT_EQ(prompter.shown.last().title, QStringLiteral("Preset Recall Failed"));
    EXPECT_EQ(prompter.shown.last().text,
              QStringLiteral("\"%1\" rejected our request to recall the preset. (Error 1)").arg(device->name()));
}

// The vendor and model dialogs open only for an online device; offline, the log names the refusal.
TEST_F(StartDeviceActionsTest, VendorAndModelDialogsOpenOnlyForAnOnlineDevice)
{
    // Every case runs online and then offline with the same action, so the missing dialog can be
    // put down to the device's state alone.
    const struct {
        const char *name;
        std::function<void(JovManagerWindow &, const ManagerDeviceEntry *)> run;
        const char *offlineLine;
        // Checks the type of the dialog, so that an action opening one of the other two dialogs
        // does not pass.
        std::function<bool(QWidget *)> isTheDialog;
    } cases[] = {
        {"vendor id", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.deviceActions()->openVendorIdDialog(e); },
         "change vendor id: Device is offline.", [](QWidget *d) { return qobject_cast<VendorIdDialog *>(d) != nullptr; }},
        {"vendor data", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.deviceActions()->openVendorDataDialog(e); },
         "open vendor data: Device is offline.", [](QWidget *d) { return qobject_cast<VendorDataDialog *>(d) != nullptr; }},
        {"model info", [](JovManagerWindow &w, const ManagerDeviceEntry *e) { w.deviceActions()->openModelInfoDialog(e); },
         "open model info: Device is offline.", [](QWidget *d) { return qobject_cast<ModelInfoDialog *>(d) != nullptr; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new driver for each case, so that `seen` starts from zero.
        ModalDriver<QDialog> driver;
        bool right = false;
        // Has to be in place before the action runs. The handler closes the dialog itself, as
        // nobody else is there to do so and the checks follow directly after the action.
        driver.onDialog([&](QDialog *dialog) {
            right = c.isTheDialog(dialog);
            dialog->reject();
            return true;
        });
        // The previous case left the device offline.
        device->setOnline(true);
        c.run(*window, entry.get());
        EXPECT_EQ(driver.seen, 1);
        EXPECT_TRUE(right);

        device->setOnline(false);
        // Created after the online run, so that it captures only what the offline run logs.
        LogCapture log;
        c.run(*window, entry.get());
        // The driver still counts from the online run, so an unchanged 1 means that no further
        // dialog opened.
        EXPECT_EQ(driver.seen, 1) << "no dialog for an offline device";
        EXPECT_TRUE(log.has(QtWarningMsg, {c.offlineLine})) << log.text().toStdString();
    }
    // The loop ends offline; the device goes back online before the fixture is taken down.
    device->setOnline(true);
}

// Values 0 to 7 each give their one box, naming the reason or (3 to 5) the device; others nothing.
TEST_F(StartDeviceActionsTest, SyncFailuresShowTheirBoxAndUnknownOnesNothing)
{
    // A null title means that no box is expected. The values are plain integers so that 8 and -1,
    // just outside the known range on either side, can be passed as well.
    const struct {
        int value;
        const char *title;
        bool namesDevice;
    } cases[] = {{0, "Failed Selecting Input", false},         {1, "Failed Setting Name", false},
                 {2, "Failed Sending Master Gain", false},      {3, "Failed Uploading User Preset", true},
                 {4, "Failed Uploading Imported Preset", true}, {5, "Failed Uploading Imported Preset", true},
                 {6, "Failed Recalling Preset", false},         {7, "Failed Recalling New Preset", false},
                 {8, nullptr, false},                           {-1, nullptr, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // Queued only where a box is expected, so that no leftover answer is carried into the next
        // case.
        if (c.title)
            prompter.answer(QStringLiteral("OK"));
        window->deviceActions()->showSyncFail(device.get(), Qel::SyncFail(c.value), Zan::AbstractRequest::TimedOut);
        if (!c.title) {
            EXPECT_TRUE(prompter.shown.isEmpty());
            continue;
        }
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown[0].title, QLatin1String(c.title));
        // Value 3 has to show the device's name, value 0 the text for the time-out. The reason
        // passed in is the same for all cases, so the difference comes from the value alone.
        const QString detail = c.namesDevice ? device->name() : Zan::AbstractRequest::reasonToString(Zan::AbstractRequest::TimedOut);
        EXPECT_TRUE(prompter.shown[0].text.contains(detail)) << prompter.shown[0].text.toStdString();
        prompter.shown.clear();
    }
}

// The input switch and the preset recall report by reason: a time-out and a refusal as warnings, anything
// else as an application error; each names the device the request went to.
TEST_F(StartDeviceActionsTest, SwitchFailuresAreReportedByReason)
{
    using Reason = Zan::AbstractRequest::FailureReason;
    using Report = void (StartDeviceActions::*)(Zan::AbstractRequest *, Reason);
    // The reporting methods are called directly through member pointers, so each reason can be
    // tested without bringing about the real failure on the device.
    const struct {
        Report report;
        Reason reason;
        Prompter::Icon icon;
        const char *title;
        // Only the beginning of the text, with %1 standing for the device's name. The row for the
        // refusal stops right before the error number, so that number is left unchecked.
        const char *start;
    } cases[] = {
        {&StartDeviceActions::showSetInputError, Zan::AbstractRequest::TimedOut, Prompter::Icon::Warning,
         "Input Switch Failed", "We couldn't get an answer from \"%1\" to our request to switch the input."},
        {&StartDeviceActions::showSetInputError, Zan::AbstractRequest::Rejected, Prompter::Icon::Warning,
         "Input Switch Failed", "\"%1\" rejected our request to switch the input. (Error "},
        {&StartDeviceActions::showSetInputError, Zan::AbstractRequest::ProcessingError, Prompter::Icon::Critical,
         "Input Switch Failed", "Oops! Looks like there is an application error while switching the input on \"%1\" (technical reason #3)"},
        {&StartDeviceActions::showPresetRecallError, Zan::AbstractRequest::TimedOut, Prompter::Icon::Warning,
         "Preset Recall Failed", "We couldn't get an answer from \"%1\" to our preset recall request."},
        {&StartDeviceActions::showPresetRecallError, Zan::AbstractRequest::Aborted, Prompter::Icon::Critical,
         "Preset Recall Failed", "Oops! Looks like there is an application error. The preset recall on \"%1\" probably didn't work (technical reason #0)"},
    };
    // Serves only to tell the reporting methods which device was meant. It is never sent in this
    // test, so its factory can return an empty command list.
    Zan::SimpleCommandRequest request(device.get(), [](const Zan::AbstractDeviceCommandFactory *) {
        return QList<Zan::DeviceCommand>();
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        prompter.answer(QStringLiteral("OK"));
        ((*window->deviceActions()).*c.report)(&request, c.reason);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].icon, c.icon);
        EXPECT_EQ(prompter.shown[0].title, QLatin1String(c.title));
        EXPECT_TRUE(prompter.shown[0].text.startsWith(QString::fromUtf8(c.start).arg(device->name())))
            << prompter.shown[0].text.toStdString();
        prompter.shown.clear();
    }
}

// Only a simulated beam device has an encoder to turn: any other device opens nothing.
TEST_F(StartDeviceActionsTest, EncoderSimulationOpensNothingForADeviceWithoutEncoder)
{
    // Should a dialog open after all, the handler closes it, and the test fails on the count
    // instead of waiting for someone to close it.
    ModalDriver<QDialog> driver;
    driver.onDialog([](QDialog *dialog) {
        dialog->reject();
        return true;
    });
    window->deviceActions()->openEncoderSimulation(entry.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.seen, 0);
}

// The screen lock and the PIN removal write the lock record to the device: the state read when the action
// starts decides lock or unlock, and a refusal names which one failed.
class StartLockActionsTest : public StartWindowWithDevice<RefusingAmp2Device>
{
protected:
    void SetUp() override
    {
        StartWindowWithDevice::SetUp();
        start(refusingAmp2Device());
    }
    // Bit 0x04 is the lock and bit 0x02 the PIN, and they are tested separately: flags of 0x06
    // mean locked with a PIN, 0x04 locked without one.
    bool locked() const { return device->deviceData().genericFlags() & 0x04; }
    bool pinOn() const { return device->deviceData().genericFlags() & 0x02; }
};

// First the round trip that succeeds, then a refusal in each direction, where the wording has to
// follow the state before the attempt.
TEST_F(StartLockActionsTest, ToggleLocksAnUnlockedScreenAndUnlocksALockedOne)
{
    ASSERT_FALSE(locked());
    window->deviceActions()->toggleLockingState(entry.get());
    // The second toggle must wait for this. The action reads the state when it starts, so toggling
    // too early would find the screen unlocked and lock it again.
    EXPECT_TRUE(waitFor([&] { return locked(); }));
    window->deviceActions()->toggleLockingState(entry.get());
    EXPECT_TRUE(waitFor([&] { return !locked(); }));
    // Neither direction asks anything, and success shows no box.
    EXPECT_TRUE(prompter.shown.isEmpty());

    const struct {
        bool lockedBefore;
        const char *word;
    } cases[] = {{false, "lock"}, {true, "unlock"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        // The first case finds the screen unlocked and skips this. The refused attempt leaves it
        // so, and the second case therefore has to lock it before an unlock can be refused.
        if (locked() != c.lockedBefore) {
            window->deviceActions()->toggleLockingState(entry.get());
            ASSERT_TRUE(waitFor([&] { return locked() == c.lockedBefore; }));
        }
        // Planted only after the preparing toggle, whose write would otherwise take the refusal
        // meant for the attempt under test.
        device->refusals = {{Msg::MsgDeviceData, device->writeCounts.value(Msg::MsgDeviceData, 0), Zan::DeviceError::Busy, true}};
        prompter.answer(QStringLiteral("Close"));
        window->deviceActions()->toggleLockingState(entry.get());
        EXPECT_TRUE(waitFor([&] { return prompter.unansweredCount() == 0; }));
        QCoreApplication::processEvents();
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Toggle UI Lock Failed on \"%1\"").arg(device->name()));
        EXPECT_TRUE(prompter.shown[0].text.startsWith(QStringLiteral("Failed to %1 the device UI on").arg(QLatin1String(c.word))))
            << prompter.shown[0].text.toStdString();
        // A refused write must leave the lock as it was.
        EXPECT_EQ(locked(), c.lockedBefore);
        // The next case may begin with a toggle that has to succeed.
        device->refusals.clear();
        prompter.shown.clear();
    }
}

// Cancel comes first because it leaves the protection in place for the accepted run.
TEST_F(StartLockActionsTest, PinRemovalAsksThenTurnsProtectionAndLockOff)
{
    // The PIN and the lock are written straight to the device, without the window's actions, to
    // give the removal something to remove.
    device->submitDeviceDataExtension(LockFlags::record(LockFlags::SetPinAndLock, QByteArray(8, '\x11')), 255);
    // Both flags have to be on before the action starts, otherwise the final check could pass
    // without any removal.
    ASSERT_TRUE(waitFor([&] { return pinOn() && locked(); }));
    prompter.answer(QStringLiteral("Cancel"));
    window->deviceActions()->removePasswordProtection(entry.get());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Remove PIN Protection on \"%1\"?").arg(device->name()));
    EXPECT_EQ(prompter.shown[0].buttons, (QStringList{"Remove PIN", "Cancel"}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(pinOn());

    prompter.answer(QStringLiteral("Remove PIN"));
    window->deviceActions()->removePasswordProtection(entry.get());
    // The removal has to clear both flags; a screen still locked after the PIN is gone would fail
    // here.
    EXPECT_TRUE(waitFor([&] { return !pinOn() && !locked(); }));
}

} // namespace

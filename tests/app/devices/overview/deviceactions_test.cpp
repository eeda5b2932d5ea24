// The row actions of the device table: which are offered and which can run, over device states.

#include "devicetablefixture.h"

#include "qel/devicetypeids.h"
#include "qel/sync/devicemanager.h"
#include "zan/devices/mockdevice.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>

namespace {

using A = ManagerDeviceEntry;

// A device the program knows everything about and may use right now.
DeviceActionConditions everythingOffered()
{
    // The cases start from this and switch single conditions off, or switch on those not set here,
    // such as emergency, engaged, serial and screenLocked.
    DeviceActionConditions c;
    c.online = c.direct = c.firmwareKnown = c.typeMatches = true;
    c.hasDeveloperDescription = c.hasDefaultDescription = c.userPresetsReadable = c.identifySupported = true;
    c.monitorFamily = c.resetFlashFamily = c.liveResetSupported = c.cusConEraseSupported = true;
    c.readOnlyPresetLib = c.genericResetFamily = c.encoderModel = c.simulatedBeamSteering = true;
    c.controllerSupported = c.pinFeatures = c.pinSet = c.repairNeeded = true;
    // The offline cases replace this with 2, and OpenInputConfiguration is expected to stay
    // enabled there.
    c.inputMechanism = 1;
    // Becomes the text of the OpenInputConfiguration action.
    c.activeInputName = QStringLiteral("Analog");
    return c;
}

// Adds one device and its table entry to the table fixture. Conditions are either made up and
// applied to the entry, or read from the device through the model.
class DeviceActionsTest : public DeviceTableTest
{
protected:
    void SetUp() override
    {
        // Has to run first: the model and the means to add a device come from the base fixture.
        DeviceTableTest::SetUp();
        device = addTestDevice(testRecord(Qel::Dti::KrelAmp, 0x01000000));
        entry = std::make_unique<ManagerDeviceEntry>(device, model.get());
    }

    // A hidden action counts as disabled (QAction's own rule), so only the shown ones are asked.
    QSet<int> enabledActions() const
    {
        QSet<int> enabled;
        // Walks the ids from ResetMenu up to ActionCount and dereferences every result, so an id
        // added to that range needs an action behind it.
        for (int id = A::ResetMenu; id < A::ActionCount; ++id)
            if (entry->action(A::ActionId(id))->isEnabled())
                enabled.insert(id);
        return enabled;
    }

    TestDevice *device = nullptr;
    std::unique_ptr<ManagerDeviceEntry> entry;
};

// Each case lists the full set of enabled actions. Being offline leaves four, and a serial port
// adds the two upload actions and RefreshDevice. An emergency device that is engaged elsewhere
// loses nine actions against one that is not, among them the erase, reset and password ones. A
// different type blocks the project upload but leaves UploadDdd enabled.
TEST_F(DeviceActionsTest, EnabledActionsFollowTheDeviceState)
{
    const struct {
        const char *state;
        // Applied to a fresh everythingOffered(), so the cases do not build on one another.
        std::function<void(DeviceActionConditions &)> change;
        QSet<int> enabled;
    } cases[] = {
        {"offline", [](auto &c) { c.online = false; c.inputMechanism = 2; },
         {A::ResetMenu, A::ShowDeviceInfo, A::EncoderSimulation, A::OpenInputConfiguration}},
        {"offline on a serial port", [](auto &c) { c.online = false; c.serial = true; c.inputMechanism = 2; },
         {A::ResetMenu, A::ShowDeviceInfo, A::EncoderSimulation, A::OpenInputConfiguration, A::GuidedFirmwareUpload, A::SwitchToFirmwareUpload, A::RefreshDevice}},
        {"engaged elsewhere", [](auto &c) { c.engaged = true; c.emergency = true; },
         {A::ResetMenu, A::ShowDeviceInfo, A::RefreshDevice, A::OpenVendorDataDialog, A::Reboot, A::SendIdentify,
          A::Monitor, A::EncoderSimulation, A::OpenInputConfiguration, A::DeviceDoctor}},
        {"emergency", [](auto &c) { c.emergency = true; },
         {A::ResetMenu, A::ShowDeviceInfo, A::RefreshDevice, A::OpenVendorDataDialog, A::Reboot, A::SendIdentify,
          A::Monitor, A::EncoderSimulation, A::OpenInputConfiguration, A::DeviceDoctor, A::OpenModelInfoDialog,
          A::EraseFlash, A::ResetFlash, A::ResetLivePreset, A::EraseCusCons, A::ResetDevice, A::SetPassword,
          A::RemovePassword, A::ToggleLockingState}},
        {"another type", [](auto &c) { c.typeMatches = false; },
         {A::ResetMenu, A::ShowDeviceInfo, A::RefreshDevice, A::OpenVendorDataDialog, A::SendIdentify,
          A::Monitor, A::EncoderSimulation, A::OpenInputConfiguration, A::DeviceDoctor, A::OpenModelInfoDialog,
          A::EraseFlash, A::ResetFlash, A::ResetLivePreset, A::EraseCusCons, A::ResetDevice, A::SetPassword,
          A::RemovePassword, A::ToggleLockingState, A::GuidedFirmwareUpdate, A::GuidedFirmwareUpload,
          A::UpdatePresetLib, A::UploadPresetLib, A::UploadDdd, A::OpenVendorIdDialog, A::ToggleController,
          A::ShowUserPresetManager, A::ReturnToEncoderSetting}},
    };
    for (const auto &c : cases) {
        DeviceActionConditions conditions = everythingOffered();
        c.change(conditions);
        // The same entry is used for all cases, so applying conditions must also enable again what
        // an earlier case had disabled.
        model->applyActionConditions(entry.get(), conditions);
        const QSet<int> enabled = enabledActions();
        // Compares both ways: an action that is enabled without being listed fails just like a
        // listed one that is disabled.
        for (int id = A::ResetMenu; id < A::ActionCount; ++id)
            EXPECT_EQ(enabled.contains(id), c.enabled.contains(id)) << c.state << ", action " << id;
    }
}

TEST_F(DeviceActionsTest, OfferedActionsFollowTheDeviceState)
{
    DeviceActionConditions conditions = everythingOffered();
    conditions.online = false;
    model->applyActionConditions(entry.get(), conditions);
    EXPECT_FALSE(entry->action(A::OpenVendorDataDialog)->isVisible()) << "offline";
    // The conditions are not those of an emergency, and Reboot is offered for an emergency device
    // alone.
    EXPECT_FALSE(entry->action(A::Reboot)->isVisible()) << "no emergency";

    // Starts over from the full set, so that the offline state does not mix into the firmware
    // checks.
    conditions = everythingOffered();
    conditions.firmwareKnown = false;
    model->applyActionConditions(entry.get(), conditions);
    for (A::ActionId id : {A::GuidedFirmwareUpdate, A::GuidedFirmwareUpload, A::UpdatePresetLib, A::UploadDdd,
                           A::ToggleController, A::ResetFlash, A::ResetLivePreset, A::EraseCusCons,
                           A::ShowUserPresetManager, A::Monitor, A::ReturnToEncoderSetting, A::DeviceDoctor})
        EXPECT_FALSE(entry->action(id)->isVisible()) << "firmware 0.0.0.0, action " << id;
    // Unlike the actions above, the project upload stays visible when it is blocked, and gives the
    // reason in its text and status tip.
    QAction *project = entry->action(A::UploadDeveloperProject);
    EXPECT_TRUE(project->isVisible());
    EXPECT_FALSE(project->isEnabled());
    EXPECT_EQ(project->text().toStdString(), "Upload Project Blocked (HW incompatible)");
    // The text is set even though the action is hidden in this state.
    EXPECT_EQ(entry->action(A::UploadDdd)->text().toStdString(), "Upload DDD Blocked (HW incompatible)");
    EXPECT_EQ(project->statusTip().toStdString(), "Device hardware is incompatible with this software version.");

    // The firmware is known again, so the type is now the reason for blocking, and the status tip
    // names both types.
    conditions = everythingOffered();
    conditions.typeMatches = false;
    conditions.deviceTypeName = QStringLiteral("Krel");
    conditions.projectDeviceTypeName = QStringLiteral("Jov");
    model->applyActionConditions(entry.get(), conditions);
    EXPECT_EQ(project->text().toStdString(), "Upload Project Blocked (type incompatible)");
    EXPECT_EQ(project->statusTip().toStdString(), "device: Krel, project: Jov");
    // Back to its normal text: a different project type does not block the DDD upload.
    EXPECT_EQ(entry->action(A::UploadDdd)->text().toStdString(), "Upload DDD...");
    // The entry still carries the blocked text and tip; both must be replaced once the types
    // match.
    conditions.typeMatches = true;
    model->applyActionConditions(entry.get(), conditions);
    EXPECT_EQ(project->text().toStdString(), "Upload Designer Project");
    EXPECT_TRUE(project->statusTip().isEmpty());
    EXPECT_EQ(entry->action(A::OpenInputConfiguration)->text().toStdString(), "Analog");
    EXPECT_TRUE(entry->action(A::DeviceDoctor)->font().bold());
}

TEST_F(DeviceActionsTest, PinActionsFollowTheFlags)
{
    // setText and lockText are null in the row without PIN features, where both actions are hidden
    // and their texts are not compared.
    const struct {
        bool features, pinSet, locked;
        const char *setText;
        // Follows pinSet in these rows: without a PIN there is nothing to remove. The same flag
        // turns Set into Change in the text of SetPassword.
        bool removeVisible;
        const char *lockText;
    } cases[] = {{false, false, false, nullptr, false, nullptr},
                 {true, false, false, "Set Device PIN...", false, "Lock Device UI"},
                 {true, true, false, "Change Device PIN...", true, "Lock Device UI"},
                 {true, true, true, "Change Device PIN...", true, "Unlock Device UI"}};
    for (const auto &c : cases) {
        DeviceActionConditions conditions = everythingOffered();
        conditions.pinFeatures = c.features;
        conditions.pinSet = c.pinSet;
        conditions.screenLocked = c.locked;
        model->applyActionConditions(entry.get(), conditions);
        EXPECT_EQ(entry->action(A::SetPassword)->isVisible(), c.features);
        EXPECT_EQ(entry->action(A::ToggleLockingState)->isVisible(), c.features);
        EXPECT_EQ(entry->action(A::RemovePassword)->isVisible(), c.removeVisible);
        // Also keeps the null texts out of the comparison, since comparing a std::string with a
        // null pointer is undefined.
        if (c.features) {
            EXPECT_EQ(entry->action(A::SetPassword)->text().toStdString(), c.setText);
            EXPECT_EQ(entry->action(A::ToggleLockingState)->text().toStdString(), c.lockText);
        }
    }
}

// What the conditions are read from: the device's record, connection and kind.
TEST_F(DeviceActionsTest, ConditionsAreReadFromTheDevice)
{
    const quint32 release = (104u << 16) | (3u << 8) | 10u; // 0.104.3.10
    const struct {
        const char *what;
        Zan::DeviceTypeId type;
        quint32 firmware;
        // Goes into diagnosticState; 0x20 there reads as an emergency, which also makes the device
        // not operable.
        quint8 diagnostic;
        // Goes into genericFlags. The value 2 means a PIN is set and 4 that the screen is locked,
        // so 6 is both. Below the release firmware even 6 gives no PIN features.
        quint16 flags;
        // The type set as the model's current one and compared with the device's. Types 135 and
        // 141 match in both directions, but 135 does not match JovModule154, so the generic module
        // is no match for everything.
        Zan::DeviceTypeId project;
        std::function<bool(const DeviceActionConditions &)> holds;
    } cases[] = {
        {"firmware 0.0.0.0", Qel::Dti::KrelAmp, 0, 0, 0, Zan::DeviceTypeId(0), [](auto &c) { return !c.firmwareKnown; }},
        {"emergency", Qel::Dti::KrelAmp, release, 0x20, 0, Zan::DeviceTypeId(0), [](auto &c) { return c.emergency && !c.operable(); }},
        {"176 below the release", Qel::Dti::KrelAmp, release - 1, 0, 6, Zan::DeviceTypeId(0), [](auto &c) { return !c.pinFeatures; }},
        {"176 at the release", Qel::Dti::KrelAmp, release, 0, 2, Zan::DeviceTypeId(0),
         [](auto &c) { return c.pinFeatures && c.pinSet && !c.screenLocked; }},
        {"176 at the release, locked", Qel::Dti::KrelAmp, release, 0, 6, Zan::DeviceTypeId(0),
         [](auto &c) { return c.pinSet && c.screenLocked; }},
        {"same type", Qel::Dti::KrelAmp, release, 0, 0, Qel::Dti::KrelAmp, [](auto &c) { return c.typeMatches; }},
        {"another type", Qel::Dti::KrelAmp, release, 0, 0, Zan::DeviceTypeId(141), [](auto &c) { return !c.typeMatches; }},
        {"135 against Jov hardware", Qel::Dti::GenericJovModule, release, 0, 0, Zan::DeviceTypeId(141),
         [](auto &c) { return c.typeMatches; }},
        {"Jov hardware against 135", Zan::DeviceTypeId(141), release, 0, 0, Qel::Dti::GenericJovModule,
         [](auto &c) { return c.typeMatches; }},
        {"135 against a module without hardware versions", Qel::Dti::GenericJovModule, release, 0, 0,
         Qel::Dti::JovModule154, [](auto &c) { return !c.typeMatches; }},
    };
    for (const auto &c : cases) {
        Zan::tDeviceData record = testRecord(c.type, c.firmware);
        record.diagnosticState = c.diagnostic;
        record.genericFlags = c.flags;
        // Replaces the record of the existing device; the entry is not rebuilt, so
        // actionConditions() has to read the device's present data.
        device->data = Zan::DeviceData(record);
        // Must come before actionConditions(), which judges typeMatches against this type.
        model->setCurrentDeviceTypeId(c.project);
        const DeviceActionConditions conditions = model->actionConditions(entry.get());
        EXPECT_TRUE(c.holds(conditions)) << c.what;
        // Holds for every case: the test device counts as online and is neither serial nor direct,
        // whatever its record says.
        EXPECT_TRUE(conditions.online && !conditions.serial && !conditions.direct) << c.what;
    }
    // One cleared status bit takes the device offline, while the record of the last case stays in
    // place.
    device->status = QBitArray(1, false);
    EXPECT_FALSE(model->actionConditions(entry.get()).online);

    // A serial device cannot be staged: Qt makes no port information for a port that does not exist.
    Zan::MockDevice *beam = addBsaDevice(QStringLiteral("Beam"));
    const ManagerDeviceEntry beamEntry(beam, model.get());
    EXPECT_TRUE(model->actionConditions(&beamEntry).simulatedBeamSteering);
    EXPECT_TRUE(model->actionConditions(&beamEntry).monitorFamily);
}

TEST_F(DeviceActionsTest, TriggersEmitTheirRequests)
{
    // EraseFlash and ResetFlash share this signal and differ in its second argument, false for the
    // erase and true for the reset. Swapping them would request the wrong operation.
    QSignalSpy erase(model.get(), &DeviceOverviewModel::eraseFlashRequested);
    entry->action(A::EraseFlash)->trigger();
    entry->action(A::ResetFlash)->trigger();
    ASSERT_EQ(erase.count(), 2);
    EXPECT_FALSE(erase.at(0).at(1).toBool());
    EXPECT_TRUE(erase.at(1).at(1).toBool());

    QSignalSpy controller(model.get(), &DeviceOverviewModel::toggleControllerRequested);
    entry->action(A::ToggleController)->trigger();
    // The second trigger asks for the opposite state: the argument alternates from true to false
    // without an answer from the device in between.
    entry->action(A::ToggleController)->trigger();
    ASSERT_EQ(controller.count(), 2);
    EXPECT_TRUE(controller.at(0).at(1).toBool());
    EXPECT_FALSE(controller.at(1).at(1).toBool());

    QSignalSpy info(model.get(), &DeviceOverviewModel::showDeviceInfoRequested);
    entry->action(A::ShowDeviceInfo)->trigger();
    ASSERT_EQ(info.count(), 1);
    // The request carries the entry itself, so the pointer is compared and not the contents.
    EXPECT_EQ(info.first().at(0).value<const ManagerDeviceEntry *>(), entry.get());
}

TEST_F(DeviceActionsTest, MenuAndSubmenuOrder)
{
    // The complete top level in display order, separators included. The individual reset and erase
    // actions are missing because they sit in the submenu of ResetMenu.
    const A::ActionId menu[] = {A::ShowDeviceInfo, A::SendIdentify, A::ShowUserPresetManager, A::Monitor,
                                A::RefreshDevice, A::ReturnToEncoderSetting, A::EncoderSimulation, A::Separator1,
                                A::SetPassword, A::RemovePassword, A::ToggleLockingState, A::UpdatePresetLib,
                                A::UploadPresetLib, A::UploadDdd, A::UploadDeveloperProject, A::Separator2,
                                A::GuidedFirmwareUpdate, A::GuidedFirmwareUpload, A::SwitchToFirmwareUpload,
                                A::DeviceDoctor, A::ResetMenu, A::Reboot, A::OpenVendorIdDialog,
                                A::OpenVendorDataDialog, A::OpenModelInfoDialog};
    QList<QAction *> expected;
    for (A::ActionId id : menu)
        expected.append(entry->action(id));
    // The lists hold pointers and are compared by length and position, so a missing, added or
    // moved action fails, and so does a different action with the same text.
    EXPECT_EQ(entry->menuActions(), expected);
    const QList<QAction *> reset = entry->action(A::ResetMenu)->menu()->actions();
    // The submenu must hold the entry's own action objects, because the conditions applied to the
    // entry change those.
    EXPECT_EQ(reset, (QList<QAction *>{entry->action(A::ResetLivePreset), entry->action(A::EraseCusCons),
                                       entry->action(A::ResetFlash), entry->action(A::EraseFlash),
                                       entry->action(A::ResetDevice)}));
}

} // namespace

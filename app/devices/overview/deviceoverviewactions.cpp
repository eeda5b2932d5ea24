// The device table's row actions follow the device: which are offered, which can run now, and what they
// say.

#include "app/devices/firmware/devicedoctordialog.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/deviceinputs.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/devices/device.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/preset/devicespecmini.h"

#include <QAction>
#include <QFont>

namespace {

// A single bit of the diagnostic state, tested with a mask, so other bits may be set beside it.
constexpr quint8 EmergencyState = 0x20;
// This flag and the next are separate bits of the same generic flags: a value of 6 means a PIN is
// set and the screen is locked, 4 means locked without a PIN.
constexpr quint16 PinSetFlag = 2;
constexpr quint16 ScreenLockedFlag = 4;
// Developer preset types whose projects the designer does not upload.
constexpr Zan::PresetTypeId VykDeveloperPresets = 251;
constexpr Zan::PresetTypeId TqroDeveloperPresets = 252;
// The beam-steering models with a preset encoder.
constexpr Zan::VendorId EncoderVendor = Zan::VendorId(29);

bool isOneOf(Zan::DeviceTypeId type, std::initializer_list<Zan::DeviceTypeId> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Equal types match, and the generic Jov module matches any Jov hardware, whichever side it stands
// on. Two different specific Jov types do not match each other.
bool typesMatch(Zan::DeviceTypeId device, Zan::DeviceTypeId project)
{
    if (device == project)
        return true;
    return (device == Qel::Dti::GenericJovModule && Qel::DCRUniversal::isJovHardware(project))
        || (project == Qel::Dti::GenericJovModule && Qel::DCRUniversal::isJovHardware(device));
}

// Works on a copy of the action's font, so it has to be set back. Normal is written explicitly
// because the same action may have been bold after an earlier update.
void setBold(QAction *action, bool bold)
{
    QFont font = action->font();
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    action->setFont(font);
}

} // namespace

// Takes a snapshot of the device first and then applies it, so that all actions of the row are
// decided on the same state.
void DeviceOverviewModel::updateActionsForEntry(ManagerDeviceEntry *entry)
{
    applyActionConditions(entry, actionConditions(entry));
}

// Gathers what the decision needs without touching an action. The entry must have a live device,
// while the repository and the syncer may be null; the conditions that need them are then false
// and the type names empty.
DeviceActionConditions DeviceOverviewModel::actionConditions(const ManagerDeviceEntry *entry) const
{
    Zan::Device *device = entry->device();
    const Zan::DeviceData data = device->deviceData();
    const Zan::DeviceTypeId type = data.typeId();
    const Qel::DCRUniversal *dcr = repository();
    const Qel::AbstractSyncManager *syncer = syncerForDevice(device);
    const Zan::PresetTypeId developerType = Qel::DCRUniversal::developerPresetIdByDeviceId(type);
    const Zan::DeviceSpecMini spec = Zan::deviceSpecMini(device);

    DeviceActionConditions c;
    c.online = device->isOnline();
    c.engaged = syncer && syncer->mayTakeOver();
    // The diagnostic bits are looked at only in valid data, so a device whose data has not arrived
    // is not taken to be in an emergency.
    c.emergency = data.isValid() && (data.diagnosticState() & EmergencyState) != 0;
    c.direct = qobject_cast<const Zan::DirectlyConnectedDevice *>(device) != nullptr;
    c.serial = !entry->portInfo().isNull();
    c.firmwareKnown = device->firmwareVersion() != Zan::FirmwareVersionNumber(0, 0, 0, 0);
    c.hasDeveloperDescription = dcr && dcr->configByPresetTypeId(developerType) != nullptr;
    // A default description alone is not enough: the developer preset types 251 and 252 are ruled
    // out even when the repository has one.
    c.hasDefaultDescription =
        dcr && dcr->defaultDescriptionByDeviceId(type) != nullptr && developerType != VykDeveloperPresets
        && developerType != TqroDeveloperPresets;
    c.userPresetsReadable =
        Qel::DCRUniversal::presetStructureForDti(type) != 3 && !Qel::DCRUniversal::isReadingUserPresetsBroken(data);
    c.identifySupported = Qel::DCRUniversal::supportsIdentifyCmd(data);
    c.monitorFamily = isOneOf(type, {Qel::Dti::Vyk257, Qel::Dti::Tqro273, Qel::Dti::Vyk1025});
    c.resetFlashFamily = isOneOf(type, {Qel::Dti::KrelAmp, Qel::Dti::Vyk257, Qel::Dti::Tqro273, Qel::Dti::Vyk1025});
    c.liveResetSupported = Qel::DCRUniversal::supportsResetLiveDataCmd(data);
    c.cusConEraseSupported = Qel::DCRUniversal::supportsEraseCusConCmd(data);
    c.readOnlyPresetLib = Qel::DCRUniversal::hasReadOnlyPresetLib(data);
    c.genericResetFamily = Qel::DCRUniversal::isJovHardware(type);
    // Vendor, type and model must all fit. The model range includes both ends: 1, 2 and 3 pass, 0
    // and 4 do not.
    c.encoderModel = spec.vendorId == EncoderVendor && spec.deviceTypeId == Qel::Dti::Tqro273 && spec.modelId() >= 1
        && spec.modelId() <= 3;
    c.simulatedBeamSteering = qobject_cast<const Qel::BsaMockDevice *>(device) != nullptr;
    c.controllerSupported = hasControllerSupport(device);
    c.firmwareUpdateAvailable = isFwUpdateAvailableForDevice(device);
    c.presetLibUpdateAvailable = c.readOnlyPresetLib && isPresetLibUpdateAvailableForDevice(device);
    // Guards the two flags below: on another type or older firmware the bits are ignored, so
    // neither a set PIN nor a locked screen is reported.
    c.pinFeatures = type == Qel::Dti::KrelAmp && data.firmwareVersion() >= Zan::Krel::FirmwareReleaseVersion;
    c.pinSet = c.pinFeatures && (data.genericFlags() & PinSetFlag) != 0;
    c.screenLocked = c.pinFeatures && (data.genericFlags() & ScreenLockedFlag) != 0;
    c.repairNeeded = DeviceDoctorDialog::isNeededForDevice(device);
    c.typeMatches = typesMatch(type, m_currentDeviceTypeId);
    c.inputMechanism = Qel::DCRUniversal::inputSelectMechanism(data);
    // Looked up for mechanism 1 alone, the one case in which the button shows the input's name.
    c.activeInputName = c.inputMechanism == 1 ? Qel::activeInputNameForDevice(device) : QString();
    c.deviceTypeName = dcr ? dcr->deviceNameByTypeId(type) : QString();
    c.projectDeviceTypeName = dcr ? dcr->deviceNameByTypeId(m_currentDeviceTypeId) : QString();
    return c;
}

// Turns the snapshot into visibility, enabled state, text and font of the row's actions. It reads
// the device's state from c alone. Because the actions live on between calls, bold fonts, texts
// and tips are set back as well as set.
void DeviceOverviewModel::applyActionConditions(ManagerDeviceEntry *entry, const DeviceActionConditions &c) const
{
    using A = ManagerDeviceEntry;
    const bool online = c.online;
    const bool ready = c.ready();
    // Stricter than ready: an emergency also rules it out. For an online device in an emergency
    // that no other unit holds, EraseFlash stays enabled while UploadDdd is disabled.
    const bool operable = c.operable();
    const bool direct = c.direct;
    const bool serial = c.serial;
    const bool firmwareKnown = c.firmwareKnown;
    const bool readOnlyLib = c.readOnlyPresetLib;
    const bool pinSet = c.pinSet;
    const bool screenLocked = c.screenLocked;

    const auto act = [entry](A::ActionId id) { return entry->action(id); };
    act(A::ShowDeviceInfo)->setEnabled(true);
    act(A::SendIdentify)->setVisible(c.identifySupported);
    act(A::SendIdentify)->setEnabled(online);
    // A device on a serial port can be refreshed even while it is offline.
    act(A::RefreshDevice)->setEnabled(online || serial);
    act(A::GuidedFirmwareUpdate)->setVisible(c.hasDeveloperDescription && firmwareKnown);
    act(A::GuidedFirmwareUpdate)->setEnabled(direct && operable);
    setBold(act(A::GuidedFirmwareUpdate), c.firmwareUpdateAvailable && direct);
    act(A::GuidedFirmwareUpload)->setVisible(firmwareKnown);
    // Unlike the guided update above, a serial port is enough here, even if the device is offline,
    // held by another unit or in an emergency.
    act(A::GuidedFirmwareUpload)->setEnabled((direct && operable) || serial);
    act(A::SwitchToFirmwareUpload)->setVisible(true);
    act(A::SwitchToFirmwareUpload)->setEnabled(serial);
    act(A::SetPassword)->setVisible(c.pinFeatures);
    act(A::SetPassword)->setEnabled(ready);
    act(A::SetPassword)->setText(pinSet ? tr("Change Device PIN...") : tr("Set Device PIN..."));
    // Offered only while there is a PIN to remove; SetPassword stays visible either way and just
    // changes its text.
    act(A::RemovePassword)->setVisible(pinSet);
    act(A::RemovePassword)->setEnabled(ready);
    act(A::ToggleLockingState)->setVisible(c.pinFeatures);
    act(A::ToggleLockingState)->setEnabled(ready);
    act(A::ToggleLockingState)->setText(screenLocked ? tr("Unlock Device UI") : tr("Lock Device UI"));
    act(A::ToggleLockingState)->setIcon(screenLocked ? m_unlockIcon : m_lockIcon);
    act(A::UpdatePresetLib)->setVisible(firmwareKnown && readOnlyLib);
    act(A::UpdatePresetLib)->setEnabled(readOnlyLib && operable && firmwareKnown);
    setBold(act(A::UpdatePresetLib), c.presetLibUpdateAvailable);
    act(A::UploadPresetLib)->setVisible(readOnlyLib);
    act(A::UploadPresetLib)->setEnabled(readOnlyLib && operable);
    act(A::UploadDeveloperProject)->setVisible(c.hasDefaultDescription);
    // The project must be made for the device's type. The action stays visible when blocked, and
    // its text, set at the end, gives the reason.
    act(A::UploadDeveloperProject)->setEnabled(operable && c.typeMatches && firmwareKnown);
    act(A::Separator1)->setVisible(true);
    act(A::EraseFlash)->setVisible(true);
    act(A::EraseFlash)->setEnabled(ready);
    act(A::ResetLivePreset)->setVisible(c.liveResetSupported && firmwareKnown);
    act(A::ResetLivePreset)->setEnabled(ready);
    act(A::EraseCusCons)->setVisible(c.cusConEraseSupported && firmwareKnown);
    act(A::EraseCusCons)->setEnabled(ready);
    act(A::ResetFlash)->setVisible(c.resetFlashFamily && firmwareKnown);
    act(A::ResetFlash)->setEnabled(ready);
    act(A::ResetDevice)->setVisible(c.genericResetFamily);
    act(A::ResetDevice)->setEnabled(ready);
    act(A::Reboot)->setVisible(c.emergency);
    // Asks for online and not for operable: the action shows only in an emergency, when operable
    // is false, so it could otherwise never be used.
    act(A::Reboot)->setEnabled(firmwareKnown && online);
    act(A::OpenVendorIdDialog)->setVisible(true);
    act(A::OpenVendorIdDialog)->setEnabled(operable);
    act(A::OpenModelInfoDialog)->setVisible(true);
    act(A::OpenModelInfoDialog)->setEnabled(ready);
    act(A::OpenVendorDataDialog)->setVisible(online);
    act(A::ToggleController)->setVisible(c.controllerSupported && firmwareKnown);
    act(A::ToggleController)->setEnabled(operable);
    act(A::UploadDdd)->setVisible(c.hasDefaultDescription && firmwareKnown);
    act(A::UploadDdd)->setEnabled(operable);
    act(A::ShowUserPresetManager)->setVisible(c.userPresetsReadable && firmwareKnown);
    act(A::ShowUserPresetManager)->setEnabled(operable);
    act(A::Monitor)->setVisible(c.monitorFamily && firmwareKnown);
    // Watching needs no control over the device, so it is also possible while another unit holds
    // it.
    act(A::Monitor)->setEnabled(online);
    act(A::ReturnToEncoderSetting)->setVisible(c.encoderModel && firmwareKnown);
    act(A::ReturnToEncoderSetting)->setEnabled(operable);
    act(A::EncoderSimulation)->setVisible(c.simulatedBeamSteering);
    act(A::DeviceDoctor)->setVisible(c.repairNeeded && firmwareKnown);
    act(A::DeviceDoctor)->setEnabled(online);
    setBold(act(A::DeviceDoctor), true);
    if (c.inputMechanism == 1) {
        act(A::OpenInputConfiguration)->setEnabled(online);
        act(A::OpenInputConfiguration)->setText(c.activeInputName);
    } else {
        act(A::OpenInputConfiguration)->setText(tr("Configure"));
    }

    const QString suffix = ManagerDeviceEntry::dddSuffix();
    // Comes before the type check, so unknown firmware is the reason shown even if the type does
    // not match either. The return keeps the texts below from replacing it.
    if (!firmwareKnown) {
        const QString tip = tr("Device hardware is incompatible with this software version.");
        act(A::UploadDeveloperProject)->setText(tr("Upload Project Blocked (HW incompatible)"));
        act(A::UploadDdd)->setText(tr("Upload %1 Blocked (HW incompatible)").arg(suffix));
        act(A::UploadDeveloperProject)->setStatusTip(tip);
        act(A::UploadDdd)->setStatusTip(tip);
        return;
    }
    // Text and tip are put back here, as an earlier update may have left the blocked wording on
    // the action.
    act(A::UploadDdd)->setText(tr("Upload %1...").arg(suffix));
    act(A::UploadDdd)->setStatusTip(QString());
    if (c.typeMatches) {
        act(A::UploadDeveloperProject)->setText(tr("Upload Designer Project"));
        act(A::UploadDeveloperProject)->setStatusTip(QString());
    } else {
        act(A::UploadDeveloperProject)->setText(tr("Upload Project Blocked (type incompatible)"));
        // Passing both names to one arg() call fills the places in a single pass, so a "%1" or
        // "%2" inside a device name is not replaced in turn.
        act(A::UploadDeveloperProject)->setStatusTip(
            tr("device: %1, project: %2")
                .arg(c.deviceTypeName, c.projectDeviceTypeName));
    }
}

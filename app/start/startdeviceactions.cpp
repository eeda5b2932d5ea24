// The device table's actions: questions, requests, the dialogs they open and their failure reports.

#include "app/start/startdeviceactions.h"

#include "app/common/abstractconwindowfactory.h"
#include "app/common/deviceselectors.h"
#include "app/common/prompter.h"
#include "app/devices/dialogs/deviceinfodialog.h"
#include "app/devices/dialogs/encodersimulationdialog.h"
#include "app/devices/dialogs/lockflags.h"
#include "app/devices/dialogs/modelinfodialog.h"
#include "app/devices/dialogs/setpassworddialog.h"
#include "app/devices/dialogs/vendordatadialog.h"
#include "app/devices/dialogs/vendoriddialog.h"
#include "app/devices/firmware/firmwareupdateuihelper.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/devices/overview/managerdeviceentry.h"
#include "app/logging.h"
#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/devicetypenames.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/projectdeviceuploader.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "zan/binary/jov/firmwarethresholds.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/devices/device.h"
#include "zan/devices/devicerequest.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"
#include "zan/protocol/devicecommandflags.h"
#include "zan/protocol/slipdataexchanger.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QModelIndex>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>

namespace {

constexpr quint8 AllComponents = 255;
constexpr quint16 ScreenLockedFlag = 4;

QString desktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// The device a failed request spoke to: its own for a device request, else the owner of its transport
// or the request itself (a device-data write keeps none of its own).
QString deviceNameOf(Zan::AbstractRequest *request)
{
    if (auto *deviceRequest = qobject_cast<Zan::DeviceRequest *>(request))
        return deviceRequest->device() ? deviceRequest->device()->name() : QString();
    QObject *owners[] = {request ? request->parent() : nullptr, nullptr};
    if (auto *basic = qobject_cast<Zan::BasicRequest *>(request))
        owners[1] = basic->communicator() ? basic->communicator()->parent() : nullptr;
    for (QObject *owner : owners)
        for (QObject *o = owner; o; o = o->parent())
            if (auto *device = qobject_cast<Zan::Device *>(o))
                return device->name();
    return QString();
}

// Asks before a preset switch throws away the active preset's unsaved changes; true to go on.
bool mayDiscardChanges(QWidget *parent, const Zan::PresetListSyncer *syncer, const QString &text,
                       const QString &discardText)
{
    if (!syncer || !syncer->isDirty())
        return true;
    return Prompter::current().confirm(
        parent, Prompter::Icon::Question,
        QCoreApplication::translate("StartDeviceActions", "Discard Changes to Current Preset?"), text, discardText);
}

} // namespace

namespace {

// The three failure texts of one device command: title and text (%1 device name, %2 error or reason).
struct FailureTexts
{
    const char *timeoutTitle;
    const char *timeoutText;
    const char *rejectedTitle;
    const char *rejectedText;
    const char *otherTitle;
    const char *otherText;
    // The reboot reports a rejection as critical, the erase actions as a warning.
    Prompter::Icon rejectedIcon = Prompter::Icon::Warning;
    // The reset to generic names the device's error code instead of giving its number.
    bool rejectionByName = false;
};

const FailureTexts EraseFlashTexts{
    QT_TRANSLATE_NOOP("StartDeviceActions", "Timeout Erasing Flash"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "We couldn't get an answer from \"%1\" to our request to erase the flash memory."),
    QT_TRANSLATE_NOOP("StartDeviceActions", "Error Erasing Flash"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "\"%1\" rejected our request to erase the flash memory. (Error %2)"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "Error Erasing Flash"),
    QT_TRANSLATE_NOOP("StartDeviceActions",
                      "Something went wrong while trying to erase flash on %1. (technical reason #%2). ")};
const FailureTexts EraseCusConTexts{
    QT_TRANSLATE_NOOP("StartDeviceActions", "Timeout Erasing Custom Controllers"),
    QT_TRANSLATE_NOOP("StartDeviceActions",
                      "We couldn't get an answer from \"%1\" to our request to erase all Custom Controllers."),
    QT_TRANSLATE_NOOP("StartDeviceActions", "Error Erasing Custom Controllers"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "\"%1\" rejected our request to erase the Custom Controllers. (Error %2)"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "Error Erasing Custom Controllers"),
    QT_TRANSLATE_NOOP("StartDeviceActions",
                      "Something went wrong while trying to erase all Custom Controllers on %1. (technical reason #%2). ")};
const FailureTexts ResetAudioTexts{
    QT_TRANSLATE_NOOP("StartDeviceActions", "Timeout Resetting Audio State"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "We couldn't get an answer from \"%1\" to our request to reset the audio state."),
    QT_TRANSLATE_NOOP("StartDeviceActions", "Error Resetting Audio State"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "\"%1\" rejected our request to reset the audio state. (Error %2)"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "Error Resetting Audio State"),
    QT_TRANSLATE_NOOP("StartDeviceActions",
                      "Something went wrong while trying to reset the audio state on %1. (technical reason #%2). ")};
const FailureTexts RebootTexts{
    QT_TRANSLATE_NOOP("StartDeviceActions", "Reboot Command Timed Out"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "Received no answer from \"%1\" to our request to reboot."),
    QT_TRANSLATE_NOOP("StartDeviceActions", "Failed Triggering Reboot"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "\"%1\" rejected our request to reboot. (Error %2)"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "Application Error while Triggering Reboot"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "An unexpected error occurred. Our request to reboot \"%1\" probably didn't "
                                          "have any effect (technical reason #%2). "),
    Prompter::Icon::Critical};
const FailureTexts ResetGenericTexts{
    QT_TRANSLATE_NOOP("StartDeviceActions", "Timeout Resetting Device To Generic"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "We couldn't get an answer from \"%1\" to our request to erase the flash "
                                          "memory. Model information was left unchanged."),
    QT_TRANSLATE_NOOP("StartDeviceActions", "Error Resetting Device To Generic"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "\"%1\" rejected our request to erase the flash memory. (%2) Model "
                                          "information was left unchanged."),
    QT_TRANSLATE_NOOP("StartDeviceActions", "Error Resetting Device To Generic"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "Something went wrong while trying to erase flash on %1. (technical reason "
                                          "#%2). Model information was left unchanged."),
    Prompter::Icon::Warning, true};

// The 1.0.3 line from its twelfth build and every version from 1.0.4.5 on can be reset to generic.
bool supportsResetToGeneric(const Zan::Device *device)
{
    const Zan::FirmwareVersionNumber version = device->firmwareVersion();
    return version >= Jov::MinimumFirmwareResetGeneric104
        || (version >= Jov::MinimumFirmwareResetGeneric103 && version < Zan::FirmwareVersionNumber(1, 0, 4, 0));
}

QString translated(const char *text)
{
    return QCoreApplication::translate("StartDeviceActions", text);
}

// One box for a failed request: a time-out, a refusal with the device's error code, or anything else with
// the reason's number.
void reportFailure(QWidget *window, Zan::AbstractRequest *request, Zan::AbstractRequest::FailureReason reason,
                   const QString &deviceName, const FailureTexts &texts)
{
    if (reason == Zan::AbstractRequest::TimedOut) {
        Prompter::current().tell(window, Prompter::Icon::Warning, translated(texts.timeoutTitle),
                                 translated(texts.timeoutText).arg(deviceName));
    } else if (reason == Zan::AbstractRequest::Rejected) {
        const QString error =
            texts.rejectionByName ? request->error().toString() : QString::number(request->error().code());
        Prompter::current().tell(window, texts.rejectedIcon, translated(texts.rejectedTitle),
                                 translated(texts.rejectedText).arg(deviceName, error));
    } else {
        Prompter::current().tell(window, Prompter::Icon::Critical, translated(texts.otherTitle),
                                 translated(texts.otherText).arg(deviceName).arg(int(reason)));
    }
}

void watchRequest(QWidget *window, Zan::AbstractRequest *request, const QString &deviceName,
                  const FailureTexts &texts)
{
    QPointer<QWidget> guarded(window);
    QObject::connect(request, &Zan::AbstractRequest::failed, window,
                     [guarded, request, deviceName, &texts](Zan::AbstractRequest::FailureReason reason) {
                         if (guarded)
                             reportFailure(guarded, request, reason, deviceName, texts);
                     });
}

} // namespace


StartDeviceActions::StartDeviceActions(QWidget *window, Qel::DCRUniversal *repository, Qel::DeviceManager *devices,
                                       DeviceOverviewModel *table, FirmwareUpdateUIHelper *firmwareFlows,
                                       AbstractConWindowFactory *controllerWindows, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_repository(repository)
    , m_devices(devices)
    , m_firmwareFlows(firmwareFlows)
    , m_controllerWindows(controllerWindows)
{
    DeviceOverviewModel *m = table;
    connect(m, &DeviceOverviewModel::eraseFlashRequested, this, &StartDeviceActions::eraseFlash);
    connect(m, &DeviceOverviewModel::eraseCusConsRequested, this, &StartDeviceActions::eraseCusCons);
    connect(m, &DeviceOverviewModel::resetLivePresetRequested, this, &StartDeviceActions::resetLivePreset);
    connect(m, &DeviceOverviewModel::rebootRequested, this, &StartDeviceActions::triggerReboot);
    connect(m, &DeviceOverviewModel::showDeviceInfoRequested, this, &StartDeviceActions::showDeviceInfo);
    connect(m, &DeviceOverviewModel::sendIdentifyRequested, this, &StartDeviceActions::sendIdentifyCmd);
    connect(m, &DeviceOverviewModel::resetDeviceRequested, this, &StartDeviceActions::resetDevice);
    connect(m, &DeviceOverviewModel::guidedFirmwareUpdateRequested, this, &StartDeviceActions::guidedFirmwareUpdate);
    connect(m, &DeviceOverviewModel::guidedFirmwareUploadRequested, this, &StartDeviceActions::guidedFirmwareUpload);
    connect(m, &DeviceOverviewModel::switchToFirmwareUploadRequested, this, &StartDeviceActions::switchToFirmwareUpload);
    connect(m, &DeviceOverviewModel::refreshDeviceRequested, this, &StartDeviceActions::refreshDevice);
    connect(m, &DeviceOverviewModel::openVendorIdDialogRequested, this, &StartDeviceActions::openVendorIdDialog);
    connect(m, &DeviceOverviewModel::openVendorDataDialogRequested, this, &StartDeviceActions::openVendorDataDialog);
    connect(m, &DeviceOverviewModel::openModelInfoDialogRequested, this, &StartDeviceActions::openModelInfoDialog);
    connect(m, &DeviceOverviewModel::openInputConfigurationRequested, this, &StartDeviceActions::openInputConfigDialog);
    connect(m, &DeviceOverviewModel::presetRecallRequested, this, &StartDeviceActions::recallPreset);
    connect(m, &DeviceOverviewModel::returnToEncoderSettingRequested, this, &StartDeviceActions::returnToEncoderSetting);
    connect(m, &DeviceOverviewModel::setPasswordRequested, this, &StartDeviceActions::openSetPasswordDialog);
    connect(m, &DeviceOverviewModel::removePasswordRequested, this, &StartDeviceActions::removePasswordProtection);
    connect(m, &DeviceOverviewModel::toggleLockingStateRequested, this, &StartDeviceActions::toggleLockingState);
    connect(m, &DeviceOverviewModel::encoderSimulationRequested, this, &StartDeviceActions::openEncoderSimulation);
    connect(m, &DeviceOverviewModel::setInputFailed, this, &StartDeviceActions::showSetInputError);
    connect(m_devices, &Qel::DeviceManager::syncFailed, this, &StartDeviceActions::showSyncFail);
}

void StartDeviceActions::onDeviceTableClicked(const QModelIndex &index)
{
    const QVariant available = index.data(DeviceOverviewModel::SyncAvailableRole);
    if (!available.canConvert<DeviceOverviewModel::SyncAvailable>())
        return;
    auto *syncer = index.data(DeviceOverviewModel::SyncManagerRole).value<Qel::AbstractSyncManager *>();
    if (!syncer)
        return;
    switch (available.value<DeviceOverviewModel::SyncAvailable>()) {
    case DeviceOverviewModel::MayRetry:
        syncer->resyncAll(false);
        break;
    case DeviceOverviewModel::MayTakeOver:
        if (Kos::askIfDeviceTakeOver(syncer->device(), m_window))
            syncer->takeOverAndResync();
        break;
    case DeviceOverviewModel::No:
        break;
    }
}

void StartDeviceActions::eraseFlash(const ManagerDeviceEntry *entry, bool userSettingsOnly)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    const QString name = device->name();
    // Erasing all data cannot be undone: the accepting button is marked destructive and Cancel is the
    // default, unlike the plain Yes of the user-settings reset.
    const bool confirmed = userSettingsOnly
        ? Prompter::current().askYesNo(m_window, Prompter::Icon::Question, tr("Reset Flash"),
                                       tr("Erase all user settings on %1?").arg(name))
        : Prompter::current().confirmDestructive(m_window, tr("Erase Flash"), tr("Erase all data on %1?").arg(name),
                                                 tr("Erase All Data"));
    if (!confirmed)
        return;
    Zan::EraseFlashFlags flags;
    if (userSettingsOnly)
        flags |= Zan::EraseFlashUserSettingsOnly;
    watchRequest(m_window, device->eraseFlashMemory(flags), name, EraseFlashTexts);
}

void StartDeviceActions::eraseCusCons(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    const QString name = device->name();
    if (!Prompter::current().confirmDestructive(
            m_window, tr("Erase Custom Controllers"),
            tr("Erase all Custom Controllers on %1? This may leave the Custom Controllers in an incomplete state on "
               "other devices. Also, don't forget to <b>turn off all input signals</b>, as sudden changes in output "
               "level may occur.")
                .arg(name),
            tr("Erase Them!")))
        return;
    watchRequest(m_window,
                 device->eraseFlashMemory(Zan::EraseFlashFlags(Zan::EraseFlashUserSettingsOnly)
                                          | Zan::EraseFlashCustomControllers),
                 name, EraseCusConTexts);
}

void StartDeviceActions::resetLivePreset(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    const QString name = device->name();
    if (!Prompter::current().confirmDestructive(
            m_window, tr("Reset Audio State"),
            tr("Resetting audio state on %1 will lose all changes not saved to a preset.").arg(name), tr("Perform Reset")))
        return;
    watchRequest(m_window,
                 device->eraseFlashMemory(Zan::EraseFlashFlags(Zan::EraseFlashUserSettingsOnly)
                                          | Zan::EraseFlashLiveAudioState),
                 name, ResetAudioTexts);
}

void StartDeviceActions::triggerReboot(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    auto *request = new Zan::SimpleCommandRequest(
        device, [](const Zan::AbstractDeviceCommandFactory *factory) { return QList<Zan::DeviceCommand>{factory->rebootCmd()}; });
    watchRequest(m_window, request, device->name(), RebootTexts);
    request->send();
}

void StartDeviceActions::resetDevice(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    if (!m_firmwareFlows->requireFirmware(
            device, supportsResetToGeneric,
            tr("The firmware currently installed on \"%1\" does not support this feature.").arg(device->name()), false))
        return;
    const QString name = device->name();
    // The reset erases everything on the device: destructive accept button, Cancel the default.
    if (!Prompter::current().confirmDestructive(
            m_window, tr("Reset Device to Generic"),
            tr("Erase all data on \"%1\" and reset its type and model information to \"%2\"?")
                .arg(name, Qel::deviceTypeName(Qel::Dti::GenericJovModule)),
            tr("Erase and Reset")))
        return;
    Zan::SimpleCommandRequest *request = device->eraseFlashMemory({});
    watchRequest(m_window, request, name, ResetGenericTexts);
    QPointer<Zan::Device> guarded(device);
    connect(request, &Zan::AbstractRequest::finished, this, [this, guarded] {
        if (guarded)
            Qel::ProjectDeviceUploader::resetDeviceToGeneric(guarded, m_window);
    });
}

void StartDeviceActions::showDeviceInfo(const ManagerDeviceEntry *entry)
{
    if (!entry || !entry->device())
        return;
    DeviceInfoDialog dialog(entry->device(), m_repository, m_window);
    dialog.exec();
}

void StartDeviceActions::sendIdentifyCmd(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    auto *request = new Zan::SimpleCommandRequest(device, [](const Zan::AbstractDeviceCommandFactory *factory) {
        return QList<Zan::DeviceCommand>{factory->identifyCmd(AllComponents)};
    });
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, request](Zan::AbstractRequest::FailureReason reason) { showIdentifyFail(request, reason); });
    request->send();
}

void StartDeviceActions::guidedFirmwareUpdate(const ManagerDeviceEntry *entry)
{
    if (entry && entry->device())
        m_firmwareFlows->guidedFirmwareUpdate(entry->device());
}

void StartDeviceActions::guidedFirmwareUpload(const ManagerDeviceEntry *entry)
{
    if (!entry)
        return;
    const QSerialPortInfo port = entry->portInfo();
    auto *direct = qobject_cast<Zan::DirectlyConnectedDevice *>(entry->device());
    QSettings settings;
    if (!port.isNull() && (!direct || !Qel::DCRUniversal::hasV2FWU(direct->deviceData()))) {
        const QString file = QFileDialog::getOpenFileName(
            m_window, tr("USB Firmware Update"), settings.value(QStringLiteral("firmwareFnam"), desktopFolder()).toString(),
            tr("Firmware (*.bin);;Secure Firmware Update (*.sfwu)"));
        if (!file.isEmpty() && m_firmwareFlows->carryOutUsbDriveFwu(port, file))
            settings.setValue(QStringLiteral("firmwareFnam"), file);
        return;
    }
    // The uploader needs a device it speaks to directly; anything else has no road to an update.
    if (!direct) {
        qCWarning(lcApp) << "firmware upload: no directly connected device.";
        return;
    }
    const QString file = QFileDialog::getOpenFileName(
        m_window, tr("Choose Firmware..."), settings.value(QStringLiteral("sfwuFnam"), desktopFolder()).toString(),
        tr("Secure Firmware Update (*.sfwu)"));
    if (!file.isEmpty() && m_firmwareFlows->carryOutV2Fwu(direct, file, Zan::FirmwareVersionNumber()))
        settings.setValue(QStringLiteral("sfwuFnam"), file);
}

void StartDeviceActions::switchToFirmwareUpload(const ManagerDeviceEntry *entry)
{
    const QSerialPortInfo port = entry ? entry->portInfo() : QSerialPortInfo();
    if (port.isNull()) {
        qCWarning(lcApp) << "switch to fwu: Device is offline.";
        return;
    }
    qCDebug(lcApp) << "Triggering FWU on" << port.portName();
    const Zan::V2DeviceCommandFactory factory{Zan::ConnectionInfo(port), 1, 0};
    m_devices->slipDataExchanger()->queueCmd(factory.switchToBootloaderCmd(false));
}

void StartDeviceActions::refreshDevice(const ManagerDeviceEntry *entry)
{
    if (!entry)
        return;
    if (Qel::AbstractSyncManager *syncer = entry->syncManager())
        syncer->resyncAll(true);
    else if (!entry->portInfo().isNull())
        m_devices->queryDeviceDataViaSlip(entry->portInfo());
    else
        qCWarning(lcApp) << "refreshDevice is not implemented for this type";
}

void StartDeviceActions::openVendorIdDialog(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device || !device->isOnline()) {
        qCWarning(lcApp) << "change vendor id: Device is offline.";
        return;
    }
    VendorIdDialog dialog(device, m_window);
    dialog.exec();
}

void StartDeviceActions::openVendorDataDialog(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device || !device->isOnline()) {
        qCWarning(lcApp) << "open vendor data: Device is offline.";
        return;
    }
    VendorDataDialog dialog(device, m_repository, m_window);
    dialog.exec();
}

void StartDeviceActions::openModelInfoDialog(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device || !device->isOnline()) {
        qCWarning(lcApp) << "open model info: Device is offline.";
        return;
    }
    ModelInfoDialog dialog(device, m_window);
    dialog.exec();
}

void StartDeviceActions::openInputConfigDialog(const ManagerDeviceEntry *entry)
{
    if (entry && entry->syncManager() && m_controllerWindows)
        m_controllerWindows->openInputConfigDialog(entry->syncManager(), m_window);
}

void StartDeviceActions::recallPreset(Zan::Device *device, Zan::PresetInfoList::Index index)
{
    Zan::PresetListSyncer *syncer = device ? device->presetListSyncer() : nullptr;
    if (!syncer)
        return;
    qCDebug(lcApp) << "Recalling preset" << index << "on" << device->technicalName() << "...";
    if (!mayDiscardChanges(m_window, syncer,
                           tr("Switching Preset will irrevocably discard the unsaved changes made to the current preset."),
                           tr("Switch Preset and Discard Changes")))
        return;
    Zan::SimpleCommandRequest *request = syncer->recallPresetByIdx(index, {});
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, request](Zan::AbstractRequest::FailureReason reason) { showPresetRecallError(request, reason); });
}

void StartDeviceActions::returnToEncoderSetting(const ManagerDeviceEntry *entry)
{
    auto *syncer = qobject_cast<Zan::PresetListSyncerUserBase *>(entry ? entry->presetListSyncer() : nullptr);
    if (!syncer)
        return;
    qCDebug(lcApp) << "Returning" << syncer->technicalName() << "to encoder setting...";
    if (!mayDiscardChanges(m_window, syncer, tr("Returning to encoder setting discards all changes made to the current preset."),
                           tr("Return to Encoder and Discard Changes")))
        return;
    Zan::SimpleCommandRequest *request = syncer->returnToEncoderSetting();
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, request](Zan::AbstractRequest::FailureReason reason) { showPresetRecallError(request, reason); });
}

void StartDeviceActions::openSetPasswordDialog(const ManagerDeviceEntry *entry)
{
    if (!entry || !entry->device())
        return;
    Kos::SetPasswordDialog dialog(entry->device(), m_window);
    dialog.exec();
}

void StartDeviceActions::removePasswordProtection(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    if (!Prompter::current().confirm(m_window, Prompter::Icon::Question,
                                     tr("Remove PIN Protection on \"%1\"?").arg(device->name()),
                                     tr("Make the device touchscreen accessible without any PIN on \"%1\".").arg(device->name()),
                                     tr("Remove PIN")))
        return;
    QPointer<Zan::Device> guarded(device);
    Zan::SubmitDeviceDataRequest *request = device->submitDeviceDataExtension(LockFlags::record(LockFlags::RemovePin), AllComponents);
    connect(request, &Zan::AbstractRequest::failed, this, [this, guarded](Zan::AbstractRequest::FailureReason reason) {
        const QString name = guarded ? guarded->name() : QString();
        Prompter::Box box;
        box.icon = Prompter::Icon::Critical;
        box.title = tr("Remove PIN Protection failed on \"%1\"").arg(name);
        box.text = tr("Failed to unset the PIN on \"%1\":\n%2").arg(name, Zan::AbstractRequest::reasonToString(reason));
        box.buttons = {{tr("Close"), Prompter::Role::Reject}};
        Prompter::current().show(m_window, box);
    });
}

void StartDeviceActions::toggleLockingState(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    const bool wasLocked = device->deviceData().genericFlags() & ScreenLockedFlag;
    QPointer<Zan::Device> guarded(device);
    Zan::SubmitDeviceDataRequest *request = device->submitDeviceDataExtension(
        LockFlags::record(wasLocked ? LockFlags::UnlockScreen : LockFlags::LockScreen), AllComponents);
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, guarded, wasLocked](Zan::AbstractRequest::FailureReason reason) {
                const QString name = guarded ? guarded->name() : QString();
                Prompter::Box box;
                box.icon = Prompter::Icon::Critical;
                box.title = tr("Toggle UI Lock Failed on \"%1\"").arg(name);
                box.text = tr("Failed to %1 the device UI on \"%2\":\n%3")
                               .arg(wasLocked ? tr("unlock") : tr("lock"), name,
                                    Zan::AbstractRequest::reasonToString(reason));
                box.buttons = {{tr("Close"), Prompter::Role::Reject}};
                Prompter::current().show(m_window, box);
            });
}

void StartDeviceActions::openEncoderSimulation(const ManagerDeviceEntry *entry)
{
    // Only a simulated beam device has an encoder to turn; any other device gets no dialog.
    auto *mock = qobject_cast<Qel::BsaMockDevice *>(entry ? entry->device() : nullptr);
    if (!mock)
        return;
    EncoderSimulationDialog dialog(mock, m_window);
    dialog.exec();
}

namespace {

// The three texts of a failed preset or input switch: time-out, refusal (%2 the error code) and anything
// else (%2 the reason's number), all under one title.
struct SwitchFailureTexts
{
    const char *title;
    const char *timeout;
    const char *rejected;
    const char *other;
};

const SwitchFailureTexts InputSwitchTexts{
    QT_TRANSLATE_NOOP("StartDeviceActions", "Input Switch Failed"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "We couldn't get an answer from \"%1\" to our request to switch the input."),
    QT_TRANSLATE_NOOP("StartDeviceActions", "\"%1\" rejected our request to switch the input. (Error %2)"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "Oops! Looks like there is an application error while switching the input "
                                          "on \"%1\" (technical reason #%2). Please contact support.")};
const SwitchFailureTexts PresetRecallTexts{
    QT_TRANSLATE_NOOP("StartDeviceActions", "Preset Recall Failed"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "We couldn't get an answer from \"%1\" to our preset recall request."),
    QT_TRANSLATE_NOOP("StartDeviceActions", "\"%1\" rejected our request to recall the preset. (Error %2)"),
    QT_TRANSLATE_NOOP("StartDeviceActions", "Oops! Looks like there is an application error. The preset recall on "
                                          "\"%1\" probably didn't work (technical reason #%2). Please contact support.")};

void reportSwitchFailure(QWidget *window, Zan::AbstractRequest *request, Zan::AbstractRequest::FailureReason reason,
                         const SwitchFailureTexts &texts)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("StartDeviceActions", text); };
    const QString name = deviceNameOf(request);
    if (reason == Zan::AbstractRequest::TimedOut)
        Prompter::current().tell(window, Prompter::Icon::Warning, tr(texts.title), tr(texts.timeout).arg(name));
    else if (reason == Zan::AbstractRequest::Rejected)
        Prompter::current().tell(window, Prompter::Icon::Warning, tr(texts.title),
                                 tr(texts.rejected).arg(name).arg(request ? request->error().code() : 0));
    else
        Prompter::current().tell(window, Prompter::Icon::Critical, tr(texts.title),
                                 tr(texts.other).arg(name).arg(int(reason)));
}

} // namespace

void StartDeviceActions::showSetInputError(Zan::AbstractRequest *request, Zan::AbstractRequest::FailureReason reason)
{
    reportSwitchFailure(m_window, request, reason, InputSwitchTexts);
}

void StartDeviceActions::showPresetRecallError(Zan::AbstractRequest *request, Zan::AbstractRequest::FailureReason reason)
{
    reportSwitchFailure(m_window, request, reason, PresetRecallTexts);
}

void StartDeviceActions::showIdentifyFail(Zan::AbstractRequest *request, Zan::AbstractRequest::FailureReason reason)
{
    const QString name = deviceNameOf(request);
    Prompter::Box box;
    box.buttons = {{tr("Close"), Prompter::Role::Reject}};
    if (reason == Zan::AbstractRequest::Rejected) {
        box.icon = Prompter::Icon::Warning;
        box.title = tr("Identify Device Failed");
        box.text = tr("\"%1\" rejected our request to identify itself. (Error %2)").arg(name).arg(request->error().code());
    } else if (reason == Zan::AbstractRequest::TimedOut) {
        box.icon = Prompter::Icon::Warning;
        box.title = tr("Identify Device Timeout");
        box.text = tr("We couldn't get an answer from \"%1\" to our request to identify itself.").arg(name);
    } else {
        box.icon = Prompter::Icon::Critical;
        box.title = tr("Identify Device Failed");
        box.text = tr("Something strange happened while trying to identify \"%1\". It probably didn't work (technical "
                      "reason #%2). Please contact our support team.")
                       .arg(name)
                       .arg(int(reason));
    }
    Prompter::current().show(m_window, box);
}

void StartDeviceActions::showSyncFail(Zan::Device *device, Qel::SyncFail fail, Zan::AbstractRequest::FailureReason reason)
{
    // Rows 3 to 5 name the device, the others the reason.
    static const struct {
        const char *title;
        const char *text;
        bool namesDevice;
    } Table[] = {
        {QT_TR_NOOP("Failed Selecting Input"), QT_TR_NOOP("An error occurred when trying to select input: %1"), false},
        {QT_TR_NOOP("Failed Setting Name"), QT_TR_NOOP("An error occurred when trying to set name: %1"), false},
        {QT_TR_NOOP("Failed Sending Master Gain"), QT_TR_NOOP("An error occurred when trying to send Master Gain: %1"), false},
        {QT_TR_NOOP("Failed Uploading User Preset"), QT_TR_NOOP("The preset could not be uploaded to %1."), true},
        {QT_TR_NOOP("Failed Uploading Imported Preset"), QT_TR_NOOP("The preset could not be uploaded to %1."), true},
        {QT_TR_NOOP("Failed Uploading Imported Preset"), QT_TR_NOOP("The base preset could not be obtained from \"%1\"."), true},
        {QT_TR_NOOP("Failed Recalling Preset"), QT_TR_NOOP("An error occurred when trying to recall preset: %1"), false},
        {QT_TR_NOOP("Failed Recalling New Preset"), QT_TR_NOOP("An error occurred when trying to recall the new preset: %1"), false},
    };
    const int row = int(fail);
    if (row < 0 || row >= int(std::size(Table)))
        return;
    const QString detail = Table[row].namesDevice ? (device ? device->name() : QString())
                                                  : Zan::AbstractRequest::reasonToString(reason);
    Prompter::current().tell(nullptr, Prompter::Icon::Critical, tr(Table[row].title), tr(Table[row].text).arg(detail));
}

// The start window's device actions that open a dialog, recall a preset, lock a device or hand it to the
// firmware flows, and the reports of failed identify, recall, input and sync requests.

#include "app/start/jovmanagerwindow.h"

#include "app/common/abstractconwindowfactory.h"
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
#include "qel/preset/dcruniversal.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/devices/device.h"
#include "zan/devices/devicerequest.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"
#include "zan/protocol/slipdataexchanger.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include <QCoreApplication>
#include <QFileDialog>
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
        QCoreApplication::translate("JovManagerWindow", "Discard Changes to Current Preset?"), text, discardText);
}

} // namespace

void JovManagerWindow::connectDeviceDialogs()
{
    DeviceOverviewModel *m = m_deviceOverviewModel;
    connect(m, &DeviceOverviewModel::showDeviceInfoRequested, this, &JovManagerWindow::showDeviceInfo);
    connect(m, &DeviceOverviewModel::sendIdentifyRequested, this, &JovManagerWindow::sendIdentifyCmd);
    connect(m, &DeviceOverviewModel::resetDeviceRequested, this, &JovManagerWindow::resetDevice);
    connect(m, &DeviceOverviewModel::guidedFirmwareUpdateRequested, this, &JovManagerWindow::guidedFirmwareUpdate);
    connect(m, &DeviceOverviewModel::guidedFirmwareUploadRequested, this, &JovManagerWindow::guidedFirmwareUpload);
    connect(m, &DeviceOverviewModel::switchToFirmwareUploadRequested, this, &JovManagerWindow::switchToFirmwareUpload);
    connect(m, &DeviceOverviewModel::refreshDeviceRequested, this, &JovManagerWindow::refreshDevice);
    connect(m, &DeviceOverviewModel::openVendorIdDialogRequested, this, &JovManagerWindow::openVendorIdDialog);
    connect(m, &DeviceOverviewModel::openVendorDataDialogRequested, this, &JovManagerWindow::openVendorDataDialog);
    connect(m, &DeviceOverviewModel::openModelInfoDialogRequested, this, &JovManagerWindow::openModelInfoDialog);
    connect(m, &DeviceOverviewModel::openInputConfigurationRequested, this, &JovManagerWindow::openInputConfigDialog);
    connect(m, &DeviceOverviewModel::presetRecallRequested, this, &JovManagerWindow::recallPreset);
    connect(m, &DeviceOverviewModel::returnToEncoderSettingRequested, this, &JovManagerWindow::returnToEncoderSetting);
    connect(m, &DeviceOverviewModel::setPasswordRequested, this, &JovManagerWindow::openSetPasswordDialog);
    connect(m, &DeviceOverviewModel::removePasswordRequested, this, &JovManagerWindow::removePasswordProtection);
    connect(m, &DeviceOverviewModel::toggleLockingStateRequested, this, &JovManagerWindow::toggleLockingState);
    connect(m, &DeviceOverviewModel::encoderSimulationRequested, this, &JovManagerWindow::openEncoderSimulation);
    connect(m, &DeviceOverviewModel::setInputFailed, this, &JovManagerWindow::showSetInputError);
    connect(m_deviceManager, &Qel::DeviceManager::syncFailed, this, &JovManagerWindow::showSyncFail);
}

void JovManagerWindow::showDeviceInfo(const ManagerDeviceEntry *entry)
{
    if (!entry || !entry->device())
        return;
    DeviceInfoDialog dialog(entry->device(), m_repository, this);
    dialog.exec();
}

void JovManagerWindow::sendIdentifyCmd(const ManagerDeviceEntry *entry)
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

void JovManagerWindow::guidedFirmwareUpdate(const ManagerDeviceEntry *entry)
{
    if (entry && entry->device())
        m_firmwareFlows->guidedFirmwareUpdate(entry->device());
}

void JovManagerWindow::guidedFirmwareUpload(const ManagerDeviceEntry *entry)
{
    if (!entry)
        return;
    const QSerialPortInfo port = entry->portInfo();
    auto *direct = qobject_cast<Zan::DirectlyConnectedDevice *>(entry->device());
    QSettings settings;
    if (!port.isNull() && (!direct || !Qel::DCRUniversal::hasV2FWU(direct->deviceData()))) {
        const QString file = QFileDialog::getOpenFileName(
            this, tr("USB Firmware Update"), settings.value(QStringLiteral("firmwareFnam"), desktopFolder()).toString(),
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
        this, tr("Choose Firmware..."), settings.value(QStringLiteral("sfwuFnam"), desktopFolder()).toString(),
        tr("Secure Firmware Update (*.sfwu)"));
    if (!file.isEmpty() && m_firmwareFlows->carryOutV2Fwu(direct, file, Zan::FirmwareVersionNumber()))
        settings.setValue(QStringLiteral("sfwuFnam"), file);
}

void JovManagerWindow::switchToFirmwareUpload(const ManagerDeviceEntry *entry)
{
    const QSerialPortInfo port = entry ? entry->portInfo() : QSerialPortInfo();
    if (port.isNull()) {
        qCWarning(lcApp) << "switch to fwu: Device is offline.";
        return;
    }
    qCDebug(lcApp) << "Triggering FWU on" << port.portName();
    const Zan::V2DeviceCommandFactory factory{Zan::ConnectionInfo(port), 1, 0};
    m_deviceManager->slipDataExchanger()->queueCmd(factory.switchToBootloaderCmd(false));
}

void JovManagerWindow::refreshDevice(const ManagerDeviceEntry *entry)
{
    if (!entry)
        return;
    if (Qel::AbstractSyncManager *syncer = entry->syncManager())
        syncer->resyncAll(true);
    else if (!entry->portInfo().isNull())
        m_deviceManager->queryDeviceDataViaSlip(entry->portInfo());
    else
        qCWarning(lcApp) << "refreshDevice is not implemented for this type";
}

void JovManagerWindow::openVendorIdDialog(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device || !device->isOnline()) {
        qCWarning(lcApp) << "change vendor id: Device is offline.";
        return;
    }
    VendorIdDialog dialog(device, this);
    dialog.exec();
}

void JovManagerWindow::openVendorDataDialog(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device || !device->isOnline()) {
        qCWarning(lcApp) << "open vendor data: Device is offline.";
        return;
    }
    VendorDataDialog dialog(device, m_repository, this);
    dialog.exec();
}

void JovManagerWindow::openModelInfoDialog(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device || !device->isOnline()) {
        qCWarning(lcApp) << "open model info: Device is offline.";
        return;
    }
    ModelInfoDialog dialog(device, this);
    dialog.exec();
}

void JovManagerWindow::openInputConfigDialog(const ManagerDeviceEntry *entry)
{
    if (entry && entry->syncManager() && m_modules.controllerWindows)
        m_modules.controllerWindows->openInputConfigDialog(entry->syncManager(), this);
}

void JovManagerWindow::recallPreset(Zan::Device *device, Zan::PresetInfoList::Index index)
{
    Zan::PresetListSyncer *syncer = device ? device->presetListSyncer() : nullptr;
    if (!syncer)
        return;
    qCDebug(lcApp) << "Recalling preset" << index << "on" << device->technicalName() << "...";
    if (!mayDiscardChanges(this, syncer,
                           tr("Switching Preset will irrevocably discard the unsaved changes made to the current preset."),
                           tr("Switch Preset and Discard Changes")))
        return;
    Zan::SimpleCommandRequest *request = syncer->recallPresetByIdx(index, {});
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, request](Zan::AbstractRequest::FailureReason reason) { showPresetRecallError(request, reason); });
}

void JovManagerWindow::returnToEncoderSetting(const ManagerDeviceEntry *entry)
{
    auto *syncer = qobject_cast<Zan::PresetListSyncerUserBase *>(entry ? entry->presetListSyncer() : nullptr);
    if (!syncer)
        return;
    qCDebug(lcApp) << "Returning" << syncer->technicalName() << "to encoder setting...";
    if (!mayDiscardChanges(this, syncer, tr("Returning to encoder setting discards all changes made to the current preset."),
                           tr("Return to Encoder and Discard Changes")))
        return;
    Zan::SimpleCommandRequest *request = syncer->returnToEncoderSetting();
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, request](Zan::AbstractRequest::FailureReason reason) { showPresetRecallError(request, reason); });
}

void JovManagerWindow::openSetPasswordDialog(const ManagerDeviceEntry *entry)
{
    if (!entry || !entry->device())
        return;
    Kos::SetPasswordDialog dialog(entry->device(), this);
    dialog.exec();
}

void JovManagerWindow::removePasswordProtection(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    if (!Prompter::current().confirm(this, Prompter::Icon::Question,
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
        Prompter::current().show(this, box);
    });
}

void JovManagerWindow::toggleLockingState(const ManagerDeviceEntry *entry)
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
                Prompter::current().show(this, box);
            });
}

void JovManagerWindow::openEncoderSimulation(const ManagerDeviceEntry *entry)
{
    // Only a simulated beam device has an encoder to turn; any other device gets no dialog.
    auto *mock = qobject_cast<Qel::BsaMockDevice *>(entry ? entry->device() : nullptr);
    if (!mock)
        return;
    EncoderSimulationDialog dialog(mock, this);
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
    QT_TRANSLATE_NOOP("JovManagerWindow", "Input Switch Failed"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "We couldn't get an answer from \"%1\" to our request to switch the input."),
    QT_TRANSLATE_NOOP("JovManagerWindow", "\"%1\" rejected our request to switch the input. (Error %2)"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "Oops! Looks like there is an application error while switching the input "
                                          "on \"%1\" (technical reason #%2). Please contact support.")};
const SwitchFailureTexts PresetRecallTexts{
    QT_TRANSLATE_NOOP("JovManagerWindow", "Preset Recall Failed"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "We couldn't get an answer from \"%1\" to our preset recall request."),
    QT_TRANSLATE_NOOP("JovManagerWindow", "\"%1\" rejected our request to recall the preset. (Error %2)"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "Oops! Looks like there is an application error. The preset recall on "
                                          "\"%1\" probably didn't work (technical reason #%2). Please contact support.")};

void reportSwitchFailure(QWidget *window, Zan::AbstractRequest *request, Zan::AbstractRequest::FailureReason reason,
                         const SwitchFailureTexts &texts)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("JovManagerWindow", text); };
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

void JovManagerWindow::showSetInputError(Zan::AbstractRequest *request, Zan::AbstractRequest::FailureReason reason)
{
    reportSwitchFailure(this, request, reason, InputSwitchTexts);
}

void JovManagerWindow::showPresetRecallError(Zan::AbstractRequest *request, Zan::AbstractRequest::FailureReason reason)
{
    reportSwitchFailure(this, request, reason, PresetRecallTexts);
}

void JovManagerWindow::showIdentifyFail(Zan::AbstractRequest *request, Zan::AbstractRequest::FailureReason reason)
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
    Prompter::current().show(this, box);
}

void JovManagerWindow::showSyncFail(Zan::Device *device, Qel::SyncFail fail, Zan::AbstractRequest::FailureReason reason)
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

// The device actions of the start window's device table: questions, requests and their failure reports.

#include "app/start/jovmanagerwindow.h"

#include "app/common/prompter.h"
#include "app/devices/firmware/firmwareupdateuihelper.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/devices/overview/managerdeviceentry.h"
#include "qel/devicetypeids.h"
#include "qel/preset/devicetypenames.h"
#include "qel/sync/projectdeviceuploader.h"
#include "zan/binary/jov/firmwarethresholds.h"
#include "zan/devices/device.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"
#include "zan/protocol/devicecommandflags.h"

#include <QCoreApplication>
#include <QPointer>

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
    QT_TRANSLATE_NOOP("JovManagerWindow", "Timeout Erasing Flash"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "We couldn't get an answer from \"%1\" to our request to erase the flash memory."),
    QT_TRANSLATE_NOOP("JovManagerWindow", "Error Erasing Flash"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "\"%1\" rejected our request to erase the flash memory. (Error %2)"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "Error Erasing Flash"),
    QT_TRANSLATE_NOOP("JovManagerWindow",
                      "Something went wrong while trying to erase flash on %1. (technical reason #%2). ")};
const FailureTexts EraseCusConTexts{
    QT_TRANSLATE_NOOP("JovManagerWindow", "Timeout Erasing Custom Controllers"),
    QT_TRANSLATE_NOOP("JovManagerWindow",
                      "We couldn't get an answer from \"%1\" to our request to erase all Custom Controllers."),
    QT_TRANSLATE_NOOP("JovManagerWindow", "Error Erasing Custom Controllers"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "\"%1\" rejected our request to erase the Custom Controllers. (Error %2)"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "Error Erasing Custom Controllers"),
    QT_TRANSLATE_NOOP("JovManagerWindow",
                      "Something went wrong while trying to erase all Custom Controllers on %1. (technical reason #%2). ")};
const FailureTexts ResetAudioTexts{
    QT_TRANSLATE_NOOP("JovManagerWindow", "Timeout Resetting Audio State"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "We couldn't get an answer from \"%1\" to our request to reset the audio state."),
    QT_TRANSLATE_NOOP("JovManagerWindow", "Error Resetting Audio State"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "\"%1\" rejected our request to reset the audio state. (Error %2)"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "Error Resetting Audio State"),
    QT_TRANSLATE_NOOP("JovManagerWindow",
                      "Something went wrong while trying to reset the audio state on %1. (technical reason #%2). ")};
const FailureTexts RebootTexts{
    QT_TRANSLATE_NOOP("JovManagerWindow", "Reboot Command Timed Out"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "Received no answer from \"%1\" to our request to reboot."),
    QT_TRANSLATE_NOOP("JovManagerWindow", "Failed Triggering Reboot"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "\"%1\" rejected our request to reboot. (Error %2)"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "Application Error while Triggering Reboot"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "An unexpected error occurred. Our request to reboot \"%1\" probably didn't "
                                          "have any effect (technical reason #%2). "),
    Prompter::Icon::Critical};
const FailureTexts ResetGenericTexts{
    QT_TRANSLATE_NOOP("JovManagerWindow", "Timeout Resetting Device To Generic"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "We couldn't get an answer from \"%1\" to our request to erase the flash "
                                          "memory. Model information was left unchanged."),
    QT_TRANSLATE_NOOP("JovManagerWindow", "Error Resetting Device To Generic"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "\"%1\" rejected our request to erase the flash memory. (%2) Model "
                                          "information was left unchanged."),
    QT_TRANSLATE_NOOP("JovManagerWindow", "Error Resetting Device To Generic"),
    QT_TRANSLATE_NOOP("JovManagerWindow", "Something went wrong while trying to erase flash on %1. (technical reason "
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
    return QCoreApplication::translate("JovManagerWindow", text);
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

void JovManagerWindow::connectDeviceActions()
{
    connect(m_deviceOverviewModel, &DeviceOverviewModel::eraseFlashRequested, this, &JovManagerWindow::eraseFlash);
    connect(m_deviceOverviewModel, &DeviceOverviewModel::eraseCusConsRequested, this, &JovManagerWindow::eraseCusCons);
    connect(m_deviceOverviewModel, &DeviceOverviewModel::resetLivePresetRequested, this,
            &JovManagerWindow::resetLivePreset);
    connect(m_deviceOverviewModel, &DeviceOverviewModel::rebootRequested, this, &JovManagerWindow::triggerReboot);
    connectDeviceDialogs();
}

void JovManagerWindow::eraseFlash(const ManagerDeviceEntry *entry, bool userSettingsOnly)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    const QString name = device->name();
    // Erasing all data cannot be undone: the accepting button is marked destructive and Cancel is the
    // default, unlike the plain Yes of the user-settings reset.
    const bool confirmed = userSettingsOnly
        ? Prompter::current().askYesNo(this, Prompter::Icon::Question, tr("Reset Flash"),
                                       tr("Erase all user settings on %1?").arg(name))
        : Prompter::current().confirmDestructive(this, tr("Erase Flash"), tr("Erase all data on %1?").arg(name),
                                                 tr("Erase All Data"));
    if (!confirmed)
        return;
    Zan::EraseFlashFlags flags;
    if (userSettingsOnly)
        flags |= Zan::EraseFlashUserSettingsOnly;
    watchRequest(this, device->eraseFlashMemory(flags), name, EraseFlashTexts);
}

void JovManagerWindow::eraseCusCons(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    const QString name = device->name();
    if (!Prompter::current().confirmDestructive(
            this, tr("Erase Custom Controllers"),
            tr("Erase all Custom Controllers on %1? This may leave the Custom Controllers in an incomplete state on "
               "other devices. Also, don't forget to <b>turn off all input signals</b>, as sudden changes in output "
               "level may occur.")
                .arg(name),
            tr("Erase Them!")))
        return;
    watchRequest(this,
                 device->eraseFlashMemory(Zan::EraseFlashFlags(Zan::EraseFlashUserSettingsOnly)
                                          | Zan::EraseFlashCustomControllers),
                 name, EraseCusConTexts);
}

void JovManagerWindow::resetLivePreset(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    const QString name = device->name();
    if (!Prompter::current().confirmDestructive(
            this, tr("Reset Audio State"),
            tr("Resetting audio state on %1 will lose all changes not saved to a preset.").arg(name), tr("Perform Reset")))
        return;
    watchRequest(this,
                 device->eraseFlashMemory(Zan::EraseFlashFlags(Zan::EraseFlashUserSettingsOnly)
                                          | Zan::EraseFlashLiveAudioState),
                 name, ResetAudioTexts);
}

void JovManagerWindow::triggerReboot(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    auto *request = new Zan::SimpleCommandRequest(
        device, [](const Zan::AbstractDeviceCommandFactory *factory) { return QList<Zan::DeviceCommand>{factory->rebootCmd()}; });
    watchRequest(this, request, device->name(), RebootTexts);
    request->send();
}

void JovManagerWindow::resetDevice(const ManagerDeviceEntry *entry)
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
            this, tr("Reset Device to Generic"),
            tr("Erase all data on \"%1\" and reset its type and model information to \"%2\"?")
                .arg(name, Qel::deviceTypeName(Qel::Dti::GenericJovModule)),
            tr("Erase and Reset")))
        return;
    Zan::SimpleCommandRequest *request = device->eraseFlashMemory({});
    watchRequest(this, request, name, ResetGenericTexts);
    QPointer<Zan::Device> guarded(device);
    connect(request, &Zan::AbstractRequest::finished, this, [this, guarded] {
        if (guarded)
            Qel::ProjectDeviceUploader::resetDeviceToGeneric(guarded, this);
    });
}

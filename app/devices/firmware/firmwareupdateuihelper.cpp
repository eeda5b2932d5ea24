#include "app/devices/firmware/firmwareupdateuihelper.h"

#include "app/common/prompter.h"
#include "app/devices/firmware/batchfwupdatedialog.h"
#include "app/devices/firmware/batchfwuploaddialog.h"
#include "app/devices/firmware/firmwarecompatibility.h"
#include "app/devices/firmware/firmwareupdatedialog.h"
#include "app/devices/firmware/serialdrivefwudialog.h"
#include "app/logging.h"

#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/preset/dcruniversal.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/firmwareuploader.h"
#include "zan/preset/deviceconfigrepo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QSerialPortInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>

using Family = Zan::FirmwareUploader::FirmwareFamily;

namespace {

const Family AcceptedFamilies[] = {Family::IXO, Family::JOV, Family::ZEB, Family::RUX, Family::RUY};

void refuse(QWidget *parent, const QString &title, const QString &text)
{
    Prompter::current().tell(parent, Prompter::Icon::Critical, title, text);
}

QString hex(int value)
{
    return QString::number(value, 16);
}

} // namespace

FirmwareUpdateUIHelper::FirmwareUpdateUIHelper(Qel::FirmwareRepositoryUniversal *repository,
                                               Qel::DeviceManager *deviceManager,
                                               Qel::AbstractDeviceOverviewModel *overviewModel, QWidget *parent)
    : QObject(parent)
    , m_parent(parent)
    , m_repository(repository)
    , m_deviceManager(deviceManager)
    , m_overviewModel(overviewModel)
{
    Q_ASSERT(repository);
}

bool FirmwareUpdateUIHelper::guidedFirmwareUpdate(Zan::Device *device)
{
    auto *direct = qobject_cast<Zan::DirectlyConnectedDevice *>(device);
    if (!direct) {
        refuse(parentWidget(), tr("Firmwareupdate unsupported"),
               tr("This software is not able to update the firmware on this device."));
        return false;
    }
    if (!supportsAutomaticFirmwareUpdate(direct)) {
        refuse(parentWidget(), tr("Automatic Update Not Supported"),
               tr("The current firmware on \"%1\" does not support automatic updating. Please contact your "
                  "technical support on what to do.")
                   .arg(direct->name()));
        return false;
    }
    const Zan::DeviceData data = direct->deviceData();
    const QString file = m_repository->filename(data);
    qCDebug(lcApp).noquote() << "Got FW file for:"
                             << "vid" << hex(int(data.vendorId())) << "dti"
                             << hex(int(Zan::DeviceConfigRepo::deviceTypeId(data).value())) << "variant"
                             << hex(data.firmwareVariant()) << "  -->  " << file;
    if (file.isEmpty()) {
        refuse(parentWidget(), tr("Failed Initializing Automatic Update"),
               tr("The proper firmware file for this device could not be identified."));
        return false;
    }
    const QSerialPortInfo port = direct->contactData().serialPort();
    if (Qel::DCRUniversal::hasV2FWU(data) || port.isNull())
        return carryOutV2Fwu(direct, file, m_repository->versionNumber(data));
    return carryOutUsbDriveFwu(port, file);
}

bool FirmwareUpdateUIHelper::carryOutUsbDriveFwu(const QSerialPortInfo &port, QString file)
{
    // The drive takes whatever is copied onto it: the folder's checksum list is this road's only check.
    const QString why = Zan::FirmwareUploader::checksumRefusal(file, Zan::checkAgainstManifest(file));
    if (!why.isEmpty()) {
        qCCritical(lcApp).noquote() << "USB drive update refused:" << why;
        refuse(parentWidget(), tr("Firmware File Refused"), why);
        return false;
    }
    QTemporaryDir temporary;
    if (file.endsWith(QLatin1String(".sfwu"))) {
        if (Zan::FirmwareUploader::getFirmwareType(file) != Zan::FirmwareUploader::Sfwu) {
            refuse(parentWidget(), tr("Failed Identifying SFWU"),
                   tr("The file \"%1\" could not be identified as a Secure Firmware Update.").arg(file));
            return false;
        }
        const QString details = tr("Ouch! I failed to prepare the update. Details: %1");
        if (!temporary.isValid()) {
            refuse(parentWidget(), tr("Failed Preparing Firmware Update"),
                   details.arg(tr("A temporary directory could not be created")));
            return false;
        }
        const QString image = QDir(temporary.path()).filePath(QStringLiteral("firmware.bin"));
        qCDebug(lcApp) << "dropping FW to" << image;
        if (!Zan::FirmwareUploader::dropSfwuFirmwareTo(file, image)) {
            refuse(parentWidget(), tr("Failed Preparing Firmware Update"),
                   details.arg(tr("The firmware couldn't be extracted from \"%1\"").arg(file)));
            return false;
        }
        file = image;
    }
    SerialDriveFwuDialog dialog(parentWidget());
    if (m_usbDriveSetup)
        m_usbDriveSetup(dialog);
    if (m_serialCommunicator)
        return dialog.runFirmwareUpdate(file, port, m_serialCommunicator);
    return m_deviceManager ? dialog.runFirmwareUpdate(file, port, m_deviceManager)
                           : dialog.runFirmwareUpdate(file, port, static_cast<Zan::DeviceCommunicator *>(nullptr));
}

bool FirmwareUpdateUIHelper::carryOutV2Fwu(Zan::DirectlyConnectedDevice *device, const QString &file,
                                           const Zan::FirmwareVersionNumber &target)
{
    Q_ASSERT(device);
    const std::unique_ptr<Zan::FirmwareUploader> uploader = openSfwu(file);
    if (!uploader)
        return false;
    if (!isFirmwareCompatible(uploader.get(), device)) {
        refuse(parentWidget(), tr("Firmware incompatible with device"),
               tr("The selected firmware is not compatible with the device."));
        return false;
    }
    FirmwareUpdateDialog dialog(uploader.get(), device, parentWidget());
    const bool targetSet = isFirmwareVersionSet(target);
    const Zan::FirmwareVersionNumber current = device->firmwareVersion();
    if (targetSet && target <= current) {
        const bool same = target == current;
        const QString word = same ? tr("Reinstall") : tr("Downgrade");
        Prompter::Box box;
        box.icon = Prompter::Icon::Warning;
        box.title = tr("Firmware %1").arg(word);
        box.text = tr("<p>The firmware version %1 delivered with this software seems to be %2 the one installed "
                      "on the device.</p><p>Are you sure you want to upload it?</p>")
                       .arg(target.toDisplayString(), same ? tr("the same as") : tr("older than"));
        box.buttons = {{tr("Yes, Please %1").arg(word), Prompter::Role::Yes},
                       {tr("No, Forget It!"), Prompter::Role::No}};
        box.defaultButton = 1;
        if (Prompter::current().show(parentWidget(), box) != 0)
            return false;
    }
    if (targetSet)
        dialog.setTargetFirmwareVersion(target);
    dialog.exec();
    return dialog.outcome() == FirmwareUpdateDialog::Outcome::Succeeded;
}

void FirmwareUpdateUIHelper::batchFirmwareUpdate()
{
    Q_ASSERT(m_overviewModel);
    BatchFwUpdateDialog dialog(m_overviewModel, m_repository, parentWidget());
    dialog.exec();
}

void FirmwareUpdateUIHelper::batchFirmwareUpload()
{
    Q_ASSERT(m_overviewModel);
    const QString key = QStringLiteral("sfwuFnam");
    QSettings settings;
    const QString start =
        settings.value(key, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)).toString();
    const QString file = QFileDialog::getOpenFileName(parentWidget(), tr("Choose Firmware..."), start,
                                                      tr("Secure Firmware Update (*.sfwu)"));
    if (file.isEmpty())
        return;
    std::unique_ptr<Zan::FirmwareUploader> uploader = openSfwu(file);
    if (!uploader)
        return;
    settings.setValue(key, file);
    uploader->setParent(nullptr);
    BatchFwUploadDialog dialog(m_overviewModel, m_repository, std::move(uploader), parentWidget());
    dialog.exec();
}

std::unique_ptr<Zan::FirmwareUploader> FirmwareUpdateUIHelper::openSfwu(const QString &file)
{
    auto uploader = std::make_unique<Zan::FirmwareUploader>(QStringLiteral("tftp_tmp"), m_repository, this);
    uploader->setTimeoutInterval(m_updateTimeout);
    uploader->setFirmwareFile(file);
    if (std::find(std::begin(AcceptedFamilies), std::end(AcceptedFamilies), uploader->firmwareFamily())
        != std::end(AcceptedFamilies))
        return uploader;
    const QString app = QCoreApplication::applicationName();
    refuse(parentWidget(), tr("Not a %1 firmware").arg(app),
           tr("The selected file could not be identified as a %1 firmware update.").arg(app));
    return nullptr;
}

bool FirmwareUpdateUIHelper::requireFirmware(Zan::Device *device, const std::function<bool(const Zan::Device *)> &isGood,
                                             const QString &text, bool offerIgnore)
{
    Q_ASSERT(device && isGood);
    if (isGood(device))
        return true;
    Prompter::Box box;
    box.icon = Prompter::Icon::Information;
    box.title = tr("Firmware Update Needed");
    box.text = text;
    box.buttons = {{tr("Update Firmware Now"), Prompter::Role::Accept}, {tr("Cancel"), Prompter::Role::Reject}};
    enum { Update = 0, Cancel = 1, Ignore = 2 };
    if (offerIgnore)
        box.buttons.append({tr("Ignore (FOR TESTING ONLY)"), Prompter::Role::Action});
    switch (Prompter::current().show(parentWidget(), box)) {
    case Ignore:
        qCWarning(lcApp).noquote() << "Purposely ignoring FW update on" << device->technicalName();
        return true;
    case Update:
        // Only a successful update opens the gate; a failed or cancelled one leaves the old firmware.
        if (!guidedFirmwareUpdate(device))
            return false;
        if (!isGood(device))
            qCCritical(lcApp).noquote() << "FW not good despite update on" << device->technicalName();
        return true;
    default:
        return false;
    }
}

// The firmware update dialog idle (neutral and for a newer version), running, succeeded and failed, and
// the boxes of the guided update: the firmware gate with its testing button and the reinstall question.

#include "app/devices/firmware/firmwareupdatedialog.h"
#include "app/devices/firmware/firmwareupdateuihelper.h"
#include "gallery/app/gallery.h"

#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/protocol/ipdataexchanger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Puts each firmware dialog into its state by calling its own slots and setters, then hands it to
// the gallery, so no update has to run to its end. One device record over a loopback exchanger
// serves every dialog, and one temporary folder holds the image and the repository. Folder,
// exchanger and device are declared first in the page function, so they outlive the uploaders,
// dialogs and helper that are given pointers or paths to them.
const QHostAddress Loopback(QStringLiteral("127.0.0.1"));

// A version-2 Jov device of vendor 1, variant 1, at firmware 1.0.3.0, on a transport that is never started.
std::unique_ptr<Zan::DirectlyConnectedDevice> pictureDevice(Zan::DeviceCommunicator *communicator)
{
    auto device = std::make_unique<Zan::DirectlyConnectedDevice>(communicator, Zan::ConnectionInfo(Loopback), Zan::DeviceUniqueId(7), 1);
    Zan::tDeviceData record;
    record.typeId = Zan::DeviceTypeId(140);
    record.firmwareVersion = Zan::FirmwareVersionNumber(1, 0, 3, 0).toUint32();
    record.vendorId = Zan::VendorId(1);
    record.firmwareVariant = 1;
    Zan::DeviceData data(record);
    data.setName(QStringLiteral("Rack Amp"));
    // The name has to be in the data before this call, because init is handed the finished record.
    device->init(data, nullptr, nullptr, 1, {}, nullptr);
    return device;
}

// The name may contain a subfolder, but that folder must exist already, since opening a QFile does
// not create directories. The file is closed when it goes out of scope, so its 3008 bytes (8 of
// marker, 3000 of filler) are written out before the caller uses the path.
QString writeImage(const QTemporaryDir &folder, const QString &name)
{
    const QString path = QDir(folder.path()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(")JOV)FWU") + QByteArray(3000, '\x5a'));
    return path;
}

} // namespace

CORVANA_GALLERY_PAGES("firmware")
{
    QTemporaryDir folder;
    Zan::IpDataExchanger exchanger(Loopback, Zan::AbstractHeader::V2);
    const auto device = pictureDevice(&exchanger);
    const QSize size(440, 260);
    {
        Zan::FirmwareUploader uploader(QStringLiteral("tftp_tmp"), nullptr);
        FirmwareUpdateDialog neutral(&uploader, device.get());
        gallery.save(&neutral, QStringLiteral("update-dialog-idle"), size);
        FirmwareUpdateDialog newer(&uploader, device.get());
        newer.setTargetFirmwareVersion(Zan::FirmwareVersionNumber(1, 0, 4, 0));
        gallery.save(&newer, QStringLiteral("update-dialog-idle-newer"), size);
        // The result is reported by hand, without an upload, on the dialog that already has the
        // newer target version.
        newer.onUpdateFinished(Zan::FirmwareUploader::Success);
        newer.updateStateLabel(QStringLiteral("<p>The firmware on \"Rack Amp\" was updated successfully.</p>"));
        gallery.save(&newer, QStringLiteral("update-dialog-succeeded"), size);
        // A new dialog, so that nothing of the succeeded state shows in the failed one.
        FirmwareUpdateDialog failed(&uploader, device.get());
        failed.onUpdateFinished(Zan::FirmwareUploader::UploadFailed);
        failed.updateStateLabel(QStringLiteral("<p>Transferring the firmware to \"Rack Amp\" failed.</p>"));
        gallery.save(&failed, QStringLiteral("update-dialog-failed"), size);
    }
    {
        // Running: the upload starts on a transport that sends nothing; the picture is taken at once.
        Zan::FirmwareUploader uploader(QStringLiteral("tftp_tmp"), nullptr);
        // The image must be set before the start, as the uploader was constructed without one.
        uploader.setFirmwareFile(writeImage(folder, QStringLiteral("jov.sfwu")));
        FirmwareUpdateDialog running(&uploader, device.get());
        running.startFirmwareUpdate();
        running.updateStateLabel(QStringLiteral("Uploading firmware to \"Rack Amp\" ..."));
        running.updateProgressBar(0.42);
        gallery.save(&running, QStringLiteral("update-dialog-running"), size);
    }
    const QString repositoryDir = QDir(folder.path()).filePath(QStringLiteral("repository"));
    // Must come before writeImage, which puts its file into this folder.
    QDir().mkpath(repositoryDir);
    writeImage(folder, QStringLiteral("repository/ctl-0x1-2-v1.0.3.0.sfwu"));
    Qel::FirmwareRepositoryUniversal repository(repositoryDir, repositoryDir);
    FirmwareUpdateUIHelper helper(&repository, nullptr, nullptr, nullptr);
    // One callback raises both boxes, in the order of the two names: the gate first, then the
    // question.
    gallery.saveBoxes({QStringLiteral("box-firmware-update-needed"), QStringLiteral("box-firmware-reinstall")}, [&] {
        // The condition is false for any device, so the requirement is never met and the gate
        // appears.
        helper.requireFirmware(
            device.get(), [](const Zan::Device *) { return false; },
            QStringLiteral("Grouping outputs needs firmware 1.0.4 or newer on \"Rack Amp\"."), true);
        helper.guidedFirmwareUpdate(device.get());
    });
}

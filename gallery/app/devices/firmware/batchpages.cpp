// The batch firmware dialogs: the update dialog choosing (one device preselected, one offline), running and
// with its report of a failed upload; the upload dialog choosing; the USB-drive dialog idle and failed.

#include "app/devices/firmware/batchfwupdatedialog.h"
#include "app/devices/firmware/batchfwuploaddialog.h"
#include "app/devices/firmware/serialdrivefwudialog.h"
#include "gallery/app/gallery.h"

#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/firmwareuploader.h"
#include "zan/protocol/ipdataexchanger.h"

#include "support/app/fakedeviceoverviewmodel.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QHostAddress Loopback(QStringLiteral("127.0.0.1"));

// Owns the devices of one scene together with the exchanger they point to. It is declared first in
// its block, so it outlives the overview model and the dialog that use the raw pointers from
// add().
struct PictureDevices
{
    // Builds a device from a filled-in record and returns a pointer that stays owned by this
    // struct. Unique ids come from the current count: the first device gets 1, the second 2.
    Zan::DirectlyConnectedDevice *add(const char *name, int vendor, const Zan::FirmwareVersionNumber &firmware,
                                      bool online = true)
    {
        auto d = std::make_unique<Zan::DirectlyConnectedDevice>(&exchanger, Zan::ConnectionInfo(Loopback),
                                                                Zan::DeviceUniqueId(quint32(devices.size() + 1)), 1);
        Zan::tDeviceData record;
        record.typeId = Zan::DeviceTypeId(140);
        record.firmwareVersion = firmware.toUint32();
        record.vendorId = Zan::VendorId(vendor);
        record.firmwareVariant = 1;
        Zan::DeviceData data(record);
        data.setName(QString::fromLatin1(name));
        d->init(data, nullptr, nullptr, 1, {}, nullptr);
        d->setConnectionAlive(online);
        devices.push_back(std::move(d));
        return devices.back().get();
    }

    // Never started: nothing is sent.
    Zan::IpDataExchanger exchanger{Loopback, Zan::AbstractHeader::V2};
    // Holding the devices by unique_ptr keeps their addresses stable when the vector grows, so
    // pointers returned earlier stay valid. Declared after the exchanger, so the devices are
    // destroyed before it.
    std::vector<std::unique_ptr<Zan::DirectlyConnectedDevice>> devices;
};

// The file is closed when the QFile goes out of scope, so its content is complete on return. If it
// cannot be opened, nothing is written and no error is reported.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

} // namespace

CORVANA_GALLERY_PAGES("firmware")
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    // The eight-byte opening plus 3000 filler bytes make 3008 bytes. Both files are written before
    // the repository is built on their folder.
    writeFile(dir.filePath(QStringLiteral("ctl-0x1-2-v1.0.3.0.sfwu")), QByteArray(")JOV)FWU") + QByteArray(3000, 'z'));
    // This one is 200 filler bytes without that opening, and serves the scene with the failed
    // update.
    writeFile(dir.filePath(QStringLiteral("bad-0x2-2-v1.0.5.0.sfwu")), QByteArray(200, 'x'));
    Qel::FirmwareRepositoryUniversal repository(folder.path(), folder.path());
    const QSize size(670, 420);
    {
        PictureDevices devices;
        FakeDeviceOverviewModel overview;
        overview.setRows({{devices.add("Stage Left", 1, {1, 0, 2, 0})},
                          {devices.add("Stage Right", 1, {1, 0, 3, 0})},
                          {devices.add("Delay Tower", 1, {1, 0, 2, 0}, false)}});
        BatchFwUpdateDialog choosing(&overview, &repository);
        gallery.save(&choosing, QStringLiteral("batch-update-idle"), size);
        // The picture follows the click directly. As the exchanger is never started, no answer can
        // carry the update past its running state.
        choosing.findChild<QPushButton *>(QStringLiteral("okayButton"))->click();
        gallery.save(&choosing, QStringLiteral("batch-update-running"), size);
    }
    {
        PictureDevices devices;
        FakeDeviceOverviewModel overview;
        overview.setRows({{devices.add("Front Fill", 2, {1, 0, 2, 0})}});
        BatchFwUpdateDialog failed(&overview, &repository);
        failed.findChild<QPushButton *>(QStringLiteral("okayButton"))->click();
        gallery.save(&failed, QStringLiteral("batch-update-failed"), size);
    }
    {
        PictureDevices devices;
        FakeDeviceOverviewModel overview;
        overview.setRows({{devices.add("Stage Left", 1, {1, 0, 2, 0})}, {devices.add("Stage Right", 1, {1, 0, 3, 0})}});
        // The file must be set before the uploader is moved into the dialog, since the local
        // pointer is null afterwards.
        auto chosen = std::make_unique<Zan::FirmwareUploader>(QStringLiteral("tftp_tmp"), &repository);
        chosen->setFirmwareFile(dir.filePath(QStringLiteral("ctl-0x1-2-v1.0.3.0.sfwu")));
        BatchFwUploadDialog upload(&overview, &repository, std::move(chosen));
        gallery.save(&upload, QStringLiteral("batch-upload-idle"), size);
    }
    {
        const QSize usbSize(420, 200);
        SerialDriveFwuDialog idle;
        gallery.save(&idle, QStringLiteral("usb-drive-idle"), usbSize);
        SerialDriveFwuDialog failed;
        // Queued before the call below, because a zero timer fires only once an event loop turns,
        // which has to happen inside runFirmwareUpdate(). Rejecting the dialog after the picture
        // closes it.
        QTimer::singleShot(0, &failed, [&] {
            gallery.save(&failed, QStringLiteral("usb-drive-failed"), usbSize);
            failed.reject();
        });
        // The failure is provoked by the arguments: a file that was never written, a
        // default-constructed port and no communicator.
        failed.runFirmwareUpdate(dir.filePath(QStringLiteral("missing.bin")), QSerialPortInfo(),
                                 static_cast<Zan::DeviceCommunicator *>(nullptr));
    }
}

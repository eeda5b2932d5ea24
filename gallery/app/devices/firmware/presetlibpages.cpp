// The preset-library upload dialog: idle with the change log of a device at version 1, idle for a device
// without a valid library, uploading, at its end, and the boxes of a failed upload and of a scenario
// database offered as a user's library. The device is a virtual amplifier in this process.

#include "app/devices/firmware/amp2presetlibuploaddialog.h"
#include "app/devices/firmware/firmwareupdateuihelper.h"
#include "gallery/app/gallery.h"

#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/preset/dcruniversal.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/answerhold.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "zan/devices/mockcommunicator.h"
#include "zan/devices/presetlistsyncer.h"

#include "support/presetlibversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using Dialog = Kos::Sui::Amp2PresetLibUploadDialog;
using namespace std::chrono_literals;

namespace {

bool waitUntil(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// A vendor-49 amplifier of type 176 at this library version (255: none valid).
std::unique_ptr<Qel::Amp2MockDevice> makeAmp(const Qel::DCRUniversal *repository, const char *name, int libVersion)
{
    Qel::MockDeviceFactory factory(repository);
    factory.setDeviceTypeId(Zan::DeviceTypeId(176));
    factory.setVendorId(Zan::VendorId(49));
    factory.setName(QString::fromLatin1(name));
    std::unique_ptr<Qel::Amp2MockDevice> device = factory.buildAmp2Device(false);
    device->setAnswerDelay(1ms);
    if (libVersion != 255)
        setPresetLibVersion(*device, libVersion);
    return device;
}

} // namespace

CORVANA_GALLERY_PAGES("firmware")
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    // Devices are injected, never polled: nothing is sent.
    Qel::DeviceManager manager(&repository, QHostAddress(QHostAddress::LocalHost));
    QTemporaryDir folder;
    const QDir dir(folder.path());
    dir.mkpath(QStringLiteral("data"));
    dir.mkpath(QStringLiteral("app"));
    dir.mkpath(QStringLiteral("firmware"));
    Qel::ScenarioConfiguration configuration(&repository, QDir(dir.filePath(QStringLiteral("data"))),
                                             QDir(dir.filePath(QStringLiteral("app"))));
    const QString firmwareDir = dir.filePath(QStringLiteral("firmware"));
    Qel::FirmwareRepositoryUniversal firmware(firmwareDir, firmwareDir);
    FirmwareUpdateUIHelper firmwareUi(&firmware, &manager, nullptr, nullptr);
    const auto older = makeAmp(&repository, "Rack Amp", 1);
    const auto blank = makeAmp(&repository, "Spare Amp", 255);
    manager.injectDevice(older.get());
    manager.injectDevice(blank.get());
    const auto syncerOf = [&](const Zan::Device *device) {
        auto *syncer = qobject_cast<Qel::SyncManagerAmp2 *>(manager.syncerForDevice(device));
        waitUntil([&] { return syncer && syncer->presetListSyncer()->presetLibVersion().has_value(); });
        return syncer;
    };
    Qel::SyncManagerAmp2 *olderSyncer = syncerOf(older.get());
    Qel::SyncManagerAmp2 *blankSyncer = syncerOf(blank.get());
    if (!olderSyncer || !blankSyncer)
        return;
    const QSize size(420, 340);
    const auto uploadButton = [](Dialog *dialog) -> QPushButton * {
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Upload"))
                return b;
        return nullptr;
    };
    {
        std::unique_ptr<Dialog> dialog(Dialog::prepareUpdateDialog(olderSyncer, &configuration, &firmwareUi, nullptr));
        if (!dialog)
            return;
        waitUntil([&] { return uploadButton(dialog.get())->isEnabled(); });
        gallery.save(dialog.get(), QStringLiteral("presetlib-update-idle"), size);
        // Pictured held after its first preset.
        Qel::holdAfterWrites(older.get(), Zan::BasicHeader::MsgPreset, 1);
        uploadButton(dialog.get())->click();
        waitUntil([&] { return older->mockCommunicator()->isHolding(); });
        gallery.save(dialog.get(), QStringLiteral("presetlib-update-running"), size);
        older->mockCommunicator()->releaseHold();
        waitUntil([&] { return !dialog->isUploading(); });
    }
    {
        std::unique_ptr<Dialog> dialog(Dialog::prepareUpdateDialog(blankSyncer, &configuration, &firmwareUi, nullptr));
        if (!dialog)
            return;
        waitUntil([&] { return uploadButton(dialog.get())->isEnabled(); });
        gallery.save(dialog.get(), QStringLiteral("presetlib-update-idle-invalid"), size);
        // At its last phase, just before the dialog ends with its result. The device is held at its first preset,
        // so that no progress of the upload itself overtakes the one pictured on a slow machine.
        Qel::holdAfterWrites(blank.get(), Zan::BasicHeader::MsgPreset, 0);
        uploadButton(dialog.get())->click();
        waitUntil([&] { return blank->mockCommunicator()->isHolding(); });
        dialog->onProgress(1.0);
        dialog->findChild<QLabel *>(QStringLiteral("progressLabel"))->setText(QStringLiteral("..."));
        gallery.save(dialog.get(), QStringLiteral("presetlib-update-done"), size);
        blank->mockCommunicator()->releaseHold();
        waitUntil([&] { return !dialog->isUploading(); });
        gallery.saveBoxes({QStringLiteral("box-presetlib-failed")},
                          [&] { dialog->onFailed(Zan::AbstractRequest::TimedOut); });
    }
    const QString scenarioDb = dir.filePath(QStringLiteral("scenario.plib"));
    {
        QFile file(scenarioDb);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray("SQLite format 3", 16) + QByteArray(100, '\0'));
    }
    Dialog::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return scenarioDb; });
    gallery.saveBoxes({QStringLiteral("box-presetlib-scenario-database")},
                      [&] { delete Dialog::prepareUploadDialog(blankSyncer, &configuration, nullptr); });
    Dialog::setFileChooser({});
}

#include "zan/devices/firmwareuploadstrategies.h"

#include "zan/common/logging.h"
#include "zan/common/savefile.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/firmwareuploadrequest.h"
#include "zan/devices/firmwareversionrequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/protocol/abstractbootloaderrepository.h"
#include "zan/protocol/tftpserver.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPair>
#include <QVector>

namespace Zan {

namespace {

constexpr int LinkLocalExtraMs = 30000;
const char ServedFileName[] = "firmware.bin";

bool isLinkLocal(const QHostAddress &address)
{
    return !address.isNull() && address.isInSubnet(QHostAddress(QStringLiteral("169.254.0.0")), 16);
}

} // namespace

// ---- base ----

FirmwareUploader::AbstractUploadStrategy::AbstractUploadStrategy(FirmwareUploader *uploader)
    : m_uploader(uploader)
{
}

FirmwareUploader::AbstractUploadStrategy::~AbstractUploadStrategy() = default;

void FirmwareUploader::AbstractUploadStrategy::shutDown()
{
    m_shutDown = true;
    for (const QPointer<AbstractRequest> &r : qAsConst(m_requests)) {
        if (!r)
            continue;
        QObject::disconnect(r, nullptr, this, nullptr);
        if (r->isStarted())
            r->abort();
        else
            r->deleteLater();
    }
    m_requests.clear();
}

void FirmwareUploader::AbstractUploadStrategy::failOn(AbstractRequest *request, const char *what,
                                                      const QString &message)
{
    connect(request, &AbstractRequest::failed, this, [this, what, message](AbstractRequest::FailureReason reason) {
        qCWarning(Zan::lcDevices) << what << "failed, reason =" << int(reason);
        errorReport(message);
    });
}

void FirmwareUploader::AbstractUploadStrategy::failBeforeSending()
{
    if (m_failed || m_shutDown)
        return;
    m_failed = true;
    m_uploader->endWith(InitFailed);
}

void FirmwareUploader::AbstractUploadStrategy::errorReport(const QString &message, const QString &title)
{
    if (m_failed || m_shutDown)
        return;
    m_failed = true;
    m_uploader->emitLog(tr("<b>Error:</b> %1").arg(message), title);
    m_uploader->endWith(UploadFailed);
}

// ---- version 1 ----

FirmwareUploader::V1UploadStrategy::V1UploadStrategy(FirmwareUploader *uploader, const QString &serverDirName)
    : AbstractUploadStrategy(uploader)
    , m_initTimer(this)
    , m_serverDir(QDir::temp().filePath(serverDirName + QStringLiteral("-XXXXXX")))
{
    m_initTimer.setSingleShot(true);
    m_initTimer.setInterval(int(uploader->v1StartTimeout().count()));
    connect(&m_initTimer, &QTimer::timeout, this, [this] { onFirmwareUploadInitFailed(); });
}

FirmwareUploader::V1UploadStrategy::~V1UploadStrategy()
{
    V1UploadStrategy::shutDown();
}

void FirmwareUploader::V1UploadStrategy::shutDown()
{
    AbstractUploadStrategy::shutDown();
    m_initTimer.stop();
    if (m_bootloaderRequest && !m_bootloaderRequest->isStarted())
        delete m_bootloaderRequest.data();
    if (m_serverThread) {
        m_serverThread->disconnect(this);
        m_serverThread->disconnect(m_uploader);
        stopServer();
        m_serverThread->quit();
        m_serverThread->wait();
        m_serverThread = nullptr;
        m_server = nullptr;
    }
}

void FirmwareUploader::V1UploadStrategy::uploadFirmware()
{
    DirectlyConnectedDevice *device = m_uploader->device();
    if (!device) {
        failToStart(QStringLiteral("The device to update is gone."), tr("The device is no longer available."));
        return;
    }
    m_bootloaderRequest = track(device->prepareSwitchToBootloaderRequest(true));
    const QString path = dropFirmwareToServerDir();
    if (path.isEmpty()) {
        failToStart(QStringLiteral("The firmware image could not be put into the server directory."),
                    tr("Error when reading firmware file"));
        return;
    }

    m_server = new TftpServer(path, m_bootloaderRequest->localAddress());
    m_server->setPort(m_uploader->tftpPort());
    m_serverThread = new QThread(this);
    connect(m_serverThread, &QThread::started, m_server, &TftpServer::start);
    connect(m_server, &TftpServer::finished, m_serverThread, &QThread::quit);
    // The server lives in the thread: it is deleted there as the thread ends.
    connect(m_serverThread, &QThread::finished, m_server, &QObject::deleteLater);
    connect(m_server, &TftpServer::started, this, [this] { onServerStarted(); });
    connect(m_serverThread, &QThread::finished, m_uploader, &FirmwareUploader::reportUploadFinished);
    connect(m_serverThread, &QThread::finished, this, [this] {
        m_serverThread = nullptr;
        m_server = nullptr;
    });
    connect(m_server, &TftpServer::startingTransfer, this, [this](const QHostAddress &d) { onTransferStarted(d); });
    connect(m_server, &TftpServer::transferFinished, this, [this](const QHostAddress &d) { onTransferFinished(d); });
    connect(m_server, &TftpServer::transferFailed, this,
            [this](const QHostAddress &d) { onFirmwareUploadFailed(d); });
    connect(m_server, &TftpServer::transferProgressed, this, [this](double progress, const QHostAddress &d) {
        if (isTheDevice(d))
            m_uploader->reportUploadProgress(progress);
    });
    connect(m_server, &TftpServer::startFailed, this, [this] { onServerInitFailed(); });
    m_server->moveToThread(m_serverThread);
    m_serverThread->start(QThread::LowPriority);
    m_initTimer.start();
}

QString FirmwareUploader::V1UploadStrategy::dropFirmwareToServerDir()
{
    if (!m_serverDir.isValid())
        return QString();
    const QString target = m_serverDir.filePath(QLatin1String(ServedFileName));
    QFile::remove(target);
    switch (m_uploader->firmwareType()) {
    case Sfwu:
        qCDebug(Zan::lcDevices) << "Copying SFWU file without header to" << target;
        return dropSfwuFirmwareTo(m_uploader->m_firmwareFile, target) ? target : QString();
    case EncryptedSfwu: {
        // The bootloader takes the plain image only: decrypt (which also checks the image) and
        // serve it without its header, as a plain file would be.
        qCDebug(Zan::lcDevices) << "Copying decrypted SFWU file without header to" << target;
        const QByteArray plain = m_uploader->readFwBinary();
        if (plain.size() <= SfwuHeaderSize)
            return QString();
        return saveWholeFile(target, plain.mid(SfwuHeaderSize)) ? target : QString();
    }
    case RawImage:
    case Unidentified:
        break;
    }
    qCDebug(Zan::lcDevices) << "Copying FWU file to" << target;
    return QFile::copy(m_uploader->m_firmwareFile, target) ? target : QString();
}

bool FirmwareUploader::V1UploadStrategy::isTheDevice(const QHostAddress &destination) const
{
    const DirectlyConnectedDevice *device = m_uploader->device();
    const QHostAddress host = device ? device->contactData().hostAddress() : QHostAddress();
    return host.isNull() || host.isEqual(destination, QHostAddress::TolerantConversion);
}

void FirmwareUploader::V1UploadStrategy::stopServer()
{
    if (m_server)
        QMetaObject::invokeMethod(m_server, "stop", Qt::QueuedConnection);
}

void FirmwareUploader::V1UploadStrategy::failToStart(const QString &warning, const QString &message)
{
    qCWarning(Zan::lcDevices).noquote() << warning;
    m_initTimer.stop();
    if (m_bootloaderRequest && !m_bootloaderRequest->isStarted())
        delete m_bootloaderRequest.data();
    m_uploader->emitLog(tr("<b>Error:</b> %1").arg(message), tr("Init Fail"));
    m_uploader->setStatus(InitFailed);
    if (m_server)
        stopServer();
    else
        m_uploader->endWith(InitFailed);
}

void FirmwareUploader::V1UploadStrategy::onServerStarted()
{
    qCDebug(Zan::lcDevices) << "Switching device to bootloader mode...";
    m_uploader->emitLog(tr("The firmware upload server is running, now switching device to bootloader mode..."),
                        tr("Preparing..."));
    if (!m_bootloaderRequest)
        return;
    // A device that refuses the switch will never ask for the image: say so now, with the reason,
    // instead of blaming a firewall when the start time-out fires. An unanswered switch may still
    // have reached a device that restarted at once, so that one waits for the time-out.
    connect(m_bootloaderRequest, &AbstractRequest::failed, this, [this](AbstractRequest::FailureReason reason) {
        qCWarning(Zan::lcDevices) << "Switch to bootloader failed, reason =" << int(reason);
        if (m_transferRunning)
            return;
        if (reason == AbstractRequest::TimedOut) {
            m_switchUnanswered = true;
            return;
        }
        failToStart(QStringLiteral("The device refused to switch to its bootloader."),
                    tr("Could not switch the device to bootloader."));
    });
    m_bootloaderRequest->send();
}

void FirmwareUploader::V1UploadStrategy::onTransferStarted(const QHostAddress &destination)
{
    if (!isTheDevice(destination)) {
        qCWarning(Zan::lcDevices) << "Firmware requested by" << destination << "which is not the device being updated";
        return;
    }
    m_transferRunning = true;
    m_initTimer.stop();
    qCDebug(Zan::lcDevices) << "Upload of firmware has started...";
    m_uploader->emitLog(tr("Uploading firmware to device..."), tr("Uploading..."));
}

void FirmwareUploader::V1UploadStrategy::onTransferFinished(const QHostAddress &destination)
{
    if (!isTheDevice(destination))
        return;
    m_uploader->setStatus(Success);
    stopServer();
    qCDebug(Zan::lcDevices) << "The firmware upload is complete. Shutting down the server...";
    m_uploader->emitLog(tr("The firmware upload is finished."), tr("Upload Complete"));
}

void FirmwareUploader::V1UploadStrategy::onFirmwareUploadFailed(const QHostAddress &destination)
{
    if (!isTheDevice(destination))
        return;
    m_uploader->setStatus(UploadFailed);
    stopServer();
    qCWarning(Zan::lcDevices) << "The firmware upload could not be completed. Shutting down the server...";
    m_uploader->emitLog(tr("<b>Error:</b> The firmware update could not be completed."), tr("Upload Fail"));
}

void FirmwareUploader::V1UploadStrategy::onServerInitFailed()
{
    failToStart(QStringLiteral("The TFTP server for the firmware update could not be initialized."),
                tr("Failed to initialize the server for firmware update."));
}

void FirmwareUploader::V1UploadStrategy::onFirmwareUploadInitFailed()
{
    m_uploader->setStatus(InitFailed);
    stopServer();
    qCWarning(Zan::lcDevices) << "The firmware upload could not be initialized. Shutting down the server...";
    if (m_switchUnanswered) {
        m_uploader->emitLog(tr("<b>Error:</b> The device did not answer the switch to its bootloader and did not "
                               "ask for the firmware."),
                            tr("Init Fail"));
        return;
    }
    m_uploader->emitLog(tr("<b>Error:</b> The firmware update could not be initialized.\nThis may have happened "
                           "because of a conflict with your system's firewall."),
                        tr("Init Fail"));
}

// ---- version 2 ----

FirmwareUploader::V2UploadStrategy::V2UploadStrategy(FirmwareUploader *uploader)
    : AbstractUploadStrategy(uploader)
    , m_watchdog(this)
{
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] { onWatchdog(); });
}

void FirmwareUploader::V2UploadStrategy::shutDown()
{
    AbstractUploadStrategy::shutDown();
    m_watchdog.stop();
}

void FirmwareUploader::V2UploadStrategy::uploadFirmware()
{
    requestVersions(Stage::BeforeUpdate);
}

void FirmwareUploader::V2UploadStrategy::requestVersions(Stage stage)
{
    DirectlyConnectedDevice *device = m_uploader->device();
    if (!device) {
        errorReport(tr("The bootloader version could not be determined."));
        return;
    }
    auto *request = track(new FirmwareVersionRequest(device));
    connect(request, &AbstractRequest::finished, this, [this, request, stage] { checkBootloaders(request, stage); });
    failOn(request, "Firmware version request", tr("The bootloader version could not be determined."));
    request->send();
}

void FirmwareUploader::V2UploadStrategy::checkBootloaders(const FirmwareVersionRequest *versions, Stage stage)
{
    DirectlyConnectedDevice *device = m_uploader->device();
    if (!device) {
        errorReport(tr("The bootloader version could not be determined."));
        return;
    }
    const AbstractBootloaderRepository *repo = m_uploader->repository();
    const int n = device->nComponents();
    if (n <= 0) {
        // A device that has not told its components yet: nothing to examine, nothing to wait for.
        m_toClear = 1;
        clearingStep(stage);
        return;
    }
    // Every bootloader file is found and checked before the first one is sent.
    QVector<QPair<int, QString>> files;
    for (int i = 0; i < n; ++i) {
        const FirmwareVersionNumber required = versions->requiredBootloaderVersion(i);
        const FirmwareVersionNumber current = versions->currentBootloaderVersion(i);
        if (!repo || !repo->blUpdateRequired(device->deviceData(), required, current))
            continue;
        const QString file = repo->blFilename(device->deviceData(), required);
        if (file.isEmpty()) {
            qCWarning(Zan::lcDevices) << "No appropriate bootloader available: Current is" << current.toString() << ", we require"
                       << required.toString() << "for firmware" << device->firmwareVersion().toString();
            errorReport(tr("No bootloader available for firmware %1.").arg(device->firmwareVersion().toString()));
            return;
        }
        if (!m_uploader->imageMayBeSent(file)) {
            failBeforeSending();
            return;
        }
        files.append({i, file});
    }
    m_toClear = n;
    for (int unchanged = n - files.size(); unchanged > 0; --unchanged)
        clearingStep(stage);
    for (const auto &[i, file] : files) {
        if (m_failed)
            return;
        qCDebug(Zan::lcDevices) << "Starting upload of bootloader" << file << "to component #" << i;
        auto *upload = track(FirmwareUploadRequest::fromFnam(device, file, FirmwareUploadRequest::Bootloader, quint8(i)));
        m_uploader->emitLog(tr("Updating the bootloader..."), tr("Updating BL..."));
        connect(upload, &AbstractRequest::finished, this, [this, stage] { clearingStep(stage); });
        failOn(upload, "Bootloader update", tr("Bootloader update failed."));
        upload->send();
    }
}

void FirmwareUploader::V2UploadStrategy::clearingStep(Stage stage)
{
    if (m_failed || --m_toClear != 0)
        return;
    if (stage == Stage::BeforeUpdate)
        uploadImage();
    else
        complete();
}

void FirmwareUploader::V2UploadStrategy::uploadImage()
{
    DirectlyConnectedDevice *device = m_uploader->device();
    const QByteArray image = m_uploader->readFwBinary();
    if (image.isEmpty() || !device) {
        errorReport(tr("Error when reading firmware file"));
        return;
    }
    auto *upload = track(new FirmwareUploadRequest(device, FirmwareUploadRequest::Firmware, image,
                                                   FirmwareUploadRequest::AllComponents));
    m_uploader->emitLog(tr("%1 is preparing for firmware update. This may take a minute...")
                            .arg(m_uploader->deviceName()),
                        tr("Preparing..."));
    connect(upload, &AbstractRequest::progressed, this, [this](double p) {
        if (p > 0)
            m_uploader->emitLog(tr("Uploading firmware to device..."), tr("Uploading..."));
        m_uploader->reportUploadProgress(p);
    });
    failOn(upload, "Firmware update", tr("The firmware update could not be completed."));
    connect(upload, &AbstractRequest::finished, this, [this] {
        m_uploader->emitLog(tr("Upload complete. Triggering update..."), tr("Initiating..."));
        DirectlyConnectedDevice *d = m_uploader->device();
        if (!d) {
            errorReport(tr("Could not switch the device to bootloader."));
            return;
        }
        auto *install = track(d->prepareSwitchToBootloaderRequest(false));
        connect(install, &AbstractRequest::finished, this, [this] { trigger(); });
        failOn(install, "Switch to bootloader", tr("Could not switch the device to bootloader."));
        install->send();
    });
    upload->send();
}

void FirmwareUploader::V2UploadStrategy::trigger()
{
    DirectlyConnectedDevice *device = m_uploader->device();
    if (!device) {
        errorReport(tr("%1 is not coming back online.").arg(m_uploader->deviceName()), tr("Disappeared"));
        return;
    }
    m_uploader->emitLog(tr("%1 is initiating the update...").arg(m_uploader->deviceName()), tr("Initiating..."));
    const int extra = isLinkLocal(device->contactData().hostAddress()) ? LinkLocalExtraMs : 0;
    m_watchdog.start(int(m_uploader->timeoutInterval().count()) + extra);
    m_uploader->setWaitConnection(
        connect(device, &Device::onlineStateChanged, this, [this] { onOnlineStateChanged(); }));
}

void FirmwareUploader::V2UploadStrategy::onOnlineStateChanged()
{
    DirectlyConnectedDevice *device = m_uploader->device();
    if (!device)
        return;
    if (device->isOnline()) {
        qCDebug(Zan::lcDevices) << "Device is back online, continuing v2 update procedure.";
        m_uploader->dropWaitConnection();
        requestVersions(Stage::AfterUpdate);
        return;
    }
    qCDebug(Zan::lcDevices) << "Device detected going offline...";
    m_uploader->emitLog(tr("%1 is updating itself, waiting for it to come back online...").arg(m_uploader->deviceName()),
                        tr("Processing..."));
}

void FirmwareUploader::V2UploadStrategy::onWatchdog()
{
    if (!m_uploader->dropWaitConnection())
        return;
    const DirectlyConnectedDevice *device = m_uploader->device();
    const bool online = device && device->isOnline();
    qCWarning(Zan::lcDevices) << "Device stays" << (online ? "online" : "offline");
    if (online)
        errorReport(tr("%1 cannot be detected going offline.").arg(m_uploader->deviceName()));
    else
        errorReport(tr("%1 is not coming back online.").arg(m_uploader->deviceName()), tr("Disappeared"));
}

void FirmwareUploader::V2UploadStrategy::complete()
{
    m_watchdog.stop();
    m_uploader->setStatus(Success);
    m_uploader->emitLog(tr("%1 is now up and running with the new firmare").arg(m_uploader->deviceName()), tr("Done"));
    m_uploader->finishUpdate();
}

// ---- downgrade ----

FirmwareUploader::V2toV1DowngradeStrategy::V2toV1DowngradeStrategy(FirmwareUploader *uploader,
                                                                   const QString &serverDirName)
    : AbstractUploadStrategy(uploader)
    , m_v1(std::make_unique<V1UploadStrategy>(uploader, serverDirName))
{
}

void FirmwareUploader::V2toV1DowngradeStrategy::shutDown()
{
    AbstractUploadStrategy::shutDown();
    m_v1->shutDown();
}

void FirmwareUploader::V2toV1DowngradeStrategy::uploadFirmware()
{
    DirectlyConnectedDevice *device = m_uploader->device();
    const AbstractBootloaderRepository *repo = m_uploader->repository();
    const QString file = device && repo ? repo->blFilename(device->deviceData(), FirmwareVersionNumber(0, 0, 0, 0))
                                        : QString();
    if (file.isEmpty()) {
        qCWarning(Zan::lcDevices) << "No v1 compatible bootloader available.";
        errorReport(tr("No downgrade compatible bootloader available."));
        return;
    }
    if (!m_uploader->imageMayBeSent(file)) {
        failBeforeSending();
        return;
    }
    qCDebug(Zan::lcDevices) << "Starting upload of bootloader" << file;
    auto *upload = track(FirmwareUploadRequest::fromFnam(device, file, FirmwareUploadRequest::Bootloader,
                                                         FirmwareUploadRequest::AllComponents));
    m_uploader->emitLog(tr("Downgrading the bootloader..."), tr("Downgrading BL..."));
    connect(upload, &AbstractRequest::finished, this, [this] { m_v1->uploadFirmware(); });
    failOn(upload, "Bootloader downgrade", tr("Bootloader downgrade failed."));
    upload->send();
}

} // namespace Zan

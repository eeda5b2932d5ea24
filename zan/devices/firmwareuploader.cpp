#include "zan/devices/firmwareuploader.h"

#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/common/savefile.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/firmwareuploadstrategies.h"
#include "zan/devices/presetbackup.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/protocol/abstractbootloaderrepository.h"
#include "zan/protocol/firmwaremanifest.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <utility>

namespace Zan {

namespace {

constexpr int HeaderReadSize = 255;
constexpr int RawMarkerOffset = 32;
const QByteArray RawMarker = QByteArray::fromHex("EFBEADDE");

const std::array<std::pair<const char *, FirmwareUploader::FirmwareFamily>, 6> FamilyTags = {{
    {")IXO", FirmwareUploader::IXO},
    {")QOR", FirmwareUploader::QOR},
    {")JOV", FirmwareUploader::JOV},
    {")ZEB", FirmwareUploader::ZEB},
    {")RUX", FirmwareUploader::RUX},
    {")RUY", FirmwareUploader::RUY},
}};

FirmwareUploader::FirmwareFamily familyOfTag(const QByteArray &tag)
{
    for (const auto &[text, family] : FamilyTags)
        if (tag == text)
            return family;
    return FirmwareUploader::NoFamily;
}

} // namespace

FirmwareUploader::FirmwareUploader(QString serverDirName, const AbstractBootloaderRepository *repository,
                                   QObject *parent)
    : QObject(parent)
    , m_serverDirName(std::move(serverDirName))
    , m_repository(repository)
    , m_timeoutTimer(this)
{
    m_timeoutTimer.setSingleShot(true);
    m_timeoutTimer.setInterval(int(m_timeout.count()));
    connect(&m_timeoutTimer, &QTimer::timeout, this, &FirmwareUploader::onDeviceNotComingBack);
}

FirmwareUploader::~FirmwareUploader()
{
    dropWaitConnection();
    if (m_strategy) {
        m_strategy->shutDown();
        m_strategy->deleteLater();
    }
}

void FirmwareUploader::setFirmwareFile(const QString &path)
{
    m_firmwareFile = path;
    m_type = Unidentified;
    m_family = NoFamily;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(Zan::lcDevices) << "Firmware" << path << "could not be opened.";
        return;
    }
    const QByteArray head = file.read(HeaderReadSize);
    if (head.size() < SfwuHeaderSize) {
        qCCritical(Zan::lcDevices) << "Firmware file way too small:" << head.size();
        return;
    }
    const QByteArray typeTag = head.mid(4, 4);
    if (head.at(0) == ')' && (typeTag == ")FWU" || typeTag == ")FWE")) {
        m_type = typeTag == ")FWE" ? EncryptedSfwu : Sfwu;
        m_family = familyOfTag(head.left(4));
        return;
    }
    if (head.mid(RawMarkerOffset, RawMarker.size()) == RawMarker) {
        m_type = RawImage;
        const QByteArray a = head.mid(128, 4);
        m_family = a.size() == 4 && a == head.mid(132, 4) ? IXO : QOR;
        return;
    }
    qCWarning(Zan::lcDevices) << "No magic header found, file remains unidentified.";
}

QString FirmwareUploader::firmwareFilename() const
{
    return QFileInfo(m_firmwareFile).fileName();
}

FirmwareUploader::FirmwareType FirmwareUploader::getFirmwareType(const QString &path)
{
    FirmwareUploader probe(QString(), nullptr);
    probe.setFirmwareFile(path);
    return probe.firmwareType();
}

bool FirmwareUploader::dropSfwuFirmwareTo(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(SfwuHeaderSize))
        return false;
    const QByteArray rest = in.readAll();
    if (rest.isEmpty())
        return false;
    return saveWholeFile(target, rest);
}

void FirmwareUploader::setTimeoutInterval(std::chrono::duration<long long, std::milli> timeout)
{
    m_timeout = std::chrono::milliseconds(timeout.count());
    m_timeoutTimer.setInterval(int(m_timeout.count()));
}

void FirmwareUploader::performUpdateProcedure(DirectlyConnectedDevice *device, PresetBackup *backup,
                                              bool waitForDevice)
{
    Q_ASSERT(device);
    m_phase = BackingUp;
    m_device = device;
    m_waitForDevice = waitForDevice;
    m_deviceName = device->name();
    m_status = Success;
    m_backupWeight = 0;
    m_presetsSaved = false;
    m_restoring = false;
    if (m_backup)
        disconnect(m_backup, nullptr, this, nullptr);
    m_backup = backup;
    // A file that is none of the known kinds would reach the device unchecked.
    if (m_type == Unidentified) {
        qCWarning(Zan::lcDevices) << "Refusing to upload the unidentified firmware file" << m_firmwareFile;
        emitLog(tr("<b>Error:</b> The firmware file %1 is not a firmware image.").arg(firmwareFilename()),
                tr("Init Fail"));
        endWith(InitFailed);
        return;
    }
    m_unlistedWarned = false;
    if (!imageMayBeSent(m_firmwareFile)) {
        endWith(InitFailed);
        return;
    }
    if (!m_backup) {
        uploadFirmware();
        return;
    }
    startBackup();
}

QString FirmwareUploader::checksumRefusal(const QString &path, ManifestVerdict verdict)
{
    const QString image = QFileInfo(path).fileName();
    const QString list = QLatin1String(FirmwareManifestName);
    switch (verdict) {
    case ManifestVerdict::Matches:
    case ManifestVerdict::NoList:
        return {};
    case ManifestVerdict::Unlisted:
        // A list that is there but misses the image is most likely a near miss of its name (a stray
        // blank, another release's list): it vouches for nothing, and sending would pass a damaged image.
        return tr("The checksum list %2 beside the firmware file %1 does not list it: the file cannot be checked.")
            .arg(image, list);
    case ManifestVerdict::Malformed:
        return tr("The checksum list %2 beside the firmware file %1 cannot be read or holds lines that are no "
                  "checksums: the file cannot be checked.")
            .arg(image, list);
    case ManifestVerdict::Mismatch:
        break;
    }
    return tr("The firmware file %1 does not match its checksum in %2: it is damaged or not the released file.")
        .arg(image, list);
}

bool FirmwareUploader::imageMayBeSent(const QString &path)
{
    const ManifestVerdict verdict = checkAgainstManifest(path);
    if (verdict == ManifestVerdict::NoList && !m_unlistedWarned) {
        m_unlistedWarned = true;
        qCWarning(lcDevices).noquote() << "Firmware image" << path << "has no" << FirmwareManifestName
                                       << "in its folder; it is sent unchecked.";
    }
    const QString why = checksumRefusal(path, verdict);
    if (why.isEmpty())
        return true;
    qCCritical(lcDevices).noquote() << "Firmware image" << path << "refused by" << FirmwareManifestName << ":" << why;
    emitLog(tr("<b>Error:</b> %1").arg(why), tr("Init Fail"));
    return false;
}

void FirmwareUploader::startBackup()
{
    connectPresetBackup();
    emitLog(tr("Downloading presets from device..."), tr("Backup..."));
    PresetListSyncer *syncer = m_device->presetListSyncer();
    if (!syncer) {
        qCWarning(Zan::lcDevices) << m_deviceName << "has no preset list to back up.";
        onPresetBackupDownloadFailed();
        return;
    }
    const PresetInfoList &list = syncer->presetList();
    const double n = list.componentCount() == 0 ? 0 : list.sizeOnComponent(0) + 1;
    m_backupWeight = (n / 10) / (2 * n / 10 + 1);
    try {
        m_backup->downloadPresetsFrom(syncer, AbstractHeader::WholeDevice);
    } catch (const Exception &e) {
        qCWarning(Zan::lcDevices).noquote() << "Preset download not started:" << e.message();
        onPresetBackupDownloadFailed();
    }
}

void FirmwareUploader::connectPresetBackup()
{
    PresetBackup *backup = m_backup.data();
    disconnect(backup, nullptr, this, nullptr);
    connect(backup, &PresetBackup::downloadFinished, this, &FirmwareUploader::onPresetBackupDownloaded);
    connect(backup, &PresetBackup::downloadFailed, this, &FirmwareUploader::onPresetBackupDownloadFailed);
    connect(backup, &PresetBackup::operationProgressed, this, &FirmwareUploader::onPresetBackupProgressed);
    connect(backup, &PresetBackup::restoreFinished, this, &FirmwareUploader::onPresetBackupRestored);
    connect(backup, &PresetBackup::restoreFailed, this, &FirmwareUploader::onPresetRestoreFailed);
    // A backup destroyed while it works reports nothing more; the update must still end.
    connect(backup, &QObject::destroyed, this, &FirmwareUploader::onPresetBackupDestroyed);
}

bool FirmwareUploader::backupAvailable() const
{
    return m_backup && !m_backup->isEmpty();
}

void FirmwareUploader::onPresetBackupDownloaded()
{
    if (m_phase != BackingUp)
        return;
    m_presetsSaved = true;
    uploadFirmware();
}

void FirmwareUploader::onPresetBackupDownloadFailed()
{
    if (m_phase != BackingUp)
        return;
    emitLog(tr("<b>Error:</b> Securing presets from device failed."), tr("Preset Backup Fail"));
    endWith(InitFailed);
}

void FirmwareUploader::onPresetBackupRestored()
{
    if (m_phase == Finishing && m_restoring)
        reportSuccess();
}

void FirmwareUploader::onPresetRestoreFailed()
{
    if (m_phase != Finishing || !m_restoring)
        return;
    emitLog(tr("<b>Error:</b> The firmware update worked, but not all Presets on %1 could be restored.").arg(m_deviceName),
            tr("Preset Restore Fail"));
    endWith(UpdatedWithErrors);
}

void FirmwareUploader::onPresetBackupDestroyed()
{
    if (m_phase == BackingUp) {
        qCWarning(Zan::lcDevices) << "The preset backup was destroyed while downloading.";
        onPresetBackupDownloadFailed();
    } else if (m_phase == Finishing && m_restoring) {
        qCWarning(Zan::lcDevices) << "The preset backup was destroyed while restoring.";
        onPresetRestoreFailed();
    }
}

QByteArray FirmwareUploader::readFwBinary() const
{
    QFile file(m_firmwareFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (m_type != EncryptedSfwu)
        return bytes;
    return m_repository ? m_repository->decrypt(bytes) : QByteArray();
}

void FirmwareUploader::uploadFirmware()
{
    qCDebug(Zan::lcDevices) << "Starting upload of firmware file" << m_firmwareFile;
    m_phase = Uploading;
    AbstractUploadStrategy *next = nullptr;
    if (!m_device || m_device->protocolVersion() != 1)
        next = new V1UploadStrategy(this, m_serverDirName);
    else if (m_type == RawImage)
        next = new V2toV1DowngradeStrategy(this, m_serverDirName);
    else
        next = new V2UploadStrategy(this);
    if (m_strategy) {
        m_strategy->shutDown();
        m_strategy->deleteLater();
    }
    m_strategy = next;
    m_strategy->uploadFirmware();
}

void FirmwareUploader::reportUploadProgress(double progress)
{
    const double w = m_backupWeight;
    emit transferProgressed(w + progress * 0.9 * (1 - 2 * w));
}

void FirmwareUploader::emitLog(const QString &message, const QString &title)
{
    m_logTitle = title;
    m_logText = message;
    emit logOutputAvailable(message);
}

void FirmwareUploader::reportUploadFinished()
{
    if (m_phase != Uploading)
        return;
    if (m_status == Success)
        finishUpdate();
    else
        endWith(m_status);
}

void FirmwareUploader::finishUpdate()
{
    m_phase = Finishing;
    if (!m_waitForDevice) {
        if (m_presetsSaved) {
            // The device may still be installing: presets sent now could be lost or refused.
            qCWarning(Zan::lcDevices) << "Not waiting for" << m_deviceName << "so its saved presets are not restored.";
            emitLog(tr("<b>Warning:</b> The firmware update worked, but the presets saved from %1 were not put back, "
                       "as the update did not wait for the device to come back.")
                        .arg(m_deviceName),
                    tr("Presets Not Restored"));
            endWith(UpdatedWithErrors);
            return;
        }
        reportSuccess();
        return;
    }
    if (m_device && m_device->isOnline()) {
        qCDebug(Zan::lcDevices) << "Device is already online, finishing update immediately.";
        onDeviceBackOnline();
        return;
    }
    emitLog(tr("%1 is busy carrying out the update. I'm waiting for it to come back online...").arg(m_deviceName),
            tr("Processing..."));
    if (m_device)
        setWaitConnection(connect(m_device.data(), &Device::deviceDataChanged, this,
                                  &FirmwareUploader::onDeviceDataChangedWhileWaiting));
    m_timeoutTimer.start();
}

void FirmwareUploader::onDeviceDataChangedWhileWaiting()
{
    qCDebug(Zan::lcDevices) << "Device is back online, finishing update.";
    // A change while the device is still off-line only shows that it is reachable again; the
    // time-out keeps running, so the wait stays bounded if nothing further comes.
    if (!m_device || !m_device->isOnline())
        return;
    m_timeoutTimer.stop();
    dropWaitConnection();
    onDeviceBackOnline();
}

void FirmwareUploader::onDeviceNotComingBack()
{
    dropWaitConnection();
    if (m_phase != Finishing)
        return;
    qCDebug(Zan::lcDevices) << m_deviceName << "is not coming back. Giving up waiting.";
    if (m_presetsSaved)
        emitLog(tr("<b>Error:</b> Presets on device cannot be restored. The firmware update seems to have worked, but "
                   "the device cannot be found back on the network."),
                tr("Preset Restore Failed"));
    else
        emitLog(tr("<b>Warning:</b> The firmware update seems to have worked, but the device cannot be found back on "
                   "the network."),
                tr("Device Missing"));
    endWith(UpdatedWithErrors);
}

void FirmwareUploader::onDeviceBackOnline()
{
    emit transferProgressed(1 - m_backupWeight);
    if (m_presetsSaved)
        startRestore();
    else
        reportSuccess();
}

void FirmwareUploader::startRestore()
{
    m_restoring = true;
    PresetListSyncer *syncer = m_device ? m_device->presetListSyncer() : nullptr;
    // Presets saved and then lost are presets not restored, never a success.
    if (!backupAvailable() || !syncer) {
        qCWarning(Zan::lcDevices) << "The presets saved from" << m_deviceName << "are no longer there to restore.";
        onPresetRestoreFailed();
        return;
    }
    emitLog(tr("Uploading Presets back to device..."), tr("Restoring Presets..."));
    try {
        m_backup->restore(syncer);
    } catch (const Exception &e) {
        qCWarning(Zan::lcDevices).noquote() << "Preset restore not started:" << e.message();
        onPresetRestoreFailed();
    }
}

void FirmwareUploader::onPresetBackupProgressed(double progress)
{
    if (m_phase != BackingUp && m_phase != Finishing) {
        qCCritical(Zan::lcDevices) << "Backup progressed (" << progress << ") in unexpected state" << int(m_phase);
        return;
    }
    const double w = m_backupWeight;
    emit transferProgressed(m_phase == BackingUp ? progress * w : 1 - w + progress * w);
}

void FirmwareUploader::reportSuccess()
{
    m_phase = Idle;
    if (m_waitForDevice)
        emitLog(tr("%1 is now up and running with the new firmware.").arg(m_deviceName), tr("Done"));
    m_status = Success;
    emit finished(Success);
}

void FirmwareUploader::endWith(Status status)
{
    if (m_phase == Idle)
        return;
    m_timeoutTimer.stop();
    dropWaitConnection();
    m_phase = Idle;
    m_status = status;
    emit finished(status);
}

void FirmwareUploader::setWaitConnection(QMetaObject::Connection connection)
{
    dropWaitConnection();
    m_waitConnection = connection;
}

bool FirmwareUploader::dropWaitConnection()
{
    return disconnect(m_waitConnection);
}

} // namespace Zan

#include "zan/devices/firmwareuploader.h"

#include "zan/common/exception.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/firmwareuploadstrategies.h"
#include "zan/protocol/abstractbootloaderrepository.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <utility>

namespace Zan {

namespace {

constexpr int HeaderReadSize = 255;
constexpr int SfwuHeaderSize = 8;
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
        qCritical() << "Firmware" << path << "could not be opened.";
        return;
    }
    const QByteArray head = file.read(HeaderReadSize);
    if (head.size() < SfwuHeaderSize) {
        qCritical() << "Firmware file way too small:" << head.size();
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
    qWarning() << "No magic header found, file remains unidentified.";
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
    QSaveFile out(target);
    return out.open(QIODevice::WriteOnly) && out.write(rest) == rest.size() && out.commit();
}

void FirmwareUploader::setTimeoutInterval(std::chrono::duration<long long, std::milli> timeout)
{
    m_timeout = std::chrono::milliseconds(timeout.count());
    m_timeoutTimer.setInterval(int(m_timeout.count()));
}

void FirmwareUploader::performUpdateProcedure(DirectlyConnectedDevice *device, PresetBackup *backup,
                                              bool waitForDevice)
{
    if (backup)
        throw Exception(QStringLiteral("A preset backup around a firmware update is not supported yet"));
    Q_ASSERT(device);
    m_phase = BackingUp;
    m_device = device;
    m_waitForDevice = waitForDevice;
    m_deviceName = device->name();
    m_status = Success;
    m_backupWeight = 0;
    // A file that is none of the known kinds would reach the device unchecked.
    if (m_type == Unidentified) {
        qWarning() << "Refusing to upload the unidentified firmware file" << m_firmwareFile;
        emitLog(tr("<b>Error:</b> The firmware file %1 is not a firmware image.").arg(firmwareFilename()),
                tr("Init Fail"));
        endWith(InitFailed);
        return;
    }
    uploadFirmware();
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
    qDebug() << "Starting upload of firmware file" << m_firmwareFile;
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
        reportSuccess();
        return;
    }
    if (m_device && m_device->isOnline()) {
        qDebug() << "Device is already online, finishing update immediately.";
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
    qDebug() << "Device is back online, finishing update.";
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
    qDebug() << m_deviceName << "is not coming back. Giving up waiting.";
    emitLog(tr("<b>Warning:</b> The firmware update seems to have worked, but the device cannot be found back on "
               "the network."),
            tr("Device Missing"));
    endWith(UpdatedWithErrors);
}

void FirmwareUploader::onDeviceBackOnline()
{
    emit transferProgressed(1 - m_backupWeight);
    reportSuccess();
}

void FirmwareUploader::onPresetBackupProgressed(double progress)
{
    if (m_phase != BackingUp && m_phase != Finishing) {
        qCritical() << "Backup progressed (" << progress << ") in unexpected state" << int(m_phase);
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

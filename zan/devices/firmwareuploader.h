#pragma once

// device() reads the guarded pointer inline, which needs the whole class.
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/protocol/firmwaremanifest.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>

namespace Zan {

class AbstractBootloaderRepository;
class PresetBackup;

// Carries out the firmware update of one directly connected device: identifies the file, runs the
// upload strategy that fits the device's protocol version and the file's type, waits for the
// device to come back and reports progress, a running log for the user and a final status.
// Every update ends with exactly one finished signal.
class FirmwareUploader : public QObject
{
    Q_OBJECT
public:
    enum Status { InitFailed = 0, UploadFailed = 1, UpdatedWithErrors = 2, Success = 3 };
    Q_ENUM(Status)
    enum FirmwareType { EncryptedSfwu = 0, Sfwu = 1, RawImage = 2, Unidentified = 3 };
    enum FirmwareFamily { IXO = 0, QOR = 1, JOV = 2, ZEB = 3, RUX = 4, RUY = 5, NoFamily = 6 };
    enum Phase { Idle, BackingUp, Uploading, Finishing };

    class AbstractUploadStrategy;
    class V1UploadStrategy;
    class V2UploadStrategy;
    class V2toV1DowngradeStrategy;

    static constexpr std::chrono::milliseconds DefaultTimeout{30000};
    static constexpr std::chrono::milliseconds DefaultV1StartTimeout{10000};
    static constexpr quint16 DefaultTftpPort = 69;
    // The header an SFWU file starts with; the bootloader takes the image without it.
    static constexpr int SfwuHeaderSize = 8;

    // serverDirName: name of the temporary directory a version-1 upload serves from.
    FirmwareUploader(QString serverDirName, const AbstractBootloaderRepository *repository,
                     QObject *parent = nullptr);
    ~FirmwareUploader() override;

    void setFirmwareFile(const QString &path);
    QString firmwareFilename() const;
    // The path as it was set.
    QString firmwareFilePath() const { return m_firmwareFile; }
    FirmwareType firmwareType() const { return m_type; }
    FirmwareFamily firmwareFamily() const { return m_family; }
    static FirmwareType getFirmwareType(const QString &path);
    // Writes the source without its 8-byte header; true when at least one byte was written.
    static bool dropSfwuFirmwareTo(const QString &source, const QString &target);

    // How long to wait for the device to come back (and the version-2 watchdog).
    void setTimeoutInterval(std::chrono::duration<long long, std::milli> timeout);
    std::chrono::milliseconds timeoutInterval() const { return m_timeout; }
    // How long a version-1 device may take to ask for its image.
    void setV1StartTimeout(std::chrono::milliseconds timeout) { m_v1StartTimeout = timeout; }
    std::chrono::milliseconds v1StartTimeout() const { return m_v1StartTimeout; }
    // The port the version-1 image is served on; devices ask on 69.
    void setTftpPort(quint16 port) { m_tftpPort = port; }
    quint16 tftpPort() const { return m_tftpPort; }

    // Refuses an unidentified file with InitFailed. With a backup the device's presets are
    // downloaded first and put back once the device is running the new firmware. Without waiting
    // for the device they cannot be put back: such an update ends with UpdatedWithErrors and the
    // backup keeps the presets for its owner.
    void performUpdateProcedure(DirectlyConnectedDevice *device, PresetBackup *backup, bool waitForDevice);
    // A backup is set, still exists and holds presets.
    bool backupAvailable() const;
    // The whole firmware file; for an encrypted file its plain image, empty when that fails.
    QByteArray readFwBinary() const;
    void uploadFirmware();
    void reportUploadProgress(double progress);
    void emitLog(const QString &message, const QString &title);
    void finishUpdate();
    void reportSuccess();
    void connectPresetBackup();

    DirectlyConnectedDevice *device() const { return m_device.data(); }
    const AbstractBootloaderRepository *repository() const { return m_repository; }
    QString deviceName() const { return m_deviceName; }
    QString serverDirName() const { return m_serverDirName; }
    Status status() const { return m_status; }
    void setStatus(Status status) { m_status = status; }
    Phase phase() const { return m_phase; }
    QString logText() const { return m_logText; }
    QString logTitle() const { return m_logTitle; }
    // The connection to the device signal being waited for; a new wait replaces the old one.
    void setWaitConnection(QMetaObject::Connection connection);
    // True when the wait was still connected.
    bool dropWaitConnection();
    // Ends a failed procedure: phase Idle and finished(status).
    void endWith(Status status);
    // Checks an image against the checksum list of its folder (firmwaremanifest.h). False, with the
    // reason in the log, when checksumRefusal gives one; without a list the image passes with one
    // warning per update.
    bool imageMayBeSent(const QString &path);
    // Why the list's verdict forbids sending the image, in words for the user that name the list and
    // the image; empty when the image is listed with its digest or has no list beside it.
    static QString checksumRefusal(const QString &path, ManifestVerdict verdict);

public slots:
    void reportUploadFinished();
    void onPresetBackupProgressed(double progress);
    void onDeviceBackOnline();
    void onDeviceNotComingBack();

signals:
    void finished(Zan::FirmwareUploader::Status status);
    void transferProgressed(double progress);
    void logOutputAvailable(const QString &message);

private:
    void onDeviceDataChangedWhileWaiting();
    void onPresetBackupDownloaded();
    void onPresetBackupDownloadFailed();
    void onPresetBackupRestored();
    void onPresetRestoreFailed();
    void onPresetBackupDestroyed();
    void startBackup();
    void startRestore();

    bool m_unlistedWarned = false;
    std::chrono::milliseconds m_timeout = DefaultTimeout;
    std::chrono::milliseconds m_v1StartTimeout = DefaultV1StartTimeout;
    quint16 m_tftpPort = DefaultTftpPort;
    QString m_serverDirName;
    QPointer<DirectlyConnectedDevice> m_device;
    const AbstractBootloaderRepository *m_repository;
    QString m_deviceName;
    QTimer m_timeoutTimer;
    QMetaObject::Connection m_waitConnection;
    // Owned; replaced and destroyed strategies are shut down and deleted through the event loop.
    AbstractUploadStrategy *m_strategy = nullptr;
    Phase m_phase = Idle;
    Status m_status = Success;
    double m_backupWeight = 0;
    QString m_logText;
    QString m_logTitle;
    QString m_firmwareFile;
    FirmwareType m_type = Unidentified;
    FirmwareFamily m_family = NoFamily;
    bool m_waitForDevice = true;
    QPointer<PresetBackup> m_backup;
    // The presets were downloaded in this update, so it succeeds only once they are back.
    bool m_presetsSaved = false;
    bool m_restoring = false;
};

} // namespace Zan

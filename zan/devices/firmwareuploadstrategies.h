#pragma once

#include "zan/devices/abstractrequest.h"
#include "zan/devices/firmwareuploader.h"

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <memory>

namespace Zan {

class FirmwareVersionRequest;
class SimpleCommandRequest;
class TftpServer;

// One way of putting an image onto the uploader's device. A strategy ends the procedure through
// the uploader exactly once; shutDown cuts it off from everything still running, so that a
// replaced or orphaned strategy reports nothing more.
class FirmwareUploader::AbstractUploadStrategy : public QObject
{
public:
    explicit AbstractUploadStrategy(FirmwareUploader *uploader);
    ~AbstractUploadStrategy() override;

    virtual void uploadFirmware() = 0;
    virtual void shutDown();

protected:
    // The request is sent later by the caller; its signals stop reaching this strategy on shutDown.
    template <class R> R *track(R *request)
    {
        m_requests << QPointer<AbstractRequest>(request);
        return request;
    }

    // Ends the procedure with UploadFailed and "<b>Error:</b> message" for the user (version 2 and
    // downgrade); only the first report counts.
    void errorReport(const QString &message, const QString &title = QStringLiteral("Failed"));
    // Ends with InitFailed after imageMayBeSent() refused an image, which said why.
    void failBeforeSending();
    // A failure of the request is logged as "<what> failed" with its reason and ends the procedure
    // through errorReport(message).
    void failOn(AbstractRequest *request, const char *what, const QString &message);

    FirmwareUploader *m_uploader;
    bool m_shutDown = false;
    bool m_failed = false;

private:
    QList<QPointer<AbstractRequest>> m_requests;
};

// Version 1: the image is served over TFTP from a thread of its own while the device, switched
// into its bootloader, fetches it.
class FirmwareUploader::V1UploadStrategy : public FirmwareUploader::AbstractUploadStrategy
{
public:
    V1UploadStrategy(FirmwareUploader *uploader, const QString &serverDirName);
    ~V1UploadStrategy() override;

    void uploadFirmware() override;
    void shutDown() override;

    // The path written, empty when the image could not be put there.
    QString dropFirmwareToServerDir();
    void onServerStarted();
    void onTransferStarted(const QHostAddress &destination);
    void onTransferFinished(const QHostAddress &destination);
    void onFirmwareUploadFailed(const QHostAddress &destination);
    void onServerInitFailed();
    void onFirmwareUploadInitFailed();

private:
    // Only a transfer to the device being updated counts; anyone else may ask for the file too.
    bool isTheDevice(const QHostAddress &destination) const;
    void stopServer();
    void failToStart(const QString &warning, const QString &message);

    QTimer m_initTimer;
    QPointer<SimpleCommandRequest> m_bootloaderRequest;
    TftpServer *m_server = nullptr;
    QThread *m_serverThread = nullptr;
    QTemporaryDir m_serverDir;
    bool m_transferRunning = false;
    bool m_switchUnanswered = false;
};

// Version 2: the image goes in-band; bootloaders are checked, and replaced where needed, before
// and after the update.
class FirmwareUploader::V2UploadStrategy : public FirmwareUploader::AbstractUploadStrategy
{
public:
    explicit V2UploadStrategy(FirmwareUploader *uploader);

    void uploadFirmware() override;
    void shutDown() override;

private:
    enum class Stage { BeforeUpdate, AfterUpdate };

    void requestVersions(Stage stage);
    void checkBootloaders(const FirmwareVersionRequest *versions, Stage stage);
    void clearingStep(Stage stage);
    void uploadImage();
    void trigger();
    void onOnlineStateChanged();
    void onWatchdog();
    void complete();

    QTimer m_watchdog;
    int m_toClear = -1;
};

// A version-2 device receiving a raw version-1 image: the version-1 compatible bootloader goes
// in-band first, then the image is served as for version 1.
class FirmwareUploader::V2toV1DowngradeStrategy : public FirmwareUploader::AbstractUploadStrategy
{
public:
    V2toV1DowngradeStrategy(FirmwareUploader *uploader, const QString &serverDirName);

    void uploadFirmware() override;
    void shutDown() override;

private:
    std::unique_ptr<V1UploadStrategy> m_v1;
};

} // namespace Zan

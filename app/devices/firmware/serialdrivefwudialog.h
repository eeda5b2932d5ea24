#pragma once

#include <QDialog>
#include <QString>
#include <QVector>

#include <chrono>
#include <functional>

class QDialogButtonBox;
class QDir;
class QLabel;
class QSerialPortInfo;
class QTimer;

namespace Zan {
class DeviceCommunicator;
}

namespace Qel {
class DeviceManager;
}

// The update of a device that takes new firmware only through its USB drive: the device is switched to its
// bootloader over the serial link, shows up as the "JOV FWU" drive, and the image is copied onto it. Every
// failure is told in the dialog's label; the user closes the dialog.
class SerialDriveFwuDialog : public QDialog
{
    Q_OBJECT

public:
    // A mounted volume as the dialog looks at it.
    struct Volume
    {
        QString device;
        QString rootPath;
        QString label;
        qint64 bytesTotal = 0;
        bool ready = false;
    };
    using VolumeLister = std::function<QVector<Volume>()>;

    static constexpr std::chrono::milliseconds DefaultPollInterval{50};
    static constexpr int DefaultPollCount = 200;

    explicit SerialDriveFwuDialog(QWidget *parent = nullptr);

    // The mounted volumes in the system's order; QStorageInfo's by default.
    void setVolumeLister(VolumeLister lister) { m_lister = std::move(lister); }
    void setPolling(std::chrono::milliseconds interval, int count);

    // Runs the whole update with the dialog shown modally, until the user closes it. True when the switch
    // command was sent, false when the file or the connection was refused.
    bool runFirmwareUpdate(const QString &file, const QSerialPortInfo &port, Qel::DeviceManager *manager);
    // The same with the switch command going to this transport.
    bool runFirmwareUpdate(const QString &file, const QSerialPortInfo &port, Zan::DeviceCommunicator *serial);

    bool validateDrive(const Volume &volume) const;
    QString statusText() const;

    // The first 32 bytes, as eight little-endian words, add up to 0.
    static bool hasImageChecksum(const QByteArray &head);

public slots:
    void pollForFwuDrives();

private:
    void copyFirmware(const QDir &drive);
    void endWith(const QString &text);
    bool isKnown(const Volume &volume) const;

    QLabel *m_label;
    QDialogButtonBox *m_buttons;
    QString m_imagePath;
    int m_countdown = -1;
    int m_pollCount = DefaultPollCount;
    QTimer *m_timer;
    QVector<Volume> m_known;
    VolumeLister m_lister;
};

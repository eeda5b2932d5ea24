/*
 * Updates a device by sending it into its bootloader and copying the image onto the drive that
 * then appears. runFirmwareUpdate() checks the file and the port, queues the switch command,
 * records the volumes already mounted and starts a timer. While the modal dialog runs its event
 * loop, each tick looks for a new volume with the right label and size. The search ends with a
 * copy attempt or with the countdown running out, and either way the label tells the result and
 * the buttons are enabled again.
 */
#include "app/devices/firmware/serialdrivefwudialog.h"

#include "app/logging.h"

#include "qel/sync/devicemanager.h"
#include "zan/protocol/devicecommunicator.h"
#include "zan/protocol/slipdataexchanger.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSerialPortInfo>
#include <QStorageInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <QtEndian>

namespace {

const char DriveLabel[] = "JOV FWU";
// The limit is in bytes and exclusive: a volume of exactly 500000 is turned down.
constexpr qint64 DriveSizeLimit = 500000;
const char OldImage[] = "firmware.bin";
const char NewImage[] = "new firmware (PLEASE DON'T TOUCH THIS DRIVE)";

QVector<SerialDriveFwuDialog::Volume> mountedVolumes()
{
    QVector<SerialDriveFwuDialog::Volume> volumes;
    for (const QStorageInfo &info : QStorageInfo::mountedVolumes())
        volumes.append({QString::fromLocal8Bit(info.device()), info.rootPath(), info.name(), info.bytesTotal(),
                        info.isReady()});
    return volumes;
}

} // namespace

SerialDriveFwuDialog::SerialDriveFwuDialog(QWidget *parent)
    : QDialog(parent)
    , m_label(new QLabel(tr("What is happening right now?"), this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this))
    , m_timer(new QTimer(this))
    , m_lister(mountedVolumes)
{
    setWindowTitle(tr("JOV Firmware Update"));
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setWordWrap(true);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_label);
    layout->addStretch();
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_timer->setInterval(DefaultPollInterval);
    connect(m_timer, &QTimer::timeout, this, &SerialDriveFwuDialog::pollForFwuDrives);
}

void SerialDriveFwuDialog::setPolling(std::chrono::milliseconds interval, int count)
{
    // A count of n allows n polls before the search gives up. With the defaults, 200 polls at 50
    // ms make about ten seconds.
    Q_ASSERT(count > 0);
    m_timer->setInterval(interval);
    m_pollCount = count;
}

bool SerialDriveFwuDialog::hasImageChecksum(const QByteArray &head)
{
    if (head.size() < 32)
        return false;
    // The unsigned sum wraps at 2^32, which is what lets non-zero words add up to 0: 1 and
    // 0xFFFFFFFF with six zero words pass. The words are read as little-endian so the result is
    // the same on every host.
    quint32 sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += qFromLittleEndian<quint32>(head.constData() + 4 * i);
    return sum == 0;
}

bool SerialDriveFwuDialog::runFirmwareUpdate(const QString &file, const QSerialPortInfo &port,
                                             Qel::DeviceManager *manager)
{
    Q_ASSERT(manager);
    return runFirmwareUpdate(file, port, manager->slipDataExchanger());
}

bool SerialDriveFwuDialog::runFirmwareUpdate(const QString &file, const QSerialPortInfo &port,
                                             Zan::DeviceCommunicator *serial)
{
    // A refusal still opens the dialog, since its label is where the user reads the reason; the
    // call returns false once the dialog is closed.
    const auto refuse = [this](const QString &text) {
        m_label->setText(text);
        exec();
        return false;
    };
    QFile image(file);
    if (!image.open(QIODevice::ReadOnly))
        return refuse(tr("ERROR: I cannot open the firmware file."));
    if (!hasImageChecksum(image.read(32)))
        return refuse(tr("ERROR: I cannot identify this file as a valid JOV firmware."));
    if (port.isNull() || !serial)
        return refuse(tr("ERROR: I cannot connect to the device."));
    m_imagePath = file;
    m_label->setText(tr("Device is now being updated. There may be OS dialogues popping up and asking you what to "
                        "do with the newly connected device. Please ignore or close them. <b>Interference of the "
                        "update process may break the device!</b>"));
    qCDebug(lcApp) << "Triggering FWU on" << port.portName() << "file is" << file;
    const Zan::V2DeviceCommandFactory factory{Zan::ConnectionInfo(port), 1, 0};
    serial->queueCmd(factory.switchToBootloaderCmd(false));
    // Volumes present at this moment are skipped by the polls, so a drive counts only if it
    // appears after this snapshot.
    m_known = m_lister();
    // The buttons stay off while the search runs; pollForFwuDrives() and endWith() turn them on
    // again.
    m_buttons->setEnabled(false);
    m_countdown = m_pollCount;
    // The timer fires inside the event loop of exec() below, so the whole search and copy happen
    // before this method returns.
    m_timer->start();
    exec();
    return true;
}

bool SerialDriveFwuDialog::validateDrive(const Volume &volume) const
{
    return volume.label == QLatin1String(DriveLabel) && volume.bytesTotal < DriveSizeLimit && volume.ready;
}

bool SerialDriveFwuDialog::isKnown(const Volume &volume) const
{
    // Device and mount path must both match, so a known device mounted at another path counts as
    // new.
    return std::any_of(m_known.begin(), m_known.end(), [&](const Volume &v) {
        return v.device == volume.device && v.rootPath == volume.rootPath;
    });
}

void SerialDriveFwuDialog::pollForFwuDrives()
{
    for (const Volume &volume : m_lister()) {
        if (isKnown(volume))
            continue;
        if (validateDrive(volume)) {
            // Stopping first keeps further ticks from starting a second copy or running down the
            // countdown after the result is shown.
            m_timer->stop();
            copyFirmware(QDir(volume.rootPath));
            m_buttons->setEnabled(true);
            return;
        }
        // A drive of the right name that is not ready yet is looked at again; other misfits are not.
        if (!(volume.label == QLatin1String(DriveLabel) && volume.bytesTotal < DriveSizeLimit))
            m_known.append(volume);
    }
    // Counts polls, not volumes: one tick takes off one, however many volumes it looked at.
    if (--m_countdown <= 0)
        endWith(tr("ERROR: I could not detect any device being switched to firmware update mode."));
}

void SerialDriveFwuDialog::endWith(const QString &text)
{
    m_timer->stop();
    m_label->setText(text);
    m_buttons->setEnabled(true);
}

void SerialDriveFwuDialog::copyFirmware(const QDir &drive)
{
    // QFile::remove() also returns false when the file does not exist, so a drive without the old
    // image is reported as a failure and receives nothing.
    if (!QFile::remove(drive.filePath(QLatin1String(OldImage)))) {
        m_label->setText(tr("ERROR: I failed removing the old firmware from the device."));
        return;
    }
    // QFile::copy() does not overwrite, so a file already present under the new name leads to the
    // error text.
    m_label->setText(QFile::copy(m_imagePath, drive.filePath(QLatin1String(NewImage)))
                         ? tr("The new firmware has successfully been copied to the device. To finish the update "
                              "process, please reboot the device.")
                         : tr("ERROR: I failed copying the new firmware to the device."));
}

QString SerialDriveFwuDialog::statusText() const
{
    return m_label->text();
}

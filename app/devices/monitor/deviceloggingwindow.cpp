/*
 * Writes a timed log of the known devices, with the LOG button as its switch. Checking it leads
 * through onLoggingToggled() to startLogging(), which connects the devices, opens the file and
 * starts the timer. Packets are merged into m_buffers, one buffer per device, and each timer tick
 * has writeLogEntry() write the buffers out and reset them. A non-null m_file marks a run in
 * progress. Unchecking, a failed write and closing the window all end in stopLogging().
 */
#include "app/devices/monitor/deviceloggingwindow.h"

#include "app/common/prompter.h"
#include "app/logging.h"

#include "qel/sync/devicemanager.h"
#include "zan/common/filehelpers.h"
#include "zan/devices/device.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/dialogs/savefiledialog.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSizePolicy>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Settings key for the path of the last run, from which the next suggestion is built.
const char PathKey[] = "deviceLogPath";

} // namespace

DeviceLoggingWindow::DeviceLoggingWindow(Qel::DeviceManager *manager, QWidget *parent)
    : QDialog(parent)
    , m_pathEdit(new QLineEdit(this))
    , m_browseButton(new QPushButton(tr("Browse"), this))
    , m_logButton(new QPushButton(tr("LOG"), this))
    , m_closeWarning(new QLabel(tr("<b>Warning</b>: Closing this window will stop the logging process!"), this))
    , m_manager(manager)
    , m_timer(new QTimer(this))
{
    Q_ASSERT(manager);
    setWindowTitle(tr("Device Logger"));
    // In design pixels: a height in screen pixels left the rows touching at 192 DPI.
    const ZanGui::Scaler scaler(this);
    setFixedHeight(scaler.px(200));
    m_pathEdit->setObjectName(QStringLiteral("filePathEdit"));
    m_pathEdit->setPlaceholderText(tr("Enter file path"));
    m_pathEdit->setProperty("blockPos", QStringLiteral("left"));
    m_browseButton->setObjectName(QStringLiteral("browseButton"));
    m_browseButton->setProperty("blockPos", QStringLiteral("right"));
    m_logButton->setObjectName(QStringLiteral("logButton"));
    m_logButton->setCheckable(true);
    QFont bold = m_logButton->font();
    bold.setBold(true);
    m_logButton->setFont(bold);
    m_closeWarning->setObjectName(QStringLiteral("closeWarning"));
    m_closeWarning->setProperty("isAlert", true);
    QSizePolicy keepSpace = m_closeWarning->sizePolicy();
    // The hidden warning keeps its space, so the rows do not jump when logging starts or stops.
    keepSpace.setRetainSizeWhenHidden(true);
    m_closeWarning->setSizePolicy(keepSpace);
    auto *closeButton = new QPushButton(tr("Close"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setFixedWidth(scaler.px(120));

    auto *layout = new QGridLayout(this);
    layout->setHorizontalSpacing(0);
    layout->addWidget(m_pathEdit, 0, 0);
    layout->addWidget(m_browseButton, 0, 1);
    layout->addWidget(m_logButton, 1, 0, 1, 2);
    layout->addWidget(m_closeWarning, 2, 0);
    layout->addWidget(closeButton, 2, 1);

    connect(m_logButton, &QPushButton::toggled, m_closeWarning, &QWidget::setVisible);
    // The path stays locked while the button is checked, so the field keeps naming the file being
    // written.
    connect(m_logButton, &QPushButton::toggled, m_pathEdit, &QWidget::setDisabled);
    connect(m_logButton, &QPushButton::toggled, m_browseButton, &QWidget::setDisabled);
    connect(closeButton, &QPushButton::clicked, this, &DeviceLoggingWindow::reject);
    // Must stay connected after the three toggled connections above, since Qt calls slots in
    // connection order. If the first entry fails, this slot unchecks the button while
    // toggled(true) is still being delivered; slots connected later would then receive true after
    // false and leave the warning visible and the path locked.
    connect(m_logButton, &QPushButton::toggled, this, &DeviceLoggingWindow::onLoggingToggled);
    connect(m_pathEdit, &QLineEdit::textChanged, this, &DeviceLoggingWindow::updateLogButtonState);
    connect(m_browseButton, &QPushButton::clicked, this, &DeviceLoggingWindow::browse);
    connect(manager, &Qel::DeviceManager::deviceFound, this, &DeviceLoggingWindow::onDeviceFound);
    connect(m_timer, &QTimer::timeout, this, &DeviceLoggingWindow::writeLogEntry);
    m_timer->setInterval(DefaultIntervalMs);
    m_closeWarning->hide();
    m_pathEdit->setText(findPathnameSuggestion());
    // setText() triggers this check only if the text really changes, so it is also run once
    // directly.
    updateLogButtonState();
}

// Defined here because the unique_ptr member needs the complete QFile type, which the header only
// declares.
DeviceLoggingWindow::~DeviceLoggingWindow() = default;

void DeviceLoggingWindow::setIntervalMs(int intervalMs)
{
    m_timer->setInterval(intervalMs);
}

QString DeviceLoggingWindow::findPathnameSuggestion() const
{
    const QString fallback =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absoluteFilePath(QStringLiteral("temperatures.log"));
    const QFileInfo stored(QSettings().value(QLatin1String(PathKey), fallback).toString());
    QString base = stored.baseName();
    // Drops an earlier counter so that suffixes do not pile up: a stored temperatures_3.log gives
    // the base temperatures, not a name like temperatures_3_1. baseName() cuts at the first dot,
    // so run.a.log gives run.
    base.remove(QRegularExpression(QStringLiteral("_\\d+$")));
    return Zan::firstFreeFileName(stored.dir().filePath(base), QStringLiteral(".log"), QStringLiteral("_%1.log"));
}

void DeviceLoggingWindow::updateLogButtonState()
{
    const QFileInfo path(m_pathEdit->text());
    const QFileInfo folder(path.absolutePath());
    // Only a new file in an existing, readable folder is accepted. A relative path is resolved
    // against the current directory.
    const bool acceptable = !m_pathEdit->text().isEmpty() && !path.exists() && folder.isDir() && folder.isReadable();
    m_logButton->setEnabled(acceptable);
    ZanGui::setStyleProperty(m_pathEdit, "acceptableInput", acceptable);
}

void DeviceLoggingWindow::browse()
{
    const QString file = ZanGui::getSaveFileName(this, tr("Log to..."), m_pathEdit->text(), QStringLiteral("*.log"));
    // An empty result keeps the old path. A new one passes through textChanged to
    // updateLogButtonState(), so picking an existing file disables LOG.
    if (!file.isEmpty())
        m_pathEdit->setText(file);
}

void DeviceLoggingWindow::onLoggingToggled(bool on)
{
    if (on) {
        // Stored before the run starts, so the path is remembered even if the first entry fails.
        QSettings().setValue(QLatin1String(PathKey), m_pathEdit->text());
        startLogging();
    } else {
        stopLogging();
    }
}

void DeviceLoggingWindow::connectDevice(Zan::Device *device)
{
    // The unique connection keeps a second call for the same device from delivering each packet
    // twice.
    connect(device, &Zan::Device::receivedMonitoringData, this, &DeviceLoggingWindow::onMonitoringDataReceived,
            Qt::UniqueConnection);
    // The monitoring interest is held until stopLogging() clears the list. A device without a
    // syncer is still connected but adds no interest.
    if (Qel::AbstractSyncManager *syncer = m_manager->syncerForDevice(device))
        m_interests.emplace_back(QSet<Qel::AbstractSyncManager::LinkCategory>{Qel::AbstractSyncManager::Monitoring},
                                 syncer);
}

void DeviceLoggingWindow::startLogging()
{
    const QSet<Zan::Device *> devices = m_manager->devices();
    for (Zan::Device *device : devices)
        connectDevice(device);
    m_file = std::make_unique<QFile>(m_pathEdit->text());
    // A file that does not open is found unwritable by the first entry, which ends the run.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        qCWarning(lcApp) << "Could not open the device log" << m_file->fileName() << m_file->errorString();
    m_timer->start();
    m_logButton->setChecked(true);
    // The first entry is written at once instead of after one interval, so a file that cannot be
    // written shows up immediately.
    writeLogEntry();
}

// May be called when nothing is running, as reject() does. Unchecking the button comes last: it
// emits toggled(false), which calls this method once more, and that inner call finds the button
// already unchecked and ends there.
void DeviceLoggingWindow::stopLogging()
{
    m_timer->stop();
    m_interests.clear();
    m_file.reset();
    const QSet<Zan::Device *> devices = m_manager->devices();
    // Removes every connection from the device to this window.
    for (Zan::Device *device : devices)
        disconnect(device, nullptr, this, nullptr);
    m_logButton->setChecked(false);
}

void DeviceLoggingWindow::onDeviceFound(Zan::Device *device)
{
    // Devices found while idle need nothing here, because startLogging() goes through the
    // manager's whole set.
    if (isLogging())
        connectDevice(device);
}

void DeviceLoggingWindow::onMonitoringDataReceived(Zan::Device *device, const Zan::MonitoringData &data)
{
    m_buffers[device].update(data);
}

void DeviceLoggingWindow::writeLogEntry()
{
    if (!m_file)
        return;
    if (!m_file->isWritable()) {
        failWith(m_file->fileName());
        // stopLogging() has already destroyed m_file by now, so it must not be touched after
        // failWith().
        return;
    }
    // Each call writes a complete JSON document, so the file is a sequence of documents and does
    // not parse as one.
    QJsonObject root{{QStringLiteral("timestamp"), m_clock().toString(Qt::ISODateWithMs)}};
    QJsonArray entries;
    const QSet<Zan::Device *> devices = m_manager->devices();
    for (Zan::Device *device : devices) {
        // Creates an empty buffer for a device that has sent no packet; its entry then shows -1000
        // for all four temperatures and 0000 for the flags.
        DeviceLogBuffer &buffer = m_buffers[device];
        // An offline device is left out of the entry. The unique id is written as a signed 32-bit
        // number, so 4294967295 appears as -1.
        if (device->isOnline())
            entries.append(QJsonObject{{QStringLiteral("name"), device->name()},
                                       {QStringLiteral("uniqueId"), qint32(device->uniqueId().value())},
                                       {QStringLiteral("data"), buffer.toJson()}});
        // Reset for offline devices too, so that old peaks do not surface when the device returns.
        buffer.reset();
    }
    root.insert(QStringLiteral("devices"), entries);
    const QByteArray document = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // QFile buffers its writes, so a full disk may show only at the flush, which also gets each
    // entry out of the buffer before the next interval.
    if (m_file->write(document) != document.size() || !m_file->flush()) {
        failWith(m_file->fileName());
        return;
    }
}

void DeviceLoggingWindow::failWith(const QString &fileName)
{
    qCCritical(lcApp).noquote() << "Failed logging to" << fileName;
    // Stops before telling the user, so no further timer tick can fail while the message is up.
    // The name was passed as a temporary copy and outlives the file object.
    stopLogging();
    Prompter::current().tell(this, Prompter::Icon::Critical, tr("Device Logger"),
                             tr("Logging stopped: the file \"%1\" could not be written.").arg(fileName));
}

// Qt routes Escape and the window's close button through reject() as well, so stopping here covers
// them along with the Close button.
void DeviceLoggingWindow::reject()
{
    stopLogging();
    QDialog::reject();
}

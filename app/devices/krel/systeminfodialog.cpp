/*
 * Shows the details of one amplifier in a two-page stack, a waiting text and the grid of values.
 * The constructor builds the form, connects its sources and then fills the labels once. From then
 * on device data and link state follow signals, running times follow a timer, and the measured
 * values come with the monitoring packets. The first packet that arrives while the dialog is
 * visible turns the stack to the value page, where it stays.
 */
#include "app/devices/krel/systeminfodialog.h"

#include "qel/devices/connectionstring.h"
#include "qel/devices/perhapsmacaddr.h"
#include "qel/devices/whichvendorserial.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/devices/device.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace KrelCon {

using Bit = Zan::tSystemStatusExtensionHeader::StatusBit;

// Leftover seconds are dropped: 90061 gives 25 hours and, from 1501 minutes modulo 60, 1 minute.
QString uptimeText(quint32 seconds)
{
    return SystemInfoDialog::tr("%1 h %2 m").arg(seconds / 3600).arg((seconds / 60) % 60, 2, 10, QLatin1Char(' '));
}

SystemInfoDialog::SystemInfoDialog(const Qel::SyncManagerAmp2 *syncManager, QWidget *parent)
    : QDialog(parent), m_syncManager(syncManager), m_timer(new QTimer(this))
{
    // Both pointers are used without further checks from here on. Q_ASSERT does nothing in a
    // release build, so the caller has to guarantee them.
    Q_ASSERT(m_syncManager && m_syncManager->device());
    setObjectName(QStringLiteral("SystemInfoDialog"));
    setWindowTitle(tr("System info"));
    // Must come before the connections and updates below, since the labels are null until the form
    // exists.
    buildForm();
    m_timer->setInterval(1000);
    // The timer also runs while the dialog is hidden, so the running times are current when it
    // opens.
    m_timer->start();
    connect(m_syncManager->device(), &Zan::Device::deviceDataChanged, this, &SystemInfoDialog::updateDeviceDataLabels);
    connect(m_syncManager, &Qel::AbstractSyncManager::linkStateChanged, this, &SystemInfoDialog::updateLinkIndicator);
    connect(m_timer, &QTimer::timeout, this, &SystemInfoDialog::updateUptimes);
    // The signals report only later changes, so the three updates are called once by hand to give
    // the first contents.
    updateDeviceDataLabels();
    updateLinkIndicator();
    updateUptimes();
}

SystemInfoDialog::~SystemInfoDialog() = default;

// Creates a label for a changing value as a child of m_mainPage, which must be set by then. The
// caller places it in the grid. A null style leaves the style property unset.
QLabel *SystemInfoDialog::value(const char *objectName, const char *style)
{
    auto *label = new QLabel(m_mainPage);
    label->setObjectName(QLatin1String(objectName));
    if (style)
        label->setProperty("vid4_style", QLatin1String(style));
    return label;
}

void SystemInfoDialog::buildForm()
{
    const ZanGui::Scaler scaler;
    auto *outer = new QVBoxLayout(this);
    // Ties the dialog to its size hint: the user cannot resize it, and it follows its contents.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    auto *placeholder = new QWidget(m_stack);
    placeholder->setObjectName(QStringLiteral("placeholderPage"));
    auto *placeholderLayout = new QVBoxLayout(placeholder);
    auto *waiting = new QLabel(tr("<h2>Waiting for data...</h2>"), placeholder);
    waiting->setAlignment(Qt::AlignCenter);
    placeholderLayout->addWidget(waiting);
    m_stack->addWidget(placeholder);

    auto *main = new QFrame(m_stack);
    // Set before the first call of value(), which uses it as the parent.
    m_mainPage = main;
    main->setObjectName(QStringLiteral("mainPage"));
    auto *grid = new QGridLayout(main);
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->setHorizontalSpacing(scaler.px(10));
    grid->setVerticalSpacing(scaler.px(5));
    for (int c = 0; c < 4; ++c) {
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, scaler.px(110));
    }
    const auto caption = [&](const QString &text, int row, int column) {
        grid->addWidget(new QLabel(text, main), row, column);
    };
    // The line spans all four columns. Its height is set to twice the vertical spacing, which
    // makes the gap between two blocks.
    const auto separator = [&](int row) {
        auto *line = new QFrame(main);
        line->setFrameShape(QFrame::HLine);
        line->setFixedHeight(2 * scaler.px(10));
        grid->addWidget(line, row, 0, 1, 4);
    };

    caption(tr("Sync state"), 0, 0);
    caption(tr("Network connection"), 0, 1);
    caption(tr("LAN MAC"), 0, 2);
    m_led = new ZanGui::LedIndicator(main);
    m_led->setFixedSize(scaler.size(LedSizeSyncState));
    m_link = value("linkLabel", "primary");
    auto *linkRow = new QHBoxLayout;
    linkRow->setSpacing(scaler.px(2));
    linkRow->addWidget(m_led);
    linkRow->addWidget(m_link);
    linkRow->addStretch();
    grid->addLayout(linkRow, 1, 0);
    m_ip = value("ipLabel", "primary");
    grid->addWidget(m_ip, 1, 1);
    m_mac = value("macAddrLabel", "primary");
    grid->addWidget(m_mac, 1, 2);
    separator(2);

    // Output i fills column i, in rows 3 to 6. The vectors are filled in the same order, so
    // displayMonitoringData can use the output number as the index.
    for (int i = 0; i < 4; ++i) {
        caption(tr("Output %1").arg(i + 1), 3, i);
        // The byte array behind constData() lives until the end of this statement; that is enough
        // because value() copies the name into a QString.
        m_temperatures << value(QStringLiteral("outTempLabel%1").arg(i + 1).toLatin1().constData(), "xlarge");
        m_voltages << value(QStringLiteral("outVLabel%1").arg(i + 1).toLatin1().constData(), "hinted");
        QLabel *protection = value(QStringLiteral("outProtectLabel%1").arg(i + 1).toLatin1().constData(), nullptr);
        protection->setText(tr("Protection active!"));
        protection->setProperty("isAlert", true);
        QSizePolicy policy = protection->sizePolicy();
        // The protection label is hidden most of the time. Keeping its space stops the grid, and
        // with it the fixed-size dialog, from jumping when it appears.
        policy.setRetainSizeWhenHidden(true);
        protection->setSizePolicy(policy);
        m_protections << protection;
        grid->addWidget(m_temperatures[i], 4, i);
        grid->addWidget(m_voltages[i], 5, i);
        grid->addWidget(protection, 6, i);
    }
    separator(7);

    caption(tr("Left fan (rpm)"), 8, 0);
    caption(tr("Right fan (rpm)"), 8, 2);
    // Left is index 0 and right is index 1, the numbers used for the speeds and warning flags of a
    // packet.
    m_fans << value("leftFanLabel", "large") << value("rightFanLabel", "large");
    grid->addWidget(m_fans[0], 9, 0);
    grid->addWidget(m_fans[1], 9, 2);
    separator(10);

    caption(tr("AES/EBU 1/2"), 11, 0);
    caption(tr("AES/EBU 3/4"), 11, 1);
    caption(tr("Dante"), 11, 2);
    m_aes12 = value("aes12Label", "primary");
    m_aes34 = value("aes34Label", "primary");
    m_dante = value("danteLabel", "primary");
    grid->addWidget(m_aes12, 12, 0);
    grid->addWidget(m_aes34, 12, 1);
    grid->addWidget(m_dante, 12, 2);
    separator(13);

    caption(tr("Current runtime"), 14, 0);
    caption(tr("Total runtime"), 14, 1);
    caption(tr("Device serial number"), 14, 2);
    caption(tr("Firmware"), 14, 3);
    m_uptime = value("uptimeLabel", "primary");
    m_uptimeTotal = value("uptimeTotalLabel", "primary");
    m_serial = value("serialLabel", "primary");
    m_firmware = value("fwVersionLabel", "primary");
    grid->addWidget(m_uptime, 15, 0);
    grid->addWidget(m_uptimeTotal, 15, 1);
    grid->addWidget(m_serial, 15, 2);
    grid->addWidget(m_firmware, 15, 3);
    m_stack->addWidget(main);
    // The waiting page stays up until displayMonitoringData has real values.
    m_stack->setCurrentIndex(0);
}

void SystemInfoDialog::displayMonitoringData(const Zan::MonitoringData &data)
{
    // Packets are not stored either: a reopened dialog shows its old values until the next packet
    // arrives.
    if (!isVisible())
        return;
    m_stack->setCurrentWidget(m_mainPage);
    const auto bit = [&data](int n) { return data.systemStatusFlag(Bit(n)); };
    for (int i = 0; i < 4; ++i) {
        const int t = data.temperature_degC(i);
        // A reading of -1000 appears as a dash, any other as it is, for example 42 as "42°C".
        m_temperatures[i]->setText(t == -1000 ? QStringLiteral("-") : tr("%1°C").arg(t));
        // Adding i relies on the flags of the four outputs having consecutive numbers in the enum:
        // i = 2 reads the flag two after WarningTemp0. The voltage, protection and fan flags are
        // addressed in the same way.
        ZanGui::setStyleProperty(m_temperatures[i], "isAlert", bit(Bit::WarningTemp0 + i));
        m_voltages[i]->setText(tr("%1 V").arg(data.voltage(i)));
        ZanGui::setStyleProperty(m_voltages[i], "isAlert", bit(Bit::WarningVoltage0 + i));
        m_protections[i]->setVisible(bit(Bit::ProtectionTemp0 + i));
    }
    for (int i = 0; i < 2; ++i) {
        m_fans[i]->setText(QString::number(data.fanSpeed_rpm(i)));
        ZanGui::setStyleProperty(m_fans[i], "isAlert", bit(Bit::WarningFan0 + i));
    }
    m_aes12->setText(bit(Bit::Lock0) ? tr("Locked") : tr("Unlocked"));
    m_aes34->setText(bit(Bit::Lock1) ? tr("Locked") : tr("Unlocked"));
    // The muted flag counts only while the connection flag is set; without a connection the text
    // is "Not Connected" whatever the muted flag says.
    m_dante->setText(!bit(Bit::Connected) ? tr("Not Connected") : (bit(Bit::Muted) ? tr("Muted") : tr("Connected")));
}

void SystemInfoDialog::updateDeviceDataLabels()
{
    const Zan::Device *device = m_syncManager->device();
    const Zan::DeviceData data = device->deviceData();
    setWindowTitle(tr("%1 / System Info").arg(data.name()));
    m_firmware->setText(data.firmwareVersion().toDisplayString());
    m_ip->setText(Qel::connectionString(device));
    if (const auto mac = Qel::perhapsMacAddr(device, 0)) {
        QStringList bytes;
        // Two hex digits with a leading zero: the bytes 0, 26 and 255 are joined as "00-1a-ff".
        for (quint8 b : *mac)
            bytes << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
        m_mac->setText(bytes.join(QLatin1Char('-')));
    } else {
        m_mac->setText(QStringLiteral("-"));
    }
    const Qel::WhichVendorSerial serial = Qel::WhichVendorSerial::fromData(data, device->deviceDataExtension(), 0);
    // Only a serial of kind Text is shown; any other kind gives a dash.
    m_serial->setText(serial.kind == Qel::WhichVendorSerial::Text ? serial.text : QStringLiteral("-"));
}

void SystemInfoDialog::updateLinkIndicator()
{
    using State = Qel::AbstractSyncManager::LinkState;
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    QColor colour;
    QString text;
    switch (m_syncManager->currentLinkState()) {
    case State::InSync:
        colour = style->linkIndicatorInSync();
        text = tr("Connected");
        break;
    case State::Syncing:
        colour = style->linkIndicatorSyncing();
        text = tr("Synchronizing...");
        break;
    case State::OutOfSync:
    case State::Unreadable:
        colour = style->linkIndicatorOutOfSync();
        text = tr("Disconnected");
        break;
    default: // a state this window does not know: keep what it shows
        return;
    }
    m_led->setBrush(QBrush(colour));
    m_link->setText(text);
}

void SystemInfoDialog::updateUptimes()
{
    const Qel::SyncManagerAmp2::Uptime uptime = m_syncManager->uptime();
    // uptimeText takes the counts as seconds.
    m_uptime->setText(uptimeText(quint32(uptime.current.count())));
    m_uptimeTotal->setText(uptimeText(quint32(uptime.total.count())));
}

} // namespace KrelCon

/*
 * Shows one device live in a dialog. The constructor lays out the widgets, fills them once and
 * then connects them to the signals of the device and its sync manager. The update methods keep no
 * copy of the state: on each call they read it afresh through device(), so they can run in any
 * order. Link state and device data arrive by separate signals and refresh separate widgets.
 * Showing and hiding the window takes and drops the monitoring interest.
 */
#include "app/devices/monitor/simplemonitoringwindow.h"

#include "app/devices/monitor/devicemeterwidget.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/devicetypeexpert.h"
#include "qel/preset/diagnosticmsgs.h"
#include "zan/devices/device.h"
#include "zan/preset/devicespecmini.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QVBoxLayout>

using LinkState = Qel::AbstractSyncManager::LinkState;

SimpleMonitoringWindow::SimpleMonitoringWindow(Qel::AbstractSyncManager *syncManager, const Qel::DCRUniversal *dcr,
                                               std::shared_ptr<const Qel::DeviceTypeExpert> expert, QWidget *parent)
    : QDialog(parent)
    , m_syncManager(syncManager)
    , m_dcr(dcr)
    , m_expert(std::move(expert))
    , m_heading(new QLabel(this))
    , m_meters(new DeviceMeterWidget)
    , m_dspReport(new QTextBrowser)
    , m_linkLed(new ZanGui::LedIndicator)
    , m_linkState(new QLineEdit)
    , m_diagnostics(new QTextBrowser)
{
    // Tests m_expert rather than expert, which the initialiser list has already moved from.
    // Release builds drop the check, and device() dereferences the sync manager untested, so the
    // caller has to pass valid pointers.
    Q_ASSERT(syncManager && syncManager->device() && dcr && m_expert);
    m_heading->setProperty("vid4_style", QStringLiteral("heading"));
    m_meters->setObjectName(QStringLiteral("meteringWidget"));
    m_dspReport->setObjectName(QStringLiteral("dspReportDisplay"));
    m_linkLed->setObjectName(QStringLiteral("linkStateLed"));
    m_linkLed->setMinimumSize(24, 24);
    m_linkState->setObjectName(QStringLiteral("linkStateDisplay"));
    m_linkState->setReadOnly(true);
    m_diagnostics->setObjectName(QStringLiteral("diagnosticDisplay"));

    auto *metersBox = new QGroupBox(tr("Meters"), this);
    auto *metersLayout = new QVBoxLayout(metersBox);
    // The widgets created without a parent get one here: adding them to a layout hands them to the
    // group box, which then deletes them.
    metersLayout->addWidget(m_meters);
    auto *infoBox = new QGroupBox(tr("Device Info"), this);
    auto *grid = new QGridLayout(infoBox);
    grid->addWidget(new QLabel(tr("DSPs")), 0, 0, 1, 2);
    // Spans rows 1 to 3, so the report stands beside the LED row, the diagnostic label and the
    // diagnostic text.
    grid->addWidget(m_dspReport, 1, 0, 3, 2);
    grid->addWidget(new QLabel(tr("Link State")), 0, 2, 1, 2);
    grid->addWidget(m_linkLed, 1, 2);
    grid->addWidget(m_linkState, 1, 3);
    grid->addWidget(new QLabel(tr("Self Diagnostic")), 2, 2, 1, 2);
    grid->addWidget(m_diagnostics, 3, 2, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    // The stretch of 1 gives spare height to the meters; the heading and the info box have none.
    layout->addWidget(metersBox, 1);
    layout->addWidget(infoBox);

    // The signals connected below report later changes only, so the first contents have to be
    // filled in by hand.
    updateTitle();
    updateDiagnostics();
    updateDspReport();
    updateLinkStateLED();
    m_meters->setRepository(m_dcr);
    m_meters->setDevice(device());
    connect(device(), &Zan::Device::deviceDataChanged, this, &SimpleMonitoringWindow::onDeviceDataChanged);
    connect(m_syncManager, &Qel::AbstractSyncManager::linkStateChanged, this,
            &SimpleMonitoringWindow::updateLinkStateLED);
    // updateLinkStateLED() looks at the online state before the link state, so a change of either
    // has to lead to it.
    connect(device(), &Zan::Device::onlineStateChanged, this, &SimpleMonitoringWindow::updateLinkStateLED);
}

SimpleMonitoringWindow::~SimpleMonitoringWindow() = default;

void SimpleMonitoringWindow::updateTitle()
{
    const QString title = tr("Monitoring: %1").arg(device()->name());
    setWindowTitle(title);
    m_heading->setText(QStringLiteral("<h2>%1</h2>").arg(title));
}

void SimpleMonitoringWindow::updateLinkStateLED()
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    struct Look
    {
        QColor colour;
        QString text;
    };
    Look look;
    // Being offline overrides whatever link state the sync manager still reports.
    if (!device()->isOnline()) {
        look = {style->meterBackground(), tr("Offline")};
    } else {
        switch (m_syncManager->currentLinkState()) {
        case LinkState::InSync: look = {style->linkIndicatorInSync(), tr("Connected")}; break;
        case LinkState::Syncing: look = {style->linkIndicatorSyncing(), tr("Communicating...")}; break;
        case LinkState::OutOfSync: look = {style->linkIndicatorOutOfSync(), tr("Communication Problems")}; break;
        // Shares the colour of OutOfSync; the text alone tells the two apart.
        case LinkState::Unreadable: look = {style->linkIndicatorOutOfSync(), tr("State Unreadable")}; break;
        // A state not listed above leaves the LED and the text as they were.
        default: return;
        }
    }
    m_linkLed->setBrush(QBrush(look.colour));
    m_linkState->setText(look.text);
}

void SimpleMonitoringWindow::updateDiagnostics()
{
    const QStringList messages = Qel::diagnosticMsgs(device());
    if (messages.isEmpty()) {
        m_diagnostics->setText(tr("Device self diagnostic reports no errors"));
    } else {
        QString list = QStringLiteral("<ul>");
        for (const QString &message : messages)
            list += QStringLiteral("<li>") + message + QStringLiteral("</li>");
        m_diagnostics->setHtml(list + QStringLiteral("</ul>"));
    }
    // Set on both paths, so the alert look also goes away once the messages are gone.
    ZanGui::setStyleProperty(m_diagnostics, "isAlert", !messages.isEmpty());
}

// Builds the report as HTML and ends it early at the first count that does not fit. It reads the
// device passed in, not the window's own, so it can describe another one too.
QString SimpleMonitoringWindow::compileDspReport(const Zan::Device *device) const
{
    const Zan::DeviceData data = device->deviceData();
    const Zan::DeviceDataExtension extension = device->deviceDataExtension();
    const bool firmwareConsistent = data.isFirmwareConsistent();
    QString report = tr("<strong>Device Model</strong>: %1<br/>").arg(m_expert->modelNameOrType(device, false));
    report += tr("<strong>Firmware</strong>: %1<br/>")
                  .arg(firmwareConsistent ? device->firmwareVersion().toDisplayString() : tr("inconsistent"));
    // Invalid data counts as zero components, which leaves just the model and firmware lines.
    const int claimed = data.isValid() ? data.nComponentsClaimed() : 0;
    if (claimed <= 0)
        return report;
    // The loop below indexes the data and the extension with the same i, so both need exactly the
    // claimed number of entries. With 4 claimed and 3 records the report says "4 claimed, 3 found"
    // and lists no DSP.
    const int records = data.components().size();
    if (records != claimed)
        return report + tr("<p>Mismatch of component count: %1 claimed, %2 found</p>").arg(claimed).arg(records);
    if (extension.size() != claimed)
        return report
            + tr("<p>Mismatch of component count (2): %1 claimed, %2 found</p>").arg(claimed).arg(extension.size());
    report += tr("<h3>%1 DSPs:</h3>").arg(claimed) + QStringLiteral("<ol>");
    for (int i = 0; i < claimed; ++i) {
        const Zan::DeviceData component = data.componentData(i);
        const Zan::DeviceDataExtension own = extension.componentData(i);
        report += QStringLiteral("<li>")
            + Zan::buildFullModelId(component.vendorId(), component.typeId(), Zan::modelId(own, 0));
        const QString name = Zan::modelName(own, 0);
        if (!name.isEmpty())
            report += QStringLiteral(" (") + name + QStringLiteral(")");
        // With consistent firmware the line at the top already gives the version for all DSPs;
        // only differing versions are worth listing one by one.
        if (!firmwareConsistent)
            report += QStringLiteral(", FW: ") + component.firmwareVersion().toDisplayString();
        report += QStringLiteral("</li>");
    }
    return report + QStringLiteral("</ol>");
}

void SimpleMonitoringWindow::updateDspReport()
{
    m_dspReport->setHtml(compileDspReport(device()));
}

// Leaves out the link state, which has signals of its own.
void SimpleMonitoringWindow::onDeviceDataChanged()
{
    updateTitle();
    updateDiagnostics();
    updateDspReport();
}

void SimpleMonitoringWindow::showEvent(QShowEvent *event)
{
    // Taken on every show, since hideEvent() has given the previous interest up.
    m_interest = Qel::SyncInterest({Qel::AbstractSyncManager::Monitoring}, m_syncManager);
    QDialog::showEvent(event);
}

void SimpleMonitoringWindow::hideEvent(QHideEvent *event)
{
    // Assigning an empty interest lets go of the one held, while the window itself lives on and
    // can be shown again.
    m_interest = Qel::SyncInterest();
    QDialog::hideEvent(event);
}

/*
 * Builds the status bar and keeps its two halves up to date from separate sources. The link half
 * is refreshed when the sync manager signals a change, and the state is then read back from the
 * manager. The system half is fed by the owner through displayMonitoringData, which condenses the
 * status flags into four conditions, shows them as one word and hands the same packet on to the
 * detail dialog.
 */
#include "app/devices/krel/statuswidget.h"

#include "app/devices/krel/krelconstants.h"
#include "app/devices/krel/systeminfodialog.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace KrelCon {

namespace {

constexpr int SystemStatusExtension = 7;

// Both ends are included: 6 and 9 test four flags. It stops at the first one set.
bool anyBit(const Zan::MonitoringData &data, int first, int last)
{
    for (int bit = first; bit <= last; ++bit) {
        if (data.systemStatusFlag(Zan::tSystemStatusExtensionHeader::StatusBit(bit)))
            return true;
    }
    return false;
}

} // namespace

QString systemStateWord(bool protection, bool fan, bool temperature, bool voltage)
{
    // Each bool counts as 0 or 1, so fan and voltage together give 2 and read "Warning". Below
    // this check at most one condition holds, and the order of the tests that follow does not
    // matter.
    const int count = int(protection) + int(fan) + int(temperature) + int(voltage);
    if (count >= 2)
        return StatusWidget::tr("Warning");
    if (protection)
        return StatusWidget::tr("Protected");
    if (fan)
        return StatusWidget::tr("Fan");
    if (temperature)
        return StatusWidget::tr("Temperature");
    if (voltage)
        return StatusWidget::tr("Voltage");
    return StatusWidget::tr("OK");
}

// The detail dialog is built along with the bar, not on the first click, and its constructor
// asserts that the sync manager has a device. The manager must therefore be complete at this
// point. The widgets and the dialog are children of this widget and are deleted with it.
StatusWidget::StatusWidget(Qel::SyncManagerAmp2 *syncManager, QWidget *parent)
    : QWidget(parent),
      m_linkIndicator(new ZanGui::LedIndicator(this)),
      m_linkLabel(new QLabel(QStringLiteral("Sync State: Connected"), this)),
      m_systemStateIndicator(new ZanGui::LedIndicator(this)),
      m_systemStateLabel(new QLabel(tr("System state: ?"), this)),
      m_syncManager(syncManager),
      m_systemInfo(new SystemInfoDialog(syncManager, this))
{
    setObjectName(QStringLiteral("KrelCon__StatusWidget"));
    resize(488, 29);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setWindowTitle(QStringLiteral("Form"));
    m_linkIndicator->setObjectName(QStringLiteral("linkIndicator"));
    m_linkLabel->setObjectName(QStringLiteral("linkLabel"));
    m_systemStateIndicator->setObjectName(QStringLiteral("systemStateIndicator"));
    m_systemStateLabel->setObjectName(QStringLiteral("systemStateLabel"));
    auto *details = new QPushButton(tr("More details"), this);
    details->setObjectName(QStringLiteral("moreDetailsButtons"));
    details->setProperty("vid4_style", QStringLiteral("text"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(6);
    layout->addWidget(m_linkIndicator);
    layout->addWidget(m_linkLabel);
    layout->addStretch();
    layout->addWidget(m_systemStateIndicator);
    layout->addWidget(m_systemStateLabel);
    layout->addWidget(details);

    const ZanGui::Scaler scaler;
    for (ZanGui::LedIndicator *led : {m_linkIndicator, m_systemStateIndicator}) {
        led->setMinimumSize(15, 15);
        led->setFixedSize(scaler.size(LedSizeSyncState));
    }
    layout->setContentsMargins(scaler.px(6), 0, 0, 0);
    connect(m_syncManager, &Qel::AbstractSyncManager::linkStateChanged, this, &StatusWidget::updateLinkStateIndicator);
    // The dialog is shown again on each click, never created anew, so it keeps its last contents.
    connect(details, &QPushButton::clicked, this, [this] { ZanGui::showAndRaise(m_systemInfo); });
}

StatusWidget::~StatusWidget() = default;

void StatusWidget::updateLinkStateIndicator()
{
    using State = Qel::AbstractSyncManager::LinkState;
    // The style instance may be null; the text is still updated then, with an invalid colour for
    // the indicator.
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    QColor colour;
    switch (m_syncManager->currentLinkState()) {
    case State::OutOfSync:
    case State::Unreadable:
        colour = style ? style->linkIndicatorOutOfSync() : QColor();
        m_linkLabel->setText(QStringLiteral("Sync State: Disconnected"));
        break;
    case State::Syncing:
        colour = style ? style->linkIndicatorSyncing() : QColor();
        m_linkLabel->setText(QStringLiteral("Sync State: Synchronizing..."));
        break;
    case State::InSync:
        colour = style ? style->linkIndicatorInSync() : QColor();
        m_linkLabel->setText(QStringLiteral("Sync State: Connected"));
        break;
    }
    m_linkIndicator->setColor(colour);
}

void StatusWidget::displayMonitoringData(const Zan::MonitoringData &data)
{
    if (!data.hasExtension(SystemStatusExtension))
        return;
    // Each range is folded into one condition, so two flags in the range 12 to 15 still read
    // "Temperature". Only conditions from different ranges add up to "Warning".
    const bool protection = anyBit(data, 6, 9);
    const bool fan = anyBit(data, 10, 11);
    const bool temperature = anyBit(data, 12, 15);
    const bool voltage = anyBit(data, 16, 19);
    m_systemStateLabel->setText(tr("System State: %1").arg(systemStateWord(protection, fan, temperature, voltage)));
    // The label turns to alert on any of the four conditions, while the indicator below changes
    // colour for protection alone.
    ZanGui::setStyleProperty(m_systemStateLabel, "isAlert", protection || fan || temperature || voltage);
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    if (style)
        m_systemStateIndicator->setColor(protection ? style->semiAlertFontColor() : style->linkIndicatorInSync());
    // Passed on after the extension check above, so the dialog gets only packets that carry the
    // system status.
    m_systemInfo->displayMonitoringData(data);
}

} // namespace KrelCon

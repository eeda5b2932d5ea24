/*
 * Builds the window around one syncer and keeps it in step with it. A state change refreshes the
 * LED and the enabled states of the tabs, while a change of focus or tab selects the control whose
 * connections the side column shows. Monitoring runs from the show event to the hide event. The
 * constructor registers an interest with the syncer and the destructor withdraws it, provided the
 * syncer still exists. Widths are design pixels that go through a Scaler before use.
 */
#include "app/devices/cuscon/cusconmainwindow.h"

#include "app/devices/cuscon/cusconconnectioninfocolumn.h"
#include "app/devices/cuscon/cusconglassoverlay.h"
#include "app/devices/cuscon/detailsbutton.h"
#include "app/devices/cuscon/tabwidget.h"
#include "qel/cuscon/devicescontainedmodel.h"
#include "qel/cuscon/deviceselectionmodel.h"
#include "qel/cuscon/devicesyncer.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QListView>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>

using Qel::Cus::DefinitionState;
using Qel::Cus::ValueState;

const char CusConMainWindow::SabotageSetting[] = "developer/cusConSabotage";

namespace {

constexpr int BlinkPeriodMs = 1000;
// Design pixels. WideWidth is NarrowWidth plus this width (500 + 250 = 750), so that the column
// adds to the window's greatest width without taking room from the controls; change the three
// together.
constexpr int ConnInfoWidth = 250;
constexpr int NarrowWidth = 500;
constexpr int WideWidth = 750;

} // namespace

// Picks the look by definition first and by value second; without a syncer both are ignored.
// Without a global style the colours fall back to plain Qt ones. A pair that no case returns for
// ends as "Unusable State".
CusConMainWindow::LedLook CusConMainWindow::ledLookFor(bool hasSyncer, DefinitionState definition, ValueState value)
{
    const auto *style = ZanGui::GlobalStyleParams::instance();
    const QColor inSync = style ? style->linkIndicatorInSync() : QColor(Qt::green);
    const QColor syncing = style ? style->linkIndicatorSyncing() : QColor(Qt::yellow);
    const QColor outOfSync = style ? style->linkIndicatorOutOfSync() : QColor(Qt::red);
    const QColor none = style ? style->meterBackground() : QColor(Qt::black);
    if (!hasSyncer)
        return {LedLook::Plain, none, QStringLiteral("No Connection")};
    switch (definition) {
    case DefinitionState::Complete:
        switch (value) {
        case ValueState::OutOfSync: return {LedLook::Plain, outOfSync, QStringLiteral("Out of Sync")};
        case ValueState::Syncing:
        // Queued commands count as synchronizing for the LED, whereas the overlay treats them like
        // InSync and leaves the controls uncovered.
        case ValueState::CmdsQueued: return {LedLook::Plain, syncing, QStringLiteral("Synchronizing...")};
        case ValueState::InSync: return {LedLook::Plain, inSync, QStringLiteral("In Sync")};
        // For a blinking look updateSyncStateLed() takes its two colours from the style itself and
        // does not read this one.
        case ValueState::InSyncConflict: return {LedLook::Blinking, outOfSync, QStringLiteral("Device State Conflict")};
        }
        break;
    case DefinitionState::CtlsComplete:
    case DefinitionState::PartiallyOffline:
        switch (value) {
        // Plain although some devices are offline: the partial brush would have the out-of-sync
        // colour on both halves.
        case ValueState::OutOfSync: return {LedLook::Plain, outOfSync, QStringLiteral("Out of Sync / Partially Offline")};
        case ValueState::Syncing:
        case ValueState::CmdsQueued:
            return {LedLook::Partial, syncing, QStringLiteral("Synchronizing / Partially Offline")};
        case ValueState::InSync: return {LedLook::Partial, inSync, QStringLiteral("In Sync / Partially Offline")};
        case ValueState::InSyncConflict: return {LedLook::Blinking, outOfSync, QStringLiteral("Device State Conflict")};
        }
        break;
    case DefinitionState::Offline: return {LedLook::Plain, outOfSync, QStringLiteral("Offline")};
    case DefinitionState::Empty:
    case DefinitionState::Inconsistent:
    case DefinitionState::BeingErased:
    case DefinitionState::Erased: break;
    }
    return {LedLook::Plain, none, QStringLiteral("Unusable State")};
}

// The syncer must not be null, as it is dereferenced throughout the constructor. It may be
// destroyed before the window, though, which is why the members that hold it are QPointers and
// later code tests them.
CusConMainWindow::CusConMainWindow(Qel::Cus::DeviceSyncer *syncer, const Qel::DeviceManager *deviceManager,
                                   const Zan::DeviceConfigRepo *repo, const Qel::Cus::Manager *cusConManager,
                                   QWidget *parent)
    : AbstractControllerWindow(parent),
      m_syncer(syncer),
      m_interest(syncer),
      m_deviceManager(deviceManager),
      m_overlay(new CusConGlassOverlay(syncer, this))
{
    Q_ASSERT(syncer);
    syncer->registerInterest();

    setWindowTitle(tr("Custom Controller"));
    resize(462, 629);
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralwidget"));
    auto *grid = new QGridLayout(central);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSizeConstraint(QLayout::SetMinAndMaxSize);
    auto *main = new QGridLayout;
    main->setObjectName(QStringLiteral("mainLayout"));
    main->setSizeConstraint(QLayout::SetMinAndMaxSize);
    main->setColumnStretch(2, 1);
    main->setColumnStretch(3, 1);
    grid->addLayout(main, 0, 0, 1, 2);

    auto *syncLabel = new QLabel(tr("Sync State"), central);
    syncLabel->setObjectName(QStringLiteral("label"));
    auto *devicesLabel = new QLabel(tr("Controlled Devices"), central);
    devicesLabel->setObjectName(QStringLiteral("label_2"));
    m_colourLabel = new QLabel(central);
    m_colourLabel->setObjectName(QStringLiteral("colourLabel"));
    m_colourLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_led = new ZanGui::LedIndicator(central);
    m_led->setObjectName(QStringLiteral("syncStateLed"));
    // The LED grows its 60-pixel lamp with the scale factor; its box grows with it.
    const ZanGui::Scaler ledScaler(this);
    m_led->setMinimumSize(ledScaler.px(70), ledScaler.px(60));
    m_led->setMaximumHeight(ledScaler.px(60));
    m_devicesDisplay = new QListView(central);
    m_devicesDisplay->setObjectName(QStringLiteral("devicesDisplay"));
    m_devicesDisplay->setFixedHeight(70);
    m_devicesDisplay->setSelectionMode(QAbstractItemView::NoSelection);
    m_devicesDisplay->setFlow(QListView::LeftToRight);
    m_devicesDisplay->setWrapping(true);
    m_devicesDisplay->setResizeMode(QListView::Adjust);
    m_devicesDisplay->setSpacing(2);
    m_eButton = new QPushButton(QStringLiteral("E"), central);
    m_eButton->setObjectName(QStringLiteral("eButton"));
    m_tabWidget = new CusConUI::TabWidget(central);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    main->addWidget(syncLabel, 0, 0, 1, 2);
    main->addWidget(devicesLabel, 0, 2);
    main->addWidget(m_colourLabel, 0, 3);
    main->addWidget(m_led, 1, 0, 1, 2);
    main->addWidget(m_devicesDisplay, 1, 2, 1, 2);
    main->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0);
    main->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 1);
    main->addWidget(m_eButton, 2, 2);
    main->addWidget(m_tabWidget, 3, 0, 1, 4);
    m_connInfoColumn = new CusConConnectionInfoColumn(central);
    m_connInfoColumn->setObjectName(QStringLiteral("connInfoColumn"));
    grid->addWidget(m_connInfoColumn, 0, 2);
    setCentralWidget(central);
    setMenuBar(new QMenuBar(this));
    setStatusBar(new QStatusBar(this));

    m_tabWidget->init(syncer, repo);
    m_led->setLedSize(QSize(60, 60));
    // A provisional start; showEvent() replaces it with the real top of the tab widget once the
    // window is laid out.
    m_overlay->setStartYPx(100);
    setWindowTitle(tr("Custom Controller: %1").arg(syncer->definition().displayName()));
    QPixmap colour(22, 22);
    colour.fill(syncer->definition().colour);
    m_colourLabel->setPixmap(colour);
    m_devicesDisplay->setModel(new Qel::Cus::DevicesContainedModel(syncer, this));

    connect(syncer, &Qel::Cus::DeviceSyncer::stateChanged, this, &CusConMainWindow::onCusConStateChange);
    // The connection reports later changes only, so the LED needs this first update by hand.
    updateSyncStateLed();
    m_detailsButton = new DetailsButton(m_devicesDisplay);
    connect(m_detailsButton, &DetailsButton::toggled, this, &CusConMainWindow::toggleConnInfoColumn);
    // The application object outlives this window, so the connection is kept for the destructor to
    // cut before the child widgets go.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, &CusConMainWindow::updateConnInfoCtl);
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &CusConMainWindow::updateConnInfoCtl);

    const ZanGui::Scaler scaler(this);
    m_tabWidget->setMinimumWidth(scaler.px(300));
    // The tab widget keeps this limit for good; toggleConnInfoColumn() raises the limit of the
    // window alone, so the extra width goes to the column.
    m_tabWidget->setMaximumWidth(scaler.px(NarrowWidth));
    setMaximumWidth(scaler.px(NarrowWidth));
    m_connInfoColumn->setFixedWidth(scaler.px(ConnInfoWidth));
    m_connInfoColumn->hide();
    m_selection = new Qel::Cus::DeviceSelectionModel(deviceManager, this);
    m_connInfoColumn->init(syncer, m_selection, cusConManager);

    // The button makes the devices' values disagree on purpose: a developer's diagnostic only.
    m_eButton->setVisible(QSettings().value(QLatin1String(SabotageSetting), false).toBool());
    connect(m_eButton, &QPushButton::clicked, this, [this] {
        if (m_syncer)
            m_syncer->sabotage();
    });
}

CusConMainWindow::~CusConMainWindow()
{
    // The widgets going after this destructor move the focus, which must not reach this window any more.
    disconnect(m_focusConnection);
    // The syncer may have gone first, and then there is no registration left to withdraw.
    if (m_interest)
        m_interest->unregisterInterest();
}

// The overlay is not updated here, because it has its own connection to the same signal.
void CusConMainWindow::onCusConStateChange()
{
    updateSyncStateLed();
    m_tabWidget->updateEnabledStates();
}

void CusConMainWindow::updateSyncStateLed()
{
    // The two states passed without a syncer are mere fillers, since ledLookFor() returns before
    // it looks at them.
    const LedLook look = m_syncer ? ledLookFor(true, m_syncer->definitionState(), m_syncer->valueState())
                                  : ledLookFor(false, DefinitionState::Empty, ValueState::OutOfSync);
    const auto *style = ZanGui::GlobalStyleParams::instance();
    const QColor outOfSync = style ? style->linkIndicatorOutOfSync() : QColor(Qt::red);
    const QColor inSync = style ? style->linkIndicatorInSync() : QColor(Qt::green);
    switch (look.kind) {
    case LedLook::Plain: m_led->setBrush(look.colour); break;
    case LedLook::Partial: {
        // The gradient spans the LED's present width. At a width of 100 the state's colour is
        // solid up to 45, blends until 55 and gives way to the out-of-sync colour from there on.
        QLinearGradient gradient(0, 0, m_led->width(), 0);
        gradient.setColorAt(0, look.colour);
        gradient.setColorAt(0.45, look.colour);
        gradient.setColorAt(0.55, outOfSync);
        gradient.setColorAt(1, outOfSync);
        m_led->setBrush(gradient);
        break;
    }
    case LedLook::Blinking: m_led->setBlinkingColor(outOfSync, inSync, BlinkPeriodMs); break;
    }
    m_led->setToolTip(look.toolTip);
}

// The old size is read first because the new maximum can shrink the window at once. At scale 1 a
// window 480 wide grows to 730 with the column. On hiding, the maximum of 500 cuts it to 500, but
// 730 - 250 brings back 480; taking the size after the cut would give 250.
void CusConMainWindow::toggleConnInfoColumn(bool show)
{
    const QSize size = this->size();
    const ZanGui::Scaler scaler(this);
    setMaximumWidth(scaler.px(show ? WideWidth : NarrowWidth));
    setMinimumWidth(0);
    m_connInfoColumn->setVisible(show);
    // The layout must take in the shown or hidden column before the resize, or its old size limits
    // could still hold the window to another width.
    centralWidget()->layout()->activate();
    QCoreApplication::processEvents();
    const int delta = scaler.px(ConnInfoWidth);
    resize(size.width() + (show ? delta : -delta), size.height());
}

// A ctlPos on the current page wins over the focus. Otherwise the search climbs from the window's
// focus widget through its parents, so a focused part inside a control still finds the control's
// position. When neither has one, the column keeps the control it showed before.
void CusConMainWindow::updateConnInfoCtl()
{
    QVariant ctlPos;
    if (QWidget *page = m_tabWidget->currentWidget())
        ctlPos = page->property("ctlPos");
    for (QWidget *widget = focusWidget(); !ctlPos.isValid() && widget; widget = widget->parentWidget())
        ctlPos = widget->property("ctlPos");
    if (ctlPos.isValid())
        m_connInfoColumn->setCurrentCtlPos(ctlPos.toInt());
}

// Monitoring is registered only while the window is shown, and hideEvent() is the counterpart. The
// overlay's start is measured here, so that it begins at the tabs and leaves the LED and the
// device list above them uncovered.
void CusConMainWindow::showEvent(QShowEvent *event)
{
    m_tabWidget->registerMonitoring(m_deviceManager);
    AbstractControllerWindow::showEvent(event);
    m_overlay->setStartYPx(m_tabWidget->mapTo(this, QPoint(0, 0)).y());
}

void CusConMainWindow::hideEvent(QHideEvent *event)
{
    m_tabWidget->unregisterMonitoring();
    AbstractControllerWindow::hideEvent(event);
}

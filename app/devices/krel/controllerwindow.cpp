/*
 * Runs one device's window: a dashboard at tab position 0, followed by the used channels in input
 * order. The channel tabs are created once in the constructor and kept in m_channelTabs;
 * updateLayout only moves them in and out of the tab widget as the preset changes. Monitoring
 * packets pass through a short level history, whose maxima feed the dashboard and the visible
 * channel tab. The sync interest that asks for this data is held from showEvent to hideEvent.
 * Requests from the tabs and the dashboard come back here as signals and open the wizards or
 * settings dialogs.
 */
#include "app/devices/krel/controllerwindow.h"

#include "app/common/abstractconwindowfactory.h"
#include "app/common/windowplacement.h"
#include "app/devices/krel/actionmanager.h"
#include "app/devices/krel/addchannelwizarddirect.h"
#include "app/devices/krel/statuswidget.h"
#include "app/devices/krel/tablogicalchannel.h"
#include "app/devices/krel/tabmain.h"
#include "app/devices/krel/themedicon.h"
#include "app/devices/krel/toolbar.h"
#include "app/logging.h"
#include "qel/cuscon/devicewatcher.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/deviceaudiodescription.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/mutestates.h"
#include "qel/speakers/dsddddfacade.h"
#include "qel/speakers/dsddddfacadesma2.h"
#include "qel/sync/presetprovidersma2.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/panel/jccusconconnector.h"
#include "zangui/panel/jcglassoverlay.h"
#include "zangui/scaling/scaler.h"
#include "zan/preset/treetags.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace KrelCon {

namespace {

constexpr int HistorySpanMs = 200;
constexpr int MaxHistoryLength = 1000;

// Tests the last element only, so it tells what the address ends in and not what it passes
// through; an empty address matches nothing.
bool endsWithTag(const Zan::TIAddr &address, const Zan::Tag &tag)
{
    return !address.isEmpty() && address.last().first == tag;
}

} // namespace

// The number of packets that cover the time span: a period of 50 ms gives 4, one of 300 ms gives
// 0. A period of zero or less also gives 0, which avoids the division.
int levelHistoryLength(int periodMs)
{
    return periodMs > 0 ? std::min(HistorySpanMs / periodMs, MaxHistoryLength) : 0;
}

void pushLevels(std::vector<std::deque<float>> &history, const QVector<float> &levels, int length)
{
    if (history.size() != size_t(levels.size())) {
        qCDebug(lcApp) << "Adapting size of inLevelHist:" << history.size() << "->" << levels.size();
        // Queues that remain keep their levels, and added ones start empty.
        history.resize(size_t(levels.size()));
    }
    for (int i = 0; i < levels.size(); ++i) {
        std::deque<float> &queue = history[size_t(i)];
        // Room is made before the push, so a queue of 4 with length 4 drops one and ends at 4
        // again. If the length has shrunk, several go at once. With length 0 the queue is emptied
        // and then holds just the newest level, so a slow period still shows current values.
        while (!queue.empty() && int(queue.size()) >= length)
            queue.pop_front();
        queue.push_back(levels.at(i));
    }
}

QVector<float> maxLevels(const std::vector<std::deque<float>> &history)
{
    QVector<float> maxima;
    maxima.reserve(int(history.size()));
    // An empty queue counts as 0, because max_element would return the end iterator, which must
    // not be read.
    for (const std::deque<float> &queue : history)
        maxima.append(queue.empty() ? 0.0f : *std::max_element(queue.begin(), queue.end()));
    return maxima;
}

// Members are initialised in the order the class declares them, not in the order written here:
// m_facade has to be declared before m_actionManager, which reads its model and library. The
// factory may be null; the settings requests then do nothing.
ControllerWindow::ControllerWindow(const Qel::DCRUniversal *dcr, Qel::SyncManagerAmp2 *syncManager,
                                   QAction *extraAction, const AbstractConWindowFactory *factory,
                                   const Qel::Cus::Manager *cusConManager,
                                   const Qel::SpeakerLibraryModel *speakerLibraryModel, QWidget *parent)
    : AbstractControllerWindow(parent),
      m_tabs(new QTabWidget(this)),
      m_syncManager(syncManager),
      m_preset(syncManager->preset()),
      m_device(syncManager->device()),
      m_dcr(dcr),
      m_facade(Qel::DsdDddFacade::fromSma2(syncManager, speakerLibraryModel)),
      m_actionManager(new ActionManager(syncManager, dcr, m_facade->xpilModel(), m_facade->speakerLib(), this)),
      m_factory(factory)
{
    Q_ASSERT(m_dcr && m_syncManager && cusConManager);
    const ZanGui::Scaler scaler;

    const auto cornerButton = [this](const QString &text, const char *icon) {
        auto *button = new QPushButton(themedIcon(icon), text);
        button->setProperty("vid4_style", QStringLiteral("text"));
        button->setProperty("large", true);
        return button;
    };
    m_addChannelButton = cornerButton(tr("Add channel"), "plus32");
    m_addChannelButton->setObjectName(QStringLiteral("addChannelButton"));
    m_loadFromFileButton = cornerButton(tr("Load from file"), "paper32");
    m_loadFromFileButton->setObjectName(QStringLiteral("loadFromFileButton"));
    connect(m_addChannelButton, &QPushButton::clicked, this, &ControllerWindow::onAddChannelClicked);
    connect(m_loadFromFileButton, &QPushButton::clicked, this, &ControllerWindow::onLoadFromFileClicked);
    auto *corner = new QWidget;
    auto *cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, 0, 0);
    cornerLayout->addWidget(m_addChannelButton);
    cornerLayout->addWidget(m_loadFromFileButton);
    m_tabs->setCornerWidget(corner, Qt::TopRightCorner);

    qCDebug(lcApp) << "Opening Controller for" << m_device->name() << "("
                   << Zan::deviceSpecMini(m_device->deviceData(), m_device->deviceDataExtension()).fullModelId() << ")...";

    // Made before the connector and the channel tabs, which receive the plain pointer while the
    // window keeps the ownership. The destructor depends on the same relation in reverse.
    m_watcher = std::make_unique<Qel::Cus::DeviceWatcher>(cusConManager, m_device);
    m_cusCon = new ZanGui::JcCusConConnector(m_watcher.get(), m_preset, this);
    ZanGui::JcCusConConnector *cusCon = m_cusCon;
    auto *toolbar = new Toolbar(m_preset, m_syncManager, m_dcr, extraAction, this);
    m_dashboard = new TabMain(m_preset, m_syncManager, cusCon, m_actionManager, this);
    m_statusWidget = new StatusWidget(m_syncManager, this);

    new ZanGui::JcGlassOverlay(m_device, m_syncManager, this);
    setWindowTitle(title(m_dcr, m_device));
    const QSize opening = scaler.size(QSize(870, 600));
    setMinimumSize(opening);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(scaler.px(6), scaler.px(6), scaler.px(6), scaler.px(6));
    layout->addWidget(toolbar);
    layout->addWidget(m_tabs, 1);
    setCentralWidget(central);

    const Zan::TreeItemDescription *device = m_preset->itemDescriptionByTag(Zan::DeviceTag);
    // The description's maximum, not the number of channels in use, so that each channel the
    // device can have gets its tab now and later preset changes need no new ones. Without a
    // description there are none.
    const int nPossible = device ? device->connectionTo(Zan::InputTag).maxElements : 0;
    // One action handed to all channel tabs, so its checked state is common to them.
    auto *showPhase = new QAction(tr("Show Phase"), this);
    showPhase->setCheckable(true);
    for (int i = 0; i < nPossible; ++i) {
        auto *tab = new TabLogicalChannel(m_preset, m_syncManager, m_watcher.get(), cusCon, m_dcr, showPhase,
                                          m_actionManager, Zan::inputItemAddress(i), this);
        connect(tab, &TabLogicalChannel::inputSettingsRequested, this, &ControllerWindow::showInputSettings);
        connect(tab, &TabLogicalChannel::outputSettingsRequested, this, &ControllerWindow::showOutputSettings);
        connect(tab, &TabLogicalChannel::changeSpeakerPresetRequested, this, &ControllerWindow::replaceSpeakerPreset);
        // Stays hidden until updateLayout finds its channel in use and inserts it.
        tab->hide();
        m_channelTabs.append(tab);
    }

    // Added first and never taken out: position 0 is the dashboard for updateLayout and
    // updateTabNames, which start at 1, and for showChannelTab, which compares with 0.
    m_tabs->addTab(m_dashboard, tr("Dashboard"));
    m_tabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tabs->tabBar(), &QWidget::customContextMenuRequested, this, &ControllerWindow::onTabContextMenuRequested);
    connect(m_dashboard, &TabMain::openTabRequested, this, &ControllerWindow::openTab);
    connect(m_dashboard, &TabMain::inputSettingsRequested, this, &ControllerWindow::showInputSettings);
    connect(m_dashboard, &TabMain::outputSettingsRequested, this, &ControllerWindow::showOutputSettings);
    connect(m_dashboard, &TabMain::changeSpeakerPresetRequested, this, &ControllerWindow::replaceSpeakerPreset);

    statusBar()->addPermanentWidget(m_statusWidget, 1);

    // Only a change directly below the device can add or remove channels; changes deeper in the
    // tree leave the tabs as they are.
    connect(m_preset, &Zan::DPreset::structureChanged, this, [this](const Zan::TIAddr &parent) {
        if (endsWithTag(parent, Zan::DeviceTag))
            updateLayout();
    });
    connect(m_preset, &Zan::DPreset::presetChanged, this, &ControllerWindow::updateLayout);
    // A name below an input changes just the tab texts, so the cheaper update is enough.
    connect(m_preset, &Zan::DPreset::valueChanged, this, [this](const Zan::TIAddr &address) {
        if (endsWithTag(address, Zan::NameTag) && address.contains(Zan::InputTag))
            updateTabNames();
    });
    connect(m_device, &Zan::Device::receivedMonitoringData, this,
            [this](Zan::Device *device, const Zan::MonitoringData &data) { displayMonitoringData(device, data); });
    connect(m_device, &Zan::Device::deviceDataChanged, this, &ControllerWindow::updateTitle);
    // The title includes a description taken from the preset list syncer, so a new active
    // reference or a newly read list can change it as well as the device's own data.
    connect(m_device->presetListSyncer(), &Zan::PresetListSyncer::activePresetReferenceChanged, this,
            &ControllerWindow::updateTitle);
    connect(m_device->presetListSyncer(), &Zan::PresetListSyncer::retrievedPresetList, this,
            &ControllerWindow::updateTitle);

    setFocusPolicy(Qt::ClickFocus);
    updateLayout();
    // Never beyond the screen with its frame: at a high scale the minimum would keep the status line off
    // its bottom.
    WindowPlacement::fit(this, opening);
}

ControllerWindow::~ControllerWindow()
{
    // The tabs, the dashboard and the connector use the watcher, which goes with the members: they go first.
    qDeleteAll(m_channelTabs);
    m_channelTabs.clear();
    // Takes the dashboard along, which became its child with addTab.
    delete m_tabs;
    m_tabs = nullptr;
    // Goes after the tabs and the dashboard, since they were given this connector.
    delete m_cusCon;
}

QString ControllerWindow::title(const Qel::DCRUniversal *, const Zan::Device *device)
{
    // A device "Left" with the description "Arena" gives "Left / Arena"; with an empty description
    // the name stands alone, without the slash.
    const QString description = Qel::deviceAudioDescription(device->presetListSyncer(), QString());
    return description.isEmpty() ? device->name() : device->name() + QStringLiteral(" / ") + description;
}

bool ControllerWindow::isFirmwareUpdateNeeded(const Zan::DeviceData &data)
{
    // A device at exactly the release version needs no update.
    return data.firmwareVersion() < Zan::Krel::FirmwareReleaseVersion;
}

void ControllerWindow::updateTitle()
{
    setWindowTitle(title(m_dcr, m_device));
}

// Walks the inputs with i and the tab positions with p, where p is the place the next used channel
// belongs. With tabs for inputs 0, 1 and 2 and input 1 now unused, input 0 is found at 1 and p
// becomes 2. Input 1 is taken from 2 and p stays. Input 2 has moved to 2, is found there, and p
// ends at 3. This relies on the tabs being in input order, which inserting at p keeps up.
void ControllerWindow::updateLayout()
{
    const int n = Zan::nInputs(m_preset);
    const QVector<Zan::TIAddr> unused = Qel::Amp2::unusedChannelAddrs(m_preset);
    int p = 1;
    for (int i = 0; i < n; ++i) {
        const Zan::TIAddr channel = Zan::inputItemAddress(i);
        if (i >= m_channelTabs.size()) {
            qCDebug(lcApp) << "No tab for" << channel.toString() << "beyond the description's channels";
            continue;
        }
        auto *w = qobject_cast<TabLogicalChannel *>(m_tabs->widget(p));
        const bool shown = w && w->channel() == channel;
        if (unused.contains(channel)) {
            if (shown)
                takeTab(p);
            continue;
        }
        if (!shown) {
            TabLogicalChannel *tab = m_channelTabs.at(i);
            // Undoes the explicit hiding by the constructor or takeTab before the tab widget takes
            // charge of the page's visibility.
            tab->setVisible(true);
            m_tabs->insertTab(p, tab, QString());
        }
        ++p;
    }
    // Tabs of channels the preset no longer has.
    while (m_tabs->count() > p)
        takeTab(m_tabs->count() - 1);
    // Both ways of adding a channel need at least one output that is still free.
    const bool free = Qel::Amp2::nOutputsUnused(m_preset) > 0;
    m_addChannelButton->setEnabled(free);
    m_loadFromFileButton->setEnabled(free);
    // Needed after each pass, as tabs are inserted with an empty text.
    updateTabNames();
}

void ControllerWindow::takeTab(int position)
{
    QWidget *tab = m_tabs->widget(position);
    // removeTab does not delete the page, so the pointer in m_channelTabs stays valid and the same
    // tab can be inserted again.
    m_tabs->removeTab(position);
    // Back to the window, hidden, until its channel is used again.
    tab->hide();
    tab->setParent(this);
}

void ControllerWindow::updateTabNames()
{
    for (int p = 1; p < m_tabs->count(); ++p) {
        if (auto *tab = qobject_cast<TabLogicalChannel *>(m_tabs->widget(p)))
            m_tabs->setTabText(p, Qel::Amp2::fullChannelName(m_preset, tab->channel()));
    }
}

QVector<float> ControllerWindow::computeMaxInLevels() const
{
    return maxLevels(m_inLevelHist);
}

void ControllerWindow::displayMonitoringData(Zan::Device *, const Zan::MonitoringData &data)
{
    // The period times ten is in milliseconds: a value of 5 makes 50 ms and thus a history of 4
    // packets.
    const int periodMs = m_syncManager->monitoringPeriod() * 10;
    // Recorded before any display and whichever tab is open, so a tab just switched to starts with
    // the recent maxima.
    pushLevels(m_inLevelHist, data.inputLevels(), levelHistoryLength(periodMs));
    const QVector<float> maxima = computeMaxInLevels();
    // isVisibleTo leaves the window's own visibility out of account; what it tells here is whether
    // the page is the current one. Pages in the background are spared the work.
    if (m_dashboard->isVisibleTo(this))
        m_dashboard->displayMonitoringData(data, maxima);
    for (TabLogicalChannel *tab : qAsConst(m_channelTabs)) {
        if (tab->isVisibleTo(this))
            tab->displayMonitoringData(data, float(Qel::Amp2::monitoringLevel_dB(maxima, data, tab->channel())));
    }
    m_statusWidget->displayMonitoringData(data);
}

void ControllerWindow::showChannelTab(const Zan::TIAddr &channel)
{
    // A user on the dashboard stays there after adding a channel. An empty address means that no
    // channel came of it.
    if (!channel.isEmpty() && m_tabs->currentIndex() != 0)
        openTab(channel);
}

void ControllerWindow::onAddChannelClicked()
{
    auto *wizard = new AddChannelWizardDirect(m_syncManager, Qel::SpPrSel::ModeDefault{}, m_facade, m_dcr, this);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    // A refused wizard is never opened and so never closed, which means the delete-on-close
    // attribute would not free it; hence the explicit deleteLater.
    if (wizard->isRefused()) {
        wizard->deleteLater();
        return;
    }
    // The wizard still exists while accepted is emitted, so its channel address can be read here.
    // open returns at once, and the result arrives only through this signal.
    connect(wizard, &QDialog::accepted, this, [this, wizard] { showChannelTab(wizard->channelAddr()); });
    wizard->setWindowModality(Qt::WindowModal);
    wizard->open();
}

void ControllerWindow::onLoadFromFileClicked()
{
    const auto file = m_actionManager->getChannelPresetFile();
    // No preset came back, so there is nothing to create. Otherwise the pair owns the preset until
    // the method ends, and the action manager is only lent the pointer.
    if (!file.first)
        return;
    showChannelTab(m_actionManager->createChannelFromChannelPreset(file.first.get()));
}

void ControllerWindow::replaceSpeakerPreset(const Zan::TIAddr &channel)
{
    // The mode carries the channel to be changed. No tab is opened afterwards, unlike after
    // adding, since the channel already exists.
    auto *wizard = new AddChannelWizardDirect(m_syncManager, Qel::SpPrSel::ModeReplace{channel}, m_facade, m_dcr, this);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    if (wizard->isRefused()) {
        wizard->deleteLater();
        return;
    }
    wizard->setWindowModality(Qt::WindowModal);
    wizard->open();
}

void ControllerWindow::showInputSettings()
{
    // Each dialog gets a new provider of its own over the shared sync manager.
    if (m_factory)
        m_factory->openInputConfigDialogForPresetProvider(std::make_unique<Qel::PresetProviderSma2>(m_syncManager), this);
}

void ControllerWindow::showOutputSettings()
{
    if (m_factory)
        m_factory->openOutputConfigDialog(std::make_unique<Qel::PresetProviderSma2>(m_syncManager),
                                          m_syncManager->xoverPresetInfoList(), this);
}

void ControllerWindow::onTabContextMenuRequested(const QPoint &pos)
{
    const int position = m_tabs->tabBar()->tabAt(pos);
    // A click beside the tabs gives position -1, for which widget returns null, and the dashboard
    // is not a channel tab; both end at the test below without a menu.
    auto *tab = qobject_cast<TabLogicalChannel *>(m_tabs->widget(position));
    if (!tab)
        return;
    qCDebug(lcApp) << "Tab context menu at" << position << "with channel" << !tab->channel().isEmpty();
    QMenu menu;
    // addActions does not take ownership, so the actions outlive this local menu. exec waits until
    // it is closed.
    menu.addActions(m_actionManager->actionsForAddr(tab->channel()));
    menu.exec(m_tabs->tabBar()->mapToGlobal(pos));
}

void ControllerWindow::openTab(const Zan::TIAddr &channel)
{
    for (TabLogicalChannel *tab : qAsConst(m_channelTabs)) {
        if (tab->channel() == channel) {
            // The position is -1 for a channel whose tab is not inserted because it is unused; the
            // current tab then stays.
            const int position = m_tabs->indexOf(tab);
            if (position >= 0)
                m_tabs->setCurrentIndex(position);
            return;
        }
    }
}

void ControllerWindow::showEvent(QShowEvent *event)
{
    using Cat = Qel::AbstractSyncManager::LinkCategory;
    // Held as a member so that it lasts as long as the window is shown; hideEvent replaces it with
    // an empty one.
    m_interest = Qel::SyncInterest({Cat::XoverPresetInfoList, Cat::ActivePreset, Cat::Monitoring}, m_syncManager);
    fitTabBarToCorner();
    AbstractControllerWindow::showEvent(event);
    // Once shown the style sheet has reached every child; the heights may have grown with it.
    QTimer::singleShot(0, this, &ControllerWindow::fitTabBarToCorner);
}

void ControllerWindow::fitTabBarToCorner()
{
    // The tab widget gives its corner no more than the tab bar's height: the large corner buttons (their
    // height comes with the style sheet, known once polished) would be cut at the bottom. The tabs grow
    // instead, by a minimum height of their own.
    QWidget *corner = m_tabs->cornerWidget(Qt::TopRightCorner);
    if (!corner)
        return;
    corner->ensurePolished();
    for (QWidget *child : corner->findChildren<QWidget *>())
        child->ensurePolished();
    QTabBar *bar = m_tabs->tabBar();
    bar->ensurePolished();
    // The corner gets the bar's height less the overlap with the page frame (a pixel at least).
    const int overlap = m_tabs->style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, m_tabs);
    const int needed = corner->sizeHint().height() + std::max(1, overlap);
    // A min-height in a style sheet means the content without padding and borders, so the count
    // starts from the taller of text and icon and not from the bar's full height.
    int content = std::max(bar->fontMetrics().height(), bar->iconSize().height());
    // Adds what is missing and measures again. With content 16, a bar of 28 and 40 needed, the
    // first pass sets 16 + 12 = 28; should the bar then measure 38, the second sets 30. Two passes
    // at most keep a style that ignores the rule from looping for ever, and a bar already tall
    // enough is left alone.
    for (int attempt = 0; attempt < 2 && bar->sizeHint().height() < needed; ++attempt) {
        content += needed - bar->sizeHint().height();
        bar->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; }").arg(content));
    }
}

void ControllerWindow::hideEvent(QHideEvent *event)
{
    // A hidden window gives up its interest in lists and monitoring; the next showEvent takes it
    // again.
    m_interest = Qel::SyncInterest();
    AbstractControllerWindow::hideEvent(event);
}

} // namespace KrelCon

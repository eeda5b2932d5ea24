#pragma once

// The window that operates one amplifier with logical channels: the toolbar with its presets, the
// dashboard, a tab per logical channel in use and the status bar. It keeps the tabs in step with the
// channels of the device's preset and feeds the monitoring packets to what is visible.

#include "app/common/abstractcontrollerwindow.h"
#include "qel/sync/abstractsyncmanager.h"
#include "zan/preset/tiaddr.h"

#include <QVector>

#include <deque>
#include <memory>
#include <vector>

class AbstractConWindowFactory;
class QPushButton;
class QTabWidget;

namespace Qel {
class DCRUniversal;
class DsdDddFacade;
class SpeakerLibraryModel;
class SyncManagerAmp2;
} // namespace Qel
namespace Qel::Cus {
class DeviceWatcher;
class Manager;
} // namespace Qel::Cus
namespace Zan {
class Device;
class DeviceData;
class DPreset;
class MonitoringData;
} // namespace Zan

namespace ZanGui {
class JcCusConConnector;
}

namespace KrelCon {

class ActionManager;
class StatusWidget;
class TabLogicalChannel;
class TabMain;
class Toolbar;

// How many packets the input level history holds for a monitoring period: about 200 ms of them, at least
// one (a period of 0 or less keeps only the newest).
int levelHistoryLength(int periodMs);
// Appends the packet's levels, one queue per input (the queues follow the count), keeping at most
// max(length, 1) values in each.
void pushLevels(std::vector<std::deque<float>> &history, const QVector<float> &levels, int length);
// The largest value of each queue, 0 for an empty one.
QVector<float> maxLevels(const std::vector<std::deque<float>> &history);

class ControllerWindow : public AbstractControllerWindow
{
    Q_OBJECT
public:
    // The extra action ends the toolbar's preset menu. The repository, the sync manager and the
    // controller manager are required; without a factory the settings requests open nothing.
    ControllerWindow(const Qel::DCRUniversal *dcr, Qel::SyncManagerAmp2 *syncManager, QAction *extraAction,
                     const AbstractConWindowFactory *factory, const Qel::Cus::Manager *cusConManager,
                     const Qel::SpeakerLibraryModel *speakerLibraryModel, QWidget *parent = nullptr);
    ~ControllerWindow() override;

    static QString title(const Qel::DCRUniversal *dcr, const Zan::Device *device);
    // Firmware older than the release this window is made for.
    static bool isFirmwareUpdateNeeded(const Zan::DeviceData &data);

    QVector<float> computeMaxInLevels() const;
    QTabWidget *tabs() const { return m_tabs; }
    TabMain *dashboard() const { return m_dashboard; }
    const QVector<TabLogicalChannel *> &channelTabs() const { return m_channelTabs; }
    ActionManager *actionManager() const { return m_actionManager; }

public slots:
    void updateLayout();
    void updateTabNames();
    void updateTitle();
    void displayMonitoringData(Zan::Device *device, const Zan::MonitoringData &data);
    void onAddChannelClicked();
    void onLoadFromFileClicked();
    void showInputSettings();
    void showOutputSettings();
    void replaceSpeakerPreset(const Zan::TIAddr &channel);
    void onTabContextMenuRequested(const QPoint &pos);
    void openTab(const Zan::TIAddr &channel);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fitTabBarToCorner();
    // Unless the dashboard is current.
    void showChannelTab(const Zan::TIAddr &channel);
    void takeTab(int position);

    QTabWidget *m_tabs;
    Qel::SyncManagerAmp2 *m_syncManager;
    Zan::DPreset *m_preset;
    Zan::Device *m_device;
    const Qel::DCRUniversal *m_dcr;
    std::shared_ptr<Qel::DsdDddFacade> m_facade;
    ActionManager *m_actionManager;
    TabMain *m_dashboard = nullptr;
    QVector<TabLogicalChannel *> m_channelTabs;
    QPushButton *m_addChannelButton = nullptr;
    QPushButton *m_loadFromFileButton = nullptr;
    StatusWidget *m_statusWidget = nullptr;
    const AbstractConWindowFactory *m_factory;
    Qel::SyncInterest m_interest;
    std::vector<std::deque<float>> m_inLevelHist;
    std::unique_ptr<Qel::Cus::DeviceWatcher> m_watcher;
    ZanGui::JcCusConConnector *m_cusCon = nullptr;
};

} // namespace KrelCon

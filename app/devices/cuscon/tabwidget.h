#pragma once

#include "qel/sync/abstractsyncmanager.h"

#include <QIcon>
#include <QMap>
#include <QMultiMap>
#include <QPointer>
#include <QTabWidget>

#include <variant>
#include <vector>

class CusConMeterWidget;
class OverflowWarningLabel;
class QGridLayout;
class QPushButton;

namespace Zan {
class DeviceConfigRepo;
class Device;
class MonitoringData;
struct CusConCtlDefinition;
} // namespace Zan

namespace Qel {
class DeviceManager;
}

namespace Qel::Cus {
class AbstractCusCon;
}

namespace CusConUI {

class AbstractControl;

// The operating surface of one custom controller, installed or being designed: a "Gain / Delay" tab with a
// row per gain, delay, mute and meter control, and a tab per parametric EQ. Edits go to the controller; its
// values, bypass flags and overflow warnings come back; the controls are enabled only while the controller
// can be operated. Meters follow the monitoring packets of their devices while the host window is shown.
class TabWidget : public QTabWidget
{
    Q_OBJECT

public:
    // What the widget keeps of one control.
    struct ExtControl
    {
        AbstractControl *control = nullptr;
        // The row's warning label, or the index of the control's own tab (EQ controls).
        std::variant<OverflowWarningLabel *, int> overflowIndicator;
        // Delay rows and EQ tabs only.
        QPushButton *bypassButton = nullptr;

        // Marks the control's widgets "isBypass" for the style sheet.
        void setEffectsActive(bool bypass) const;
    };

    explicit TabWidget(QWidget *parent = nullptr);
    ~TabWidget() override;

    // Once, after construction.
    void init(Qel::Cus::AbstractCusCon *cusCon, const Zan::DeviceConfigRepo *repo);
    // From the host window's show and hide; the preview does not monitor.
    void registerMonitoring(const Qel::DeviceManager *deviceManager);
    void unregisterMonitoring();
    void updateEnabledStates();

    // For the host and its tests.
    QGridLayout *mainTabLayout() const { return m_mainLayout; }
    const QMap<int, ExtControl> &controls() const { return m_controls; }
    const QMultiMap<Zan::Device *, CusConMeterWidget *> &meters() const { return m_meters; }
    const QMap<int, CusConMeterWidget *> &pendingMeters() const { return m_pendingMeters; }
    const std::vector<Qel::SyncInterest> &interests() const { return m_interests; }

public slots:
    void syncCusConStateToUi();
    void onDeviceAddedToDefinition();
    void updateOverflowStates();
    void displayMonitoringData(Zan::Device *device, const Zan::MonitoringData &data);

private:
    QWidget *prepareMainTab();
    void addControlToUi(const Zan::CusConCtlDefinition &definition, int ctlPos);
    AbstractControl *buildCtl(int type);
    bool tryConnectMeter(const Zan::CusConCtlDefinition &definition, CusConMeterWidget *meter);
    void updateOverflowState(int ctlPos, const ExtControl &ext);
    void onValueEdited(int ctlPos, const QVariant &value);
    void onBypassToggled(int ctlPos, bool bypass);

    QIcon m_warningIcon;
    const Zan::DeviceConfigRepo *m_repo = nullptr;
    QPointer<Qel::Cus::AbstractCusCon> m_cusCon;
    QGridLayout *m_mainLayout = nullptr;
    QMap<int, ExtControl> m_controls;
    QMultiMap<Zan::Device *, CusConMeterWidget *> m_meters;
    QMap<int, CusConMeterWidget *> m_pendingMeters;
    std::vector<Qel::SyncInterest> m_interests;
};

} // namespace CusConUI
